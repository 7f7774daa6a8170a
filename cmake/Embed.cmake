# zorv_add_embedded(<target> CONFIG f SHELL_CONFIG f CAPABILITY f WINDOW_ICON f
#                   TRAY_ICON f CLI_ASSET f SCRIPTS row...)
# Makes a static library that defines the build-time data the core library
# asks for (see src/core/context/embedded.hpp). Each program variant links one.
function(zorv_add_embedded target)
  cmake_parse_arguments(E "" "CONFIG;SHELL_CONFIG;CAPABILITY;WINDOW_ICON;TRAY_ICON;CLI_ASSET" "SCRIPTS" ${ARGN})
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(args
    text:zorv_json:${E_CONFIG}
    text:shell_config_json:${E_SHELL_CONFIG}
    text:capability_json:${E_CAPABILITY}
    rgba:window_icon:${E_WINDOW_ICON}
    rgba:tray_icon:${E_TRAY_ICON}
    brotli:cli_js:${E_CLI_ASSET})
  set(deps ${E_CONFIG} ${E_SHELL_CONFIG} ${E_CAPABILITY} ${E_WINDOW_ICON} ${E_TRAY_ICON} ${E_CLI_ASSET})
  # Each script entry: "<name>,<frames>,<condition>:<file>", in order.
  foreach(s ${E_SCRIPTS})
    string(REGEX REPLACE "^[^:]*:" "" path "${s}")
    list(APPEND args script:${s})
    list(APPEND deps ${path})
  endforeach()
  add_custom_command(
    OUTPUT ${dir}/embedded.S ${dir}/embedded_index.cpp
    COMMAND zorv-embed ${dir} ${args}
    DEPENDS zorv-embed ${deps}
    COMMENT "Embedding build inputs for ${target}"
    VERBATIM)
  # Objects, not an archive: the core library refers to these symbols and
  # comes later on the link line.
  add_library(${target} OBJECT ${dir}/embedded.S ${dir}/embedded_index.cpp)
  target_link_libraries(${target} PRIVATE zorv_core)
  if(TARGET zorv_page_scripts)
    add_dependencies(${target} zorv_page_scripts)
  endif()
  set_source_files_properties(${dir}/embedded.S PROPERTIES OBJECT_DEPENDS "${deps}")
endfunction()
