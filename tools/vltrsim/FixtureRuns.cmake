# Shared steps of the vltrsim fixture scripts: a scenario run twice with the
# same arguments must print the same summary, and a summary must hold the
# texts a fixture expects.

# Runs vltrsim with ARGN twice in a fresh ${WORK} folder and sets `out` in
# the caller to the summary; stops the script when a run fails or the two
# summaries differ (both kept in ${WORK}).
function(vltrsim_run_twice out)
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK})
  foreach(run 1 2)
    execute_process(COMMAND ${VLTRSIM} ${ARGN}
                    WORKING_DIRECTORY ${WORK}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out${run} ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "run ${run} exited with ${rc}:\n${err}\n${out${run}}")
    endif()
  endforeach()
  if(NOT out1 STREQUAL out2)
    file(WRITE ${WORK}/first.txt "${out1}")
    file(WRITE ${WORK}/second.txt "${out2}")
    message(FATAL_ERROR "the same seed gave two summaries: ${WORK}/first.txt, ${WORK}/second.txt")
  endif()
  set(${out} "${out1}" PARENT_SCOPE)
endfunction()

# Stops the script unless `summary` holds every text in ARGN.
function(vltrsim_expect summary)
  foreach(expected IN LISTS ARGN)
    string(FIND "${summary}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "the summary lacks \"${expected}\":\n${summary}")
    endif()
  endforeach()
endfunction()
