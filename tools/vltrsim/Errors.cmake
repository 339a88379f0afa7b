# Each broken input is refused with its message and a non-zero exit.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data/Scenarios)

# Broken copies of the sample scenario.
foreach(name BadCities NoVictory BadScript GoneScript)
  file(COPY ${DATA}/Scenarios/Sample/ DESTINATION ${WORK}/data/Scenarios/${name})
endforeach()
file(WRITE ${WORK}/data/Scenarios/BadCities/Cities.csv "Name,MapFileName,IMFName\n")
file(REMOVE ${WORK}/data/Scenarios/NoVictory/VictoryConditions.csv)
file(WRITE ${WORK}/data/Scenarios/BadScript/VLTR.lua "function Start(x)\n  if then\nend\n")
file(REMOVE ${WORK}/data/Scenarios/GoneScript/Objective_Synod.lua)
file(WRITE ${WORK}/junk.sav "not a saved game")

function(expect_failure expected)
  execute_process(COMMAND ${VLTRSIM} ${ARGN}
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "vltrsim ${ARGN} succeeded:\n${out}")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "vltrsim ${ARGN}: expected \"${expected}\" in:\n${err}")
  endif()
endfunction()

set(data ${WORK}/data)
expect_failure("give one of --scenario and --load" --data ${data})
expect_failure("--days needs a number" --data ${data} --scenario Sample --days many)
expect_failure("data folder not found" --data ${WORK}/nowhere --scenario Sample)
expect_failure("scenario folder not found" --data ${data} --scenario Missing)
expect_failure("not a scenario name" --data ${data} --scenario ../Scenarios)
expect_failure("file not found" --data ${data} --load ${WORK}/missing.sav)
expect_failure("cannot load" --data ${data} --load ${WORK}/junk.sav)
expect_failure("bad table: Cities.csv has no city" --data ${data} --scenario BadCities)
expect_failure("bad table: VictoryConditions.csv is missing" --data ${data} --scenario NoVictory)
expect_failure("bad script: Scenarios\\BadScript\\VLTR.lua did not load" --data ${data} --scenario BadScript)
expect_failure("bad script: Scenarios\\GoneScript\\Objective_Synod.lua not found" --data ${data} --scenario GoneScript)
