# The shipped sample map is what maptool builds from its text (run
# `make mapdata` after changing either).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${MAPTOOL} build ${SAMPLE_TEXT} ${WORK}/Kestria.ntl RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "maptool build: exit ${rc} ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/Kestria.ntl ${SHIPPED} RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "${SHIPPED}: differs from what maptool builds; run `make mapdata`")
endif()
