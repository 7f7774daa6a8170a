# Installing like a desktop program, from the shell document's bundle
# settings:
#   <prefix>/bin/<mainBinaryName>
#   <prefix>/lib/zorv-quarn/web-extension/libzorv-web-extension.so
#   <prefix>/share/applications/<desktop id>.desktop   (from desktopTemplate)
#   <prefix>/share/icons/hicolor/512x512/apps/<desktop id>.png   (bundle.icon)
#   <prefix>/share/man/man1/<mainBinaryName>.1.gz   (ZORV_MANUAL_PAGE)
#   <prefix>/share/doc/<mainBinaryName>/copyright   (ZORV_COPYRIGHT_FILE)
#   <prefix>/share/doc/<mainBinaryName>/changelog.gz
# and a Debian package of the same with CPack (`cpack -G DEB` in the build
# directory). The desktop id is the template's file name without ".desktop",
# the same rule as desktop_id() in src/core/context/shell_config.cpp, so
# the launcher entry the program names (application://<id>.desktop) is the
# one installed here.
#
# The desktop entry's Exec and TryExec name the program by its absolute
# installed path, written when it is installed (cmake/InstallDesktopEntry.cmake),
# so that the entry starts the program, and menus list it, also when the
# prefix's bin/ is not on the path (`--prefix ~/.local`).

set(ZORV_MANUAL_PAGE "${CMAKE_SOURCE_DIR}/resources/packaging/manual.1.in" CACHE FILEPATH
    "Template of the program's manual page (section 1)")
set(ZORV_COPYRIGHT_FILE "${CMAKE_SOURCE_DIR}/resources/packaging/copyright" CACHE FILEPATH
    "The package's copyright file (Debian's machine-readable format)")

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
set(ZORV_DESKTOP_KEYWORDS "${ZORV_PRODUCT_NAME};web;service;")
# Exec and TryExec are written at install time, when the prefix is known.
set(ZORV_DESKTOP_EXEC "@ZORV_DESKTOP_EXEC@")
set(ZORV_DESKTOP_TRYEXEC "@ZORV_DESKTOP_TRYEXEC@")
set(_desktop_out ${CMAKE_BINARY_DIR}/packaging/${ZORV_DESKTOP_ID}.desktop.in)
if(ZORV_DESKTOP_TEMPLATE STREQUAL "" OR NOT EXISTS ${_shell_dir}/${ZORV_DESKTOP_TEMPLATE})
  message(FATAL_ERROR "The shell document names no desktop entry template that exists "
                      "(bundle.linux.deb.desktopTemplate: '${ZORV_DESKTOP_TEMPLATE}')")
endif()
configure_file(${_shell_dir}/${ZORV_DESKTOP_TEMPLATE} ${_desktop_out} @ONLY)

# When the release was made: the shell document's time (it holds the
# version), or SOURCE_DATE_EPOCH for a reproducible build.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  string(TIMESTAMP ZORV_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  string(TIMESTAMP ZORV_MAN_DATE "%Y-%m-%d" UTC)
else()
  file(TIMESTAMP ${ZORV_SHELL_CONFIG} ZORV_RELEASE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
  file(TIMESTAMP ${ZORV_SHELL_CONFIG} ZORV_MAN_DATE "%Y-%m-%d" UTC)
endif()

# The maintainer of the package: "Name <address>". By default the product's
# developers at the domain of its reverse-DNS identifier ("com.zorv.x" gives
# zorv.com).
set(_vendor_domain "")
if(ZORV_IDENTIFIER MATCHES "^([a-z0-9-]+)\\.([a-z0-9-]+)(\\.|$)")
  set(_vendor_domain "${CMAKE_MATCH_2}.${CMAKE_MATCH_1}")
endif()
set(_maintainer_default "${ZORV_PRODUCT_NAME} developers <${ZORV_BINARY_NAME}@${_vendor_domain}>")
set(ZORV_PACKAGE_MAINTAINER "${_maintainer_default}" CACHE STRING
    "Maintainer of the Debian package, \"Name <address>\" (by default at the identifier's domain)")
# A build directory configured before keeps the old default, at localhost.
if(ZORV_PACKAGE_MAINTAINER STREQUAL "The ${ZORV_PRODUCT_NAME} developers <${ZORV_BINARY_NAME}@localhost>")
  set_property(CACHE ZORV_PACKAGE_MAINTAINER PROPERTY VALUE "${_maintainer_default}")
  set(ZORV_PACKAGE_MAINTAINER "${_maintainer_default}")
endif()
if(NOT ZORV_PACKAGE_MAINTAINER MATCHES "^[^<>@]+ <[^<>@ ]+@([^<>@ ]+)>$" OR
   CMAKE_MATCH_1 MATCHES "^localhost$|\\.localdomain$|^[^.]*$")
  message(FATAL_ERROR "ZORV_PACKAGE_MAINTAINER must read \"Name <address>\" with an address at a real "
                      "mail domain (not localhost): '${ZORV_PACKAGE_MAINTAINER}'. Set it with "
                      "-DZORV_PACKAGE_MAINTAINER=\"Your Name <you@example.org>\".")
endif()

# The manual page and Debian's changelog, compressed as Debian wants them
# (gzip -9, no name or time in the header).
find_program(ZORV_GZIP gzip REQUIRED)
function(zorv_gzip in out)
  if(EXISTS ${out} AND NOT ${in} IS_NEWER_THAN ${out})
    return()
  endif()
  execute_process(COMMAND ${ZORV_GZIP} -9nc ${in} OUTPUT_FILE ${out} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "gzip ${in} failed: ${rc}")
  endif()
endfunction()

# roff text: "\" is an escape, "-" a hyphen where a minus is meant.
function(zorv_man_text var value)
  string(REPLACE "\\" "\\e" value "${value}")
  string(REPLACE "-" "\\-" value "${value}")
  set(${var} "${value}" PARENT_SCOPE)
endfunction()
zorv_man_text(ZORV_MAN_NAME "${ZORV_BINARY_NAME}")
string(TOUPPER "${ZORV_MAN_NAME}" ZORV_MAN_TITLE)
zorv_man_text(ZORV_MAN_PRODUCT "${ZORV_PRODUCT_NAME}")
zorv_man_text(ZORV_MAN_IDENTIFIER "${ZORV_IDENTIFIER}")
zorv_man_text(ZORV_MAN_DESKTOP_ID "${ZORV_DESKTOP_ID}")
zorv_man_text(ZORV_MAN_VERSION "${ZORV_APP_VERSION}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZORV_MANUAL_PAGE} ${ZORV_COPYRIGHT_FILE})
set(_man ${CMAKE_BINARY_DIR}/packaging/${ZORV_BINARY_NAME}.1)
configure_file(${ZORV_MANUAL_PAGE} ${_man} @ONLY)
zorv_gzip(${_man} ${_man}.gz)

set(_changelog ${CMAKE_BINARY_DIR}/packaging/changelog)
file(WRITE ${_changelog}.new
     "${ZORV_BINARY_NAME} (${ZORV_APP_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${ZORV_APP_VERSION} of ${ZORV_PRODUCT_NAME}.\n\n"
     " -- ${ZORV_PACKAGE_MAINTAINER}  ${ZORV_RELEASE_DATE}\n")
configure_file(${_changelog}.new ${_changelog} COPYONLY)
zorv_gzip(${_changelog} ${_changelog}.gz)

set_target_properties(zorv-quarn PROPERTIES OUTPUT_NAME ${ZORV_BINARY_NAME})
install(TARGETS zorv-quarn RUNTIME DESTINATION bin)
install(TARGETS zorv-web-extension LIBRARY DESTINATION lib/zorv-quarn/web-extension)
# A stripped install (cmake --install --strip, and the package) also drops
# the compiler's notes, as Debian's own stripping does.
foreach(_file bin/${ZORV_BINARY_NAME} lib/zorv-quarn/web-extension/libzorv-web-extension.so)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP AND EXISTS \"${CMAKE_STRIP}\")
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${_file}\")
  endif()")
endforeach()
install(CODE "set(ZORV_DESKTOP_ENTRY_IN \"${_desktop_out}\")
  set(ZORV_DESKTOP_ENTRY_NAME \"${ZORV_DESKTOP_ID}.desktop\")
  set(ZORV_DESKTOP_ENTRY_WORK \"${CMAKE_BINARY_DIR}/packaging/installed\")
  set(ZORV_BINARY_NAME \"${ZORV_BINARY_NAME}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallDesktopEntry.cmake\")")
if(NOT ZORV_BUNDLE_ICON STREQUAL "")
  install(FILES ${_shell_dir}/${ZORV_BUNDLE_ICON} DESTINATION share/icons/hicolor/512x512/apps
          RENAME ${ZORV_DESKTOP_ID}.png)
endif()
install(FILES ${_man}.gz DESTINATION share/man/man1)
install(FILES ${ZORV_COPYRIGHT_FILE} DESTINATION share/doc/${ZORV_BINARY_NAME} RENAME copyright)
install(FILES ${_changelog}.gz DESTINATION share/doc/${ZORV_BINARY_NAME})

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

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ZORV_BINARY_NAME})
set(CPACK_PACKAGE_VERSION ${ZORV_APP_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop window for the ${ZORV_PRODUCT_NAME} web service")
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "${ZORV_PRODUCT_NAME} shows one web service in a window of its own, a GTK 3 window"
  "that holds a WebKitGTK web view, so that the service behaves like an"
  "installed program: its own window and icon, the window's size, place and"
  "last page remembered, one running instance, downloads into the download"
  "directory, desktop notifications and a launcher badge, an error page and"
  "recovery after a crash of the web engine, and, where configured, a tray"
  "icon and a global activation shortcut."
  ""
  "Its configuration is compiled in: it reads no configuration file and"
  "takes no options.")
set(CPACK_PACKAGE_CONTACT "${ZORV_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${_deb_depends}")
# The libraries the program and the extension link (GTK, WebKitGTK, ...).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
