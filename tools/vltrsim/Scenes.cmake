# vltrsim --scenes: the sample year plays with its city scenes and ends
# well; each scene is one line of the day, class, city, place, stage, the
# five cast counts, the four sounds and the seconds played.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Sample --seed 3 --days 365 --scenes
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err WORKING_DIRECTORY ${WORK})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vltrsim --scenes exited ${rc}:\n${out}\n${err}")
endif()
string(REGEX MATCHALL "  scene day [^\n]*" lines "${out}")
if(NOT lines)
  message(FATAL_ERROR "the sample year played no scene:\n${out}")
endif()
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^  scene day [0-9]+: [^,]+, [^,]*, [^,]*, stage [A-Za-z]+, crowd [0-9]+ props [0-9]+ vehicles [0-9]+ walkers [0-9]+ lining [0-9]+, sounds -?[0-9]+ -?[0-9]+ -?[0-9]+ -?[0-9]+, [0-9]+\\.[0-9][0-9] s$")
    message(FATAL_ERROR "a scene line out of form: ${line}")
  endif()
  # Every stage ends on its timer, long before the frame cap of 600 s.
  if(line MATCHES ", 600\\.00 s$")
    message(FATAL_ERROR "a scene played to the frame cap: ${line}")
  endif()
endforeach()
# Without the switch the summary carries no scene line.
execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Sample --seed 3 --days 30
                RESULT_VARIABLE rc OUTPUT_VARIABLE plain ERROR_VARIABLE err WORKING_DIRECTORY ${WORK})
if(NOT rc EQUAL 0 OR plain MATCHES "scene day")
  message(FATAL_ERROR "vltrsim without --scenes:\n${plain}\n${err}")
endif()
