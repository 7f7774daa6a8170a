cmake_minimum_required(VERSION 3.25)
# cmake -DSOURCE=<source dir> -DWORK=<scratch dir> -P page_scripts_test.cmake
# The page-script list against the files: a built row needs its file, a
# pending row must not have one, every file needs a row; and a folder of
# parts is joined in file-name order.
set(failures "")

function(run_case name list_text files expect_ok expect_text)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/scripts.list "${list_text}")
  foreach(f ${files})
    get_filename_component(parent ${dir}/${f} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(WRITE ${dir}/${f} "// ${f}\n")
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${SOURCE} -DLIST=${dir}/scripts.list -DDIR=${dir}
                          -P ${SOURCE}/tests/cmake/read_page_scripts.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\n" " " all "${out} ${err}")
  string(REGEX REPLACE "[ \t]+" " " all "${all}")
  if(expect_ok AND NOT rc EQUAL 0)
    set(failures "${failures}\n${name}: failed unexpectedly: ${all}" PARENT_SCOPE)
  elseif(NOT expect_ok AND rc EQUAL 0)
    set(failures "${failures}\n${name}: passed, expected an error" PARENT_SCOPE)
  elseif(NOT all MATCHES "${expect_text}")
    set(failures "${failures}\n${name}: output lacks '${expect_text}': ${all}" PARENT_SCOPE)
  endif()
endfunction()

run_case(built_and_pending "a all always built\nb top enable_find pending\nc top always built\n" "a.js;c/1.js" TRUE
         "ROW a\\|all\\|always\\|.*/a.js ROW c\\|top\\|always\\|.*/c")
run_case(draft_is_checked_not_injected "a all always built\nd top always draft\n" "a.js;d/1.js" TRUE "ROW a")
run_case(draft_without_file "d top always draft\n" "" FALSE "listed as draft")
run_case(built_without_file "a all always built\n" "" FALSE "listed as built")
run_case(pending_with_file "a all always pending\n" "a.js" FALSE "listed as pending")
run_case(file_without_row "a all always built\n" "a.js;stray.js" FALSE "stray.js has no row")
run_case(folder_without_row "a all always built\n" "a.js;parts/x.js" FALSE "parts has no row")
run_case(bad_frames "a some always built\n" "a.js" FALSE "must be all or top")
run_case(listed_twice "a all always built\na top always built\n" "a.js" FALSE "listed twice")
# The optional fifth field: the build puts the page-command names in front.
run_case(takes_commands "a all always built\nc top always built commands\n" "a.js;c/1.js" TRUE
         "ROW a\\|all\\|always\\|.*/a.js ROW c\\|top\\|always\\|.*/c\\|commands")
run_case(bad_takes "a all always built names\n" "a.js" FALSE "must be commands")

# A folder's parts are joined in file-name order, each ending with a line end.
set(parts_dir ${WORK}/join)
file(REMOVE_RECURSE ${parts_dir})
file(MAKE_DIRECTORY ${parts_dir})
file(WRITE ${parts_dir}/20_second.js "two();")
file(WRITE ${parts_dir}/10_first.js "one(); // no line end")
file(WRITE ${parts_dir}/30_third.js "three();\n")
include(${SOURCE}/cmake/PageScripts.cmake)
zorv_page_script_parts(${parts_dir} parts)
string(REPLACE ";" "|" joined "${parts}")
execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${WORK}/joined.js -DPARTS=${joined} -P ${SOURCE}/cmake/JoinScript.cmake
                RESULT_VARIABLE rc)
file(READ ${WORK}/joined.js text)
if(NOT rc EQUAL 0 OR NOT text STREQUAL "one(); // no line end\ntwo();\nthree();\n")
  set(failures "${failures}\njoin: got '${text}'")
endif()

if(failures)
  message(FATAL_ERROR "Page-script list checks failed:${failures}")
endif()
message(STATUS "page-script list checks passed")
