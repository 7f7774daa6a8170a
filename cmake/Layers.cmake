# The program's layers, each a library with an include root of its own.
#
# zorv_layer(<target> <path under src/> [STATIC|INTERFACE]) makes
# ${CMAKE_BINARY_DIR}/include/<target>/<path> a symbolic link to
# src/<path> and adds ${CMAKE_BINARY_DIR}/include/<target> to the target's
# public include directories. So `#include "core/url.hpp"` compiles only in
# targets that link the core library, and a header of a layer can be
# included only by layers that depend on it. The only way around it is a
# relative "../" include, which the include-path test refuses.
function(zorv_layer_include_root target path scope)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  if(NOT IS_SYMLINK ${root}/${path})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${path} ${root}/${path} SYMBOLIC)
  endif()
  target_include_directories(${target} ${scope} ${root})
endfunction()

function(zorv_layer target path)
  if(ARGC GREATER 2 AND ARGV2 STREQUAL "INTERFACE")
    add_library(${target} INTERFACE)
    zorv_layer_include_root(${target} ${path} INTERFACE)
    return()
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/${path}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/src/app/main\\.cpp$")
  add_library(${target} STATIC ${sources})
  zorv_layer_include_root(${target} ${path} PUBLIC)
endfunction()
