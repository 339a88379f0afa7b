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
expect_failure("unknown option --bogus" --data ${data} --scenario Sample --bogus)
# A save into a missing folder: the reason, before the game is played.
expect_failure("--save ${WORK}/no/such/game.sav: the folder ${WORK}/no/such does not exist" --data ${DATA}
               --scenario Sample --save ${WORK}/no/such/game.sav)
expect_failure("--save ${WORK}/no/game.sav: the folder ${WORK}/no does not exist" --data ${DATA}
               --scenario Sample --save ${WORK}/no/game.sav)
expect_failure("--days many: not a number of days" --data ${data} --scenario Sample --days many)
expect_failure("--data ${WORK}/nowhere: no such folder" --data ${WORK}/nowhere --scenario Sample)
expect_failure("scenario folder not found" --data ${data} --scenario Missing)
# A scenario folder that is a link out of the data folder says where it leads.
file(MAKE_DIRECTORY ${WORK}/elsewhere)
file(CREATE_LINK ${WORK}/elsewhere ${data}/Scenarios/Linked SYMBOLIC)
expect_failure("scenario folder ${data}/Scenarios/Linked leads outside the data folder"
               --data ${data} --scenario Linked)
expect_failure("not a scenario name" --data ${data} --scenario ../Scenarios)
expect_failure("--load ${WORK}/missing.sav: no such file" --data ${data} --load ${WORK}/missing.sav)
expect_failure("cannot load" --data ${data} --load ${WORK}/junk.sav)
expect_failure("bad table: Cities.csv has no city" --data ${data} --scenario BadCities)
expect_failure("bad table: VictoryConditions.csv is missing" --data ${data} --scenario NoVictory)
expect_failure("bad script: Scenarios\\BadScript\\VLTR.lua did not load" --data ${data} --scenario BadScript)
expect_failure("bad script: Scenarios\\GoneScript\\Objective_Synod.lua not found" --data ${data} --scenario GoneScript)

# A save needs a file name.
execute_process(COMMAND ${VLTRSIM} --data ${data} --scenario Sample --save ""
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
string(FIND "${err}" "--save : a file name is needed" at)
if(rc EQUAL 0 OR at EQUAL -1)
  message(FATAL_ERROR "vltrsim --save \"\": rc ${rc}, expected a refusal in:\n${err}")
endif()

# Fails within the time limit and says every one of the texts.
function(expect_failure_saying expected)
  execute_process(COMMAND ${VLTRSIM} ${ARGN}
                  WORKING_DIRECTORY ${WORK} TIMEOUT 300
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0)
    message(FATAL_ERROR "vltrsim ${ARGN} succeeded:\n${out}")
  endif()
  foreach(text IN LISTS expected)
    string(FIND "${err}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "vltrsim ${ARGN} (${rc}): expected \"${text}\" in:\n${err}")
    endif()
  endforeach()
endfunction()

# Scenarios that cannot be played: each problem is reported, and the game
# does not start.
foreach(name NoAlliances GovPlayer BadYear)
  file(COPY ${DATA}/Scenarios/Sample/ DESTINATION ${WORK}/data/Scenarios/${name})
endforeach()
file(REMOVE ${WORK}/data/Scenarios/NoAlliances/alliances.csv)
file(READ ${DATA}/Scenarios/Sample/alliances.csv alliances)
string(REPLACE ",FKA,Mira Solvane,0," ",FKA,Mira Solvane,1," alliances "${alliances}")
file(WRITE ${WORK}/data/Scenarios/GovPlayer/alliances.csv "${alliances}")
file(WRITE ${WORK}/data/Scenarios/BadYear/Scenario.csv
     "Scenario Name,Starting Month,Starting Day,Starting Year,MaxDays,CountryName,Unemployment,Inflation,MapFile,AI\n"
     "BadYear,3,14,2147483647,0,Kestria,2,3,Kestria.ntl,Standard\n")
expect_failure_saying("Scenario table missing: alliances.csv;the game cannot start: no government alliance"
                      --data ${data} --scenario NoAlliances)
expect_failure_saying("row 2: \"Free Kestria Alliance\" is also the government;no player-controlled alliance;the game cannot start: no player-controlled"
                      --data ${data} --scenario GovPlayer)
expect_failure_saying("Starting Year, row 1: 2147483647 is outside;MaxDays, row 1: 0 is below 1;bad table: Scenario.csv, column Starting Year"
                      --data ${data} --scenario BadYear)

# A hostile scenario: a script linked to a file outside the data folder, a
# pipe as a table and a folder as a rule table. Nothing blocks, nothing
# outside is read, each is reported.
set(hostile ${WORK}/hostile)
file(MAKE_DIRECTORY ${hostile}/Scenarios)
file(COPY ${DATA}/Scenarios/ DESTINATION ${hostile}/Scenarios PATTERN "Tactics.csv" EXCLUDE)
file(MAKE_DIRECTORY ${hostile}/Scenarios/Tactics.csv)
file(WRITE ${WORK}/outside.lua "function Start() end\nfunction LuaMain() end\n")
file(REMOVE ${hostile}/Scenarios/Sample/VLTR.lua ${hostile}/Scenarios/Sample/Names.csv)
file(CREATE_LINK ${WORK}/outside.lua ${hostile}/Scenarios/Sample/VLTR.lua SYMBOLIC)
execute_process(COMMAND mkfifo ${hostile}/Scenarios/Sample/Names.csv RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed")
endif()
expect_failure_saying("Names.csv is not a regular file; the table is not read;Tactics.csv is not a regular file; the table is not read;cannot open Scenarios\\Sample\\VLTR.lua"
                      --data ${hostile} --scenario Sample)

# A save cut short is told as one, an empty file as empty: neither in the
# words of a file that is no save.
execute_process(COMMAND ${VLTRSIM} --data ${DATA} --scenario Sample --save ${WORK}/whole.sav
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
file(SIZE ${WORK}/whole.sav size)
math(EXPR half "${size} / 2")
execute_process(COMMAND head -c ${half} ${WORK}/whole.sav OUTPUT_FILE ${WORK}/cut.sav RESULT_VARIABLE rc)
file(WRITE ${WORK}/empty.sav "")
expect_failure("cannot load ${WORK}/cut.sav: the saved game ends after ${half} bytes, before its records do: it was cut short"
               --data ${DATA} --load ${WORK}/cut.sav)
expect_failure("cannot load ${WORK}/empty.sav: the file is empty" --data ${DATA} --load ${WORK}/empty.sav)

# Not refusals, but said all the same: a game length below a day in the
# summary, and a scenario file beside the tables, which the game plays
# instead of them.
file(COPY ${DATA}/Scenarios/Sample/ DESTINATION ${WORK}/data/Scenarios/Short)
file(READ ${DATA}/Scenarios/Sample/Scenario.csv scenario)
string(REPLACE ",2011,365," ",2011,-5," scenario "${scenario}")
file(WRITE ${WORK}/data/Scenarios/Short/Scenario.csv "${scenario}")
file(WRITE ${WORK}/data/Scenarios/Short/Short.scn "a scenario file")
execute_process(COMMAND ${VLTRSIM} --data ${data} --scenario Short --days 3
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
foreach(said "out|day: 1 (no game length: MaxDays is -5, so the game ends on its first day)\n"
             "err|MaxDays, row 1: -5 is below 1 day"
             "err|Scenarios/Short/ also holds the scenario file Short.scn, which the game plays instead of these tables")
  string(REPLACE "|" ";" said "${said}")
  list(GET said 0 stream)
  list(GET said 1 text)
  string(FIND "${${stream}}" "${text}" at)
  if(NOT rc EQUAL 0 OR at EQUAL -1)
    message(FATAL_ERROR "vltrsim --scenario Short: rc ${rc}, expected \"${text}\" in:\n${out}\n${err}")
  endif()
endforeach()
