# Run by `cmake --install` (and so by CPack): installs the desktop entry with
# Exec and TryExec naming the program by its absolute installed path,
# <prefix>/bin/<program>, as the prefix is now known. DESTDIR is not part of
# that path: it only stages the files.
#
# In: ZORV_DESKTOP_ENTRY_IN (the configured template, with the markers
# @ZORV_DESKTOP_EXEC@ and @ZORV_DESKTOP_TRYEXEC@), ZORV_DESKTOP_ENTRY_NAME,
# ZORV_DESKTOP_ENTRY_WORK (a folder of the build directory) and
# ZORV_BINARY_NAME.

set(_program "${CMAKE_INSTALL_PREFIX}/bin/${ZORV_BINARY_NAME}")
if(NOT IS_ABSOLUTE "${_program}")
  get_filename_component(_program "${_program}" ABSOLUTE BASE_DIR "$ENV{PWD}")
endif()
if(_program MATCHES "[\n\r]")
  message(FATAL_ERROR "A desktop entry cannot name a program whose path holds a line end: ${_program}")
endif()

# TryExec is a string value: a backslash is written "\\".
string(REPLACE "\\" "\\\\" _tryexec "${_program}")

# Exec is a command line: an argument with a reserved character goes in
# double quotes, inside which '"', '`', '$' and '\' take a backslash; '%' is
# written "%%". The string value's own rule then doubles every backslash.
set(_exec "${_program}")
if(_exec MATCHES "[] \t\"'\\><~|&;$*?#()`[]")
  string(REPLACE "\\" "\\\\" _exec "${_exec}")
  string(REPLACE "\"" "\\\"" _exec "${_exec}")
  string(REPLACE "`" "\\`" _exec "${_exec}")
  string(REPLACE "$" "\\$" _exec "${_exec}")
  set(_exec "\"${_exec}\"")
endif()
string(REPLACE "%" "%%" _exec "${_exec}")
string(REPLACE "\\" "\\\\" _exec "${_exec}")

file(READ "${ZORV_DESKTOP_ENTRY_IN}" _entry)
string(REPLACE "@ZORV_DESKTOP_EXEC@" "${_exec}" _entry "${_entry}")
string(REPLACE "@ZORV_DESKTOP_TRYEXEC@" "${_tryexec}" _entry "${_entry}")
file(WRITE "${ZORV_DESKTOP_ENTRY_WORK}/${ZORV_DESKTOP_ENTRY_NAME}" "${_entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/share/applications" TYPE FILE
     FILES "${ZORV_DESKTOP_ENTRY_WORK}/${ZORV_DESKTOP_ENTRY_NAME}")
