# Every program run against a folder that is not its own: no game folder in
# it, only a person's files (among them the names the programs write: a
# report, a log, settings), a pipe and a link. Each run must fail (exit
# non-zero) with its reason on the error stream and leave the folder exactly
# as it was. There is no display: the game and the editor without one run
# headless, also without --headless, and fail out loud too.
# BIN: "name=path" pairs joined by '|'; DATA: the shipped data; WORK: scratch.
include(${CMAKE_CURRENT_LIST_DIR}/ProgramTable.cmake)
read_program_paths()
file(REMOVE_RECURSE ${WORK})
set(RUN ${WORK}/run)
set(F ${WORK}/mine)
file(MAKE_DIRECTORY ${RUN} ${F}/sub ${F}/special)
foreach(name vltrreport.html defaultlog.html messageDebug.log App.ini Registry.ini Plotforge.ini notes.txt sub/kept.txt)
  file(WRITE ${F}/${name} "a person's own ${name}, not to be touched\n")
endforeach()
file(CREATE_LINK notes.txt ${F}/link.txt SYMBOLIC)
# A pipe is never opened by the snapshot below (it would wait for a writer).
execute_process(COMMAND mkfifo ${F}/special/pipe RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "mkfifo failed: ${rc}")
endif()

# What the folder holds: each entry with its kind and, for a file, its bytes.
function(snapshot out)
  file(GLOB_RECURSE entries LIST_DIRECTORIES true ${F}/*)
  list(SORT entries)
  set(text "")
  foreach(entry IN LISTS entries)
    if(IS_SYMLINK ${entry})
      file(READ_SYMLINK ${entry} target)
      string(APPEND text "${entry} -> ${target}\n")
    elseif(IS_DIRECTORY ${entry})
      string(APPEND text "${entry}/\n")
    elseif(entry MATCHES "/special/")
      string(APPEND text "${entry} (special)\n")
    else()
      file(SHA256 ${entry} sum)
      string(APPEND text "${entry} ${sum}\n")
    endif()
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
snapshot(before)

set(NTL ${DATA}/Scenarios/Sample/Kestria.ntl)
# program | folder it runs in (run or mine) | what the error says (a regular
# expression) | arguments; %F% is the person's folder, %D% the shipped data.
set(CASES
  "vltr|run|vltr: --data %F%: not a game folder|--headless --data %F% --frames 5"
  "vltr|run|vltr: --data %F%: not a game folder|--data %F% --frames 5"
  "vltr|run|vltr: --data %F%: not a game folder|/win --data %F% --frames 5"
  "vltr|mine|vltr: .*: not a game folder|--headless --frames 5"
  "vltr|mine|vltr: .*: not a game folder|-win --frames 5"
  "vltr|run|vltr: --dump %F%/special/pipe: not a regular file|--data %D% --headless --frames 5 --dump %F%/special/pipe"
  "vltrsim|run|vltrsim: --scenario Sample: scenario folder not found|--data %F% --scenario Sample --days 1"
  "vltrsim|run|vltrsim: --save %F%/special/pipe: not a regular file|--data %D% --scenario Sample --days 30 --save %F%/special/pipe"
  "vltrsim|run|vltrsim: --save %F%/link.txt: a link|--data %D% --scenario Sample --days 30 --save %F%/link.txt"
  "vltrsim|run|vltrsim: --listing %F%/link.txt: a link|--data %D% --scenario Sample --listing %F%/link.txt"
  "vltrsim|run|vltrsim: .*%F%/special/pipe|--data %D% --load %F%/special/pipe"
  "plotforge|run|plotforge: --data %F%: no Scenarios folder|--data %F%"
  "plotforge|run|plotforge: running headless, no window|%F%/notes.txt"
  "plotforge|run|plotforge: %F%/missing.scn: no such file|%F%/missing.scn"
  "plotforge|run|plotforge: --save-as %F%/link.txt: a link|--headless --save-as %F%/link.txt"
  "nifscene|run|nifscene: %F%/link.txt: a link|build %F%/notes.txt %F%/link.txt"
  "nifscene|run|nifscene: %F%/notes.txt|dump %F%/notes.txt"
  "nifrender|run|nifrender: %F%/notes.txt|%F%/notes.txt %F%/out.png"
  "celfont|run|celfont|%F%/notes.txt %F%/font"
  "citytool|run|citytool: cannot write %F%/special/pipe: not a regular file|act-build %F%/notes.txt %F%/special/pipe"
  "citytool|run|citytool: %F%/notes.txt|lay-check %F%/notes.txt %F%"
  "maptool|run|maptool: cannot write %F%/link.txt: a link|build %F%/notes.txt %F%/link.txt"
  "maptool|run|maptool: %F%/notes.txt|check %F%/notes.txt"
  "maprender|run|maprender: Can't load|${NTL} %F%/out.png --data %F%"
  "crowdtool|run|crowdtool|check %F%"
  "crowdtool|run|crowdtool actor: %F%/none: no such folder|actor %F%/notes.txt %F%/none"
  "crowdbake|run|crowdbake: %F%/none: no such folder|%F%/notes.txt %F%/none"
  "uiltool|run|uiltool: %F%/link.txt: a link|build %F%/notes.txt %F%/link.txt"
  "uiltool|run|uiltool: %F%/notes.txt: not a layout|check %F%/notes.txt --data %F%"
  "uilrender|run|uilrender: %F%/notes.txt: nothing written|%F%/notes.txt %F%/out.png --data %F%"
)

set(failures "")
set(ran "")
foreach(case IN LISTS CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 program)
  list(GET fields 1 where)
  list(GET fields 2 expected)
  list(GET fields 3 args)
  string(REPLACE "%F%" "${F}" args "${args}")
  string(REPLACE "%D%" "${DATA}" args "${args}")
  string(REPLACE "%F%" "${F}" expected "${expected}")
  string(REPLACE "%D%" "${DATA}" expected "${expected}")
  string(REPLACE " " ";" args "${args}")
  if(NOT BIN_${program})
    continue()  # a program this build does not make
  endif()
  list(APPEND ran ${program})
  if(where STREQUAL "mine")
    set(cwd ${F})
  else()
    set(cwd ${RUN})
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=VLTR_HEADLESS
                          ${BIN_${program}} ${args}
                  WORKING_DIRECTORY ${cwd} TIMEOUT 300
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE ";" " " shown "${program} ${args}")
  if(rc EQUAL 0 OR NOT rc MATCHES "^[0-9]+$")
    string(APPEND failures "${shown} (in ${where}): exit ${rc}\n  error: ${err}\n")
  elseif(NOT err MATCHES "${expected}")
    string(APPEND failures "${shown} (in ${where}): exit ${rc}, the error does not say '${expected}':\n  ${err}\n")
  endif()
  snapshot(after)
  if(NOT after STREQUAL before)
    string(APPEND failures "${shown} (in ${where}) changed the folder:\n${after}\nwas:\n${before}\n")
    break()
  endif()
endforeach()
finish_program_table()
