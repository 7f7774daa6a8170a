# cmake -DOUT=<file> -DPARTS=<a.js|b.js|...> -P JoinScript.cmake
# Joins the parts, in the order given, into one script; each part ends with
# a line end so that a trailing comment cannot swallow the next part.
string(REPLACE "|" ";" parts "${PARTS}")
file(WRITE "${OUT}.tmp" "")
foreach(p ${parts})
  file(READ "${p}" text)
  if(NOT text MATCHES "\n$")
    string(APPEND text "\n")
  endif()
  file(APPEND "${OUT}.tmp" "${text}")
endforeach()
file(RENAME "${OUT}.tmp" "${OUT}")
