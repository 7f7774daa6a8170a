cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE=<source dir> -DLIST=<list> -DDIR=<scripts dir> -P read_page_scripts.cmake
# Prints the rows that the page-script list gives (one "ROW <row>" line each).
include(${SOURCE}/cmake/PageScripts.cmake)
zorv_read_page_scripts(${LIST} ${DIR} rows)
foreach(r ${rows})
  message("ROW ${r}")
endforeach()
