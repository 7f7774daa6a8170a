# The one way the program takes files into its binaries: the host tool
# zorv-embed (tools/embed.cpp) writes an assembler file that includes their
# bytes (.incbin) and the C++ that reaches them.
#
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

# zorv_embed_files(<target> NAMESPACE <C++ namespace> HEADER <file name>
#                  FILES <name>:<path>...)
# Links the bytes of each file into <target> the same way (zorv-embed,
# .incbin) and makes the header <file name>, on the target's private include
# path, that declares `std::string_view <name>()` in the namespace for each
# file. The header includes nothing of the project, so a target that links
# no layer (the web-process extension) embeds its files this way too. Each
# target takes a namespace of its own, so the accessors of two targets
# never meet in one program.
function(zorv_embed_files target)
  cmake_parse_arguments(E "" "NAMESPACE;HEADER" "FILES" ${ARGN})
  if(NOT E_NAMESPACE OR NOT E_HEADER OR NOT E_FILES)
    message(FATAL_ERROR "zorv_embed_files(${target}) needs NAMESPACE, HEADER and FILES")
  endif()
  get_property(used GLOBAL PROPERTY ZORV_EMBED_FILES_NAMESPACES)
  if(E_NAMESPACE IN_LIST used)
    message(FATAL_ERROR "zorv_embed_files(${target}): the namespace ${E_NAMESPACE} is another target's")
  endif()
  set_property(GLOBAL APPEND PROPERTY ZORV_EMBED_FILES_NAMESPACES ${E_NAMESPACE})
  string(MAKE_C_IDENTIFIER ${target} dir_name)
  set(dir ${CMAKE_BINARY_DIR}/generated/files/${dir_name})
  set(deps "")
  foreach(f ${E_FILES})
    string(REGEX REPLACE "^[^:]*:" "" path "${f}")
    list(APPEND deps ${path})
  endforeach()
  add_custom_command(
    OUTPUT ${dir}/files.S ${dir}/${E_HEADER}
    COMMAND zorv-embed --files ${dir} ${E_NAMESPACE} ${E_HEADER} ${E_FILES}
    DEPENDS zorv-embed ${deps}
    COMMENT "Embedding the files of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${dir}/files.S ${dir}/${E_HEADER})
  target_include_directories(${target} PRIVATE ${dir})
  set_source_files_properties(${dir}/files.S PROPERTIES OBJECT_DEPENDS "${deps}")
endfunction()
