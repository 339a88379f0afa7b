# --listing writes the game as loaded in the archive's text form; the run's
# summary is the same with and without it; a listing that cannot be
# written ends the run with the reason and a non-zero exit.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Sample --days 3 --listing ${WORK}/L.txt
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE with ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "vltrsim --listing failed (${rc}):\n${err}")
endif()
file(READ ${WORK}/L.txt listing)
foreach(line "Name = \"Mira Solvane\"" "Name = \"Free Kestria Alliance\"" "= Object<GameData>" "[BaseClass]")
  string(FIND "${listing}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the listing lacks ${line}")
  endif()
endforeach()

execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Sample --days 3
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE without)
if(NOT rc EQUAL 0 OR NOT with STREQUAL without)
  message(FATAL_ERROR "the summary changed with --listing:\n${with}\n---\n${without}")
endif()

execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Sample --listing ${WORK}/no/such/L.txt
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${err}" "--listing ${WORK}/no/such/L.txt: the folder ${WORK}/no/such does not exist" at)
if(rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "an unwritable listing: exit ${rc}, said:\n${err}")
endif()
