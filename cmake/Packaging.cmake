# Installing like a desktop program, from the shell document's bundle
# settings:
#   <prefix>/bin/<mainBinaryName>
#   <prefix>/lib/zorv-quarn/web-extension/libzorv-web-extension.so
#   <prefix>/share/applications/<desktop id>.desktop   (from desktopTemplate)
#   <prefix>/share/icons/hicolor/512x512/apps/<desktop id>.png   (bundle.icon)
# and a Debian package of the same with CPack (`cpack -G DEB` in the build
# directory). The desktop id is the template's file name without ".desktop",
# the same rule as desktop_id() in src/core/context/shell_config.cpp, so
# the launcher entry the program names (application://<id>.desktop) is the
# one installed here.

file(READ ${ZORV_SHELL_CONFIG} _shell_json)
get_filename_component(_shell_dir ${ZORV_SHELL_CONFIG} DIRECTORY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZORV_SHELL_CONFIG})

# zorv_shell_value(<var> <default> <json keys>...): a text of the document.
function(zorv_shell_value var default)
  string(JSON value ERROR_VARIABLE err GET "${_shell_json}" ${ARGN})
  if(err OR value STREQUAL "" OR value MATCHES "-NOTFOUND$")
    set(value "${default}")
  endif()
  set(${var} "${value}" PARENT_SCOPE)
endfunction()

zorv_shell_value(ZORV_PRODUCT_NAME "zorv" productName)
zorv_shell_value(ZORV_IDENTIFIER "" identifier)
zorv_shell_value(ZORV_APP_VERSION "0.0.0" version)
zorv_shell_value(ZORV_BINARY_NAME "zorv-quarn" mainBinaryName)
zorv_shell_value(ZORV_BUNDLE_ICON "" bundle icon 0)
zorv_shell_value(ZORV_DESKTOP_TEMPLATE "" bundle linux deb desktopTemplate)
if(ZORV_DESKTOP_TEMPLATE STREQUAL "")
  zorv_shell_value(ZORV_DESKTOP_TEMPLATE "" bundle linux rpm desktopTemplate)
endif()

# The desktop id (see desktop_id()).
get_filename_component(_template_name "${ZORV_DESKTOP_TEMPLATE}" NAME)
set(ZORV_DESKTOP_ID "${ZORV_IDENTIFIER}")
if(_template_name MATCHES "^([A-Za-z0-9_.-]+)\\.desktop$")
  set(ZORV_DESKTOP_ID "${CMAKE_MATCH_1}")
endif()

set(ZORV_DESKTOP_NAME "${ZORV_PRODUCT_NAME}")
set(ZORV_DESKTOP_COMMENT "The ${ZORV_PRODUCT_NAME} web service in a window of its own")
set(ZORV_DESKTOP_EXEC "${ZORV_BINARY_NAME}")
set(_desktop_out ${CMAKE_BINARY_DIR}/packaging/${ZORV_DESKTOP_ID}.desktop)
if(ZORV_DESKTOP_TEMPLATE STREQUAL "" OR NOT EXISTS ${_shell_dir}/${ZORV_DESKTOP_TEMPLATE})
  message(FATAL_ERROR "The shell document names no desktop entry template that exists "
                      "(bundle.linux.deb.desktopTemplate: '${ZORV_DESKTOP_TEMPLATE}')")
endif()
configure_file(${_shell_dir}/${ZORV_DESKTOP_TEMPLATE} ${_desktop_out} @ONLY)

set_target_properties(zorv-quarn PROPERTIES OUTPUT_NAME ${ZORV_BINARY_NAME})
install(TARGETS zorv-quarn RUNTIME DESTINATION bin)
install(TARGETS zorv-web-extension LIBRARY DESTINATION lib/zorv-quarn/web-extension)
install(FILES ${_desktop_out} DESTINATION share/applications)
if(NOT ZORV_BUNDLE_ICON STREQUAL "")
  install(FILES ${_shell_dir}/${ZORV_BUNDLE_ICON} DESTINATION share/icons/hicolor/512x512/apps
          RENAME ${ZORV_DESKTOP_ID}.png)
endif()

# The Debian package.
set(_deb_depends "")
string(JSON _n ERROR_VARIABLE _err LENGTH "${_shell_json}" bundle linux deb depends)
if(NOT _err AND _n GREATER 0)
  math(EXPR _last "${_n} - 1")
  foreach(i RANGE ${_last})
    string(JSON _dep GET "${_shell_json}" bundle linux deb depends ${i})
    list(APPEND _deb_depends "${_dep}")
  endforeach()
endif()
# Opened at run time by the native downloads, so not found by shlibdeps.
list(APPEND _deb_depends "libcurl4")
string(REPLACE ";" ", " _deb_depends "${_deb_depends}")

set(ZORV_PACKAGE_MAINTAINER "The ${ZORV_PRODUCT_NAME} developers <${ZORV_BINARY_NAME}@localhost>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZORV_BINARY_NAME})
set(CPACK_PACKAGE_VERSION ${ZORV_APP_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ZORV_DESKTOP_COMMENT}")
set(CPACK_PACKAGE_CONTACT "${ZORV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_deb_depends}")
# The libraries the program and the extension link (GTK, WebKitGTK, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
