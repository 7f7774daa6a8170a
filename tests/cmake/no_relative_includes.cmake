cmake_minimum_required(VERSION 3.25)
# cmake -DROOT=<source dir> -P no_relative_includes.cmake
# Fails when a source includes a file by a relative "../" path: the only way
# around the layers' include roots (cmake/Layers.cmake).
file(GLOB_RECURSE files ${ROOT}/src/*.cpp ${ROOT}/src/*.hpp ${ROOT}/src/*.c ${ROOT}/src/*.h
     ${ROOT}/tests/*.cpp ${ROOT}/tests/*.hpp ${ROOT}/bench/*.cpp ${ROOT}/tools/*.cpp)
set(bad "")
foreach(f ${files})
  file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  foreach(l ${lines})
    list(APPEND bad "${f}: ${l}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" text)
  message(FATAL_ERROR "Relative includes reach around the layers:\n${text}")
endif()
list(LENGTH files n)
message(STATUS "${n} files include by their layer's root only")
