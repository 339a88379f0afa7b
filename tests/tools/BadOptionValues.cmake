# Every program's options given a value it cannot honour: a folder that does
# not exist, a file it cannot write or read, a number out of range, a switch
# it does not know; and runs that would finish without part of their work
# (pictures or fonts not found). Each must exit non-zero, say on its error
# stream which option (or which command) failed and why, and write nothing:
# the folder it runs in stays empty and no missing folder is made.
# BIN: "name=path" pairs joined by '|'; DATA: the shipped data; WORK: scratch.
include(${CMAKE_CURRENT_LIST_DIR}/ProgramTable.cmake)
read_program_paths()
file(REMOVE_RECURSE ${WORK})
set(RUN ${WORK}/run)
set(FIX ${WORK}/fix)
set(MISSING ${WORK}/missing/sub)
file(MAKE_DIRECTORY ${RUN} ${FIX}/empty ${FIX}/layout)
# A layout away from its fonts and pictures; a map and a scene to name.
file(COPY ${DATA}/GUI/Layouts/LayoutMainMenu.uil DESTINATION ${FIX}/layout)
file(WRITE ${FIX}/scene.nif "not read: the option is refused first")
set(NTL ${DATA}/Scenarios/Sample/Kestria.ntl)
set(UIL ${DATA}/GUI/Layouts/LayoutMainMenu.uil)

# program | what the error line says (a regular expression) | arguments
set(CASES
  "vltr|vltr: --renderer|--headless --renderer bogus"
  "vltr|vltr: --data ${MISSING}: no such folder|--headless --data ${MISSING}"
  "vltr|vltr: --frames|--headless --frames 0"
  "vltr|vltr: --frames|--headless --frames x"
  "vltr|vltr: --screenshot ${MISSING}/s.png: the folder|--headless --screenshot ${MISSING}/s.png"
  "vltr|vltr: --background|--headless --background zzz"
  "vltr|vltr: --show-city Nowhere: no such scenario|--headless --data ${DATA} --show-city Nowhere"
  "vltr|vltr: --input ${MISSING}/in.txt: no such file|--headless --input ${MISSING}/in.txt"
  "vltr|vltr: --dump ${MISSING}/d.txt: the folder|--headless --dump ${MISSING}/d.txt"
  "vltr|vltr: unknown option -bogus|--headless -bogus"
  "vltr|vltr: unknown argument stray|--headless stray"
  "vltrsim|vltrsim: --data ${MISSING}: no such folder|--data ${MISSING} --scenario Sample"
  "vltrsim|vltrsim: --scenario Nowhere: scenario folder not found|--data ${DATA} --scenario Nowhere"
  "vltrsim|vltrsim: --load ${MISSING}/x.sav: no such file|--data ${DATA} --load ${MISSING}/x.sav"
  "vltrsim|vltrsim: --seed -1|--data ${DATA} --scenario Sample --seed -1"
  "vltrsim|vltrsim: --days x|--data ${DATA} --scenario Sample --days x"
  "vltrsim|vltrsim: --save ${MISSING}/x.sav: the folder|--data ${DATA} --scenario Sample --save ${MISSING}/x.sav"
  "vltrsim|vltrsim: --listing ${MISSING}/x.txt: the folder|--data ${DATA} --scenario Sample --listing ${MISSING}/x.txt"
  "plotforge|plotforge: --data ${MISSING}: no such folder|--headless --data ${MISSING}"
  "plotforge|plotforge: --data ${FIX}/empty: no Scenarios folder|--headless --data ${FIX}/empty"
  "plotforge|plotforge: --save-as ${MISSING}/x.scn: the folder|--headless --save-as ${MISSING}/x.scn"
  "plotforge|plotforge: ${MISSING}/x.scn: no such file|--headless --data ${DATA} ${MISSING}/x.scn"
  "nifrender|nifrender: --size 0 0|${FIX}/scene.nif out.png --size 0 0"
  "nifrender|nifrender: ${MISSING}/out.png: the folder|${FIX}/scene.nif ${MISSING}/out.png"
  "nifscene|nifscene: --at x|animate ${FIX}/scene.nif --at x"
  "nifscene|nifscene: --draws x|animate ${FIX}/scene.nif --at 0 --draws x"
  "nifscene|nifscene: ${MISSING}/o.nif: the folder|build ${FIX}/scene.nif ${MISSING}/o.nif"
  "celfont|celfont: --size 0: not a whole number|--size 0 font.ttf out"
  "celfont|celfont: --page 3: not a whole number|--page 3 font.ttf out"
  "celfont|celfont: --size x|--nff --size x font.ttf out.nff"
  "maptool|maptool render: --data ${MISSING}: no such folder|render ${NTL} out.png --data ${MISSING}"
  "maptool|maptool render: --size 0 0|render ${NTL} out.png --size 0 0"
  "maptool|maptool render: Can't load|render ${NTL} out.png --data ${FIX}/empty"
  "maptool|maptool: cannot write ${MISSING}/o.ntl|text ${NTL} ${MISSING}/o.ntl"
  "maprender|maprender: --data ${MISSING}: no such folder|${NTL} out.png --data ${MISSING}"
  "maprender|maprender: --size 0 9000|${NTL} out.png --size 0 9000"
  "maprender|maprender: Can't load|${NTL} out.png --data ${FIX}/empty"
  "uiltool|uiltool: --data ${MISSING}: no such folder|check ${UIL} --data ${MISSING}"
  "uiltool|uiltool: .*LayoutMainMenu.uil: [0-9]+ fonts, textures or layouts were not loaded|check ${FIX}/layout/LayoutMainMenu.uil"
  "uiltool|uiltool: ${MISSING}/o.txt: the folder|text ${UIL} ${MISSING}/o.txt"
  "uilrender|uilrender: --data ${MISSING}: no such folder|${UIL} out.png --data ${MISSING}"
  "uilrender|uilrender: --input ${MISSING}/s.txt: no such file|${UIL} out.png --input ${MISSING}/s.txt"
  "uilrender|uilrender: --size 0 0|${UIL} out.png --size 0 0"
  "uilrender|uilrender: Can't load|${FIX}/layout/LayoutMainMenu.uil out.png"
  "crowdtool|crowdtool: ${MISSING}: no such folder|check ${MISSING}"
  "crowdtool|crowdtool actor: cannot read ${MISSING}/spec.txt|actor ${MISSING}/spec.txt out"
  "crowdbake|crowdbake: cannot read ${MISSING}/spec.txt|${MISSING}/spec.txt out"
  "crowdbake|crowdbake: ${MISSING}: no such folder|${FIX}/scene.nif ${MISSING}"
  "crowdtool|crowdtool actor: ${MISSING}: no such folder|actor ${FIX}/scene.nif ${MISSING}"
)
# An option the program does not have, long and short, wherever it stands:
# the refusal names it.
foreach(unknown --bogus -x)
  list(APPEND CASES
    "vltr|vltr: unknown option ${unknown}|--headless ${unknown}"
    "vltrsim|vltrsim: unknown option ${unknown}|--data ${DATA} --scenario Sample ${unknown}"
    "plotforge|plotforge: unknown option ${unknown}|--headless ${unknown}"
    "nifscene|nifscene: unknown option ${unknown}|dump ${FIX}/scene.nif ${unknown}"
    "nifscene|nifscene: unknown option ${unknown}|build ${unknown} o.nif"
    "nifscene|nifscene: unknown option ${unknown}|animate ${FIX}/scene.nif --at 0 ${unknown} 1"
    "nifrender|nifrender: unknown option ${unknown}|${FIX}/scene.nif out.png ${unknown}"
    "nifrender|nifrender: unknown option ${unknown}|${unknown} ${FIX}/scene.nif out.png"
    "celfont|celfont: unknown option ${unknown}|${unknown} font.ttf out"
    "celfont|celfont: unknown option ${unknown}|font.ttf out ${unknown}"
    "citytool|citytool: unknown option ${unknown}|lay-check ${unknown} x"
    "citytool|citytool: unknown option ${unknown}|act-dump x ${unknown}"
    "maptool|maptool: unknown option ${unknown}|text ${NTL} ${unknown}"
    "maptool|maptool render: unknown option ${unknown}|render ${NTL} out.png ${unknown}"
    "maprender|maprender: unknown option ${unknown}|${NTL} out.png ${unknown}"
    "uiltool|uiltool: unknown option ${unknown}|check ${UIL} ${unknown}"
    "uilrender|uilrender: unknown option ${unknown}|${UIL} out.png ${unknown}"
    "crowdtool|crowdtool: unknown option ${unknown}|check ${unknown}"
    "crowdtool|crowdtool: unknown option ${unknown}|actor spec.txt ${unknown}"
    "crowdbake|crowdbake: unknown option ${unknown}|spec.txt ${unknown}")
endforeach()

set(failures "")
set(ran "")
foreach(case IN LISTS CASES)
  string(REPLACE "|" ";" fields "${case}")
  list(GET fields 0 program)
  list(GET fields 1 expected)
  list(GET fields 2 args)
  string(REPLACE " " ";" args "${args}")
  if(NOT BIN_${program})
    continue()  # a program this build does not make
  endif()
  list(APPEND ran ${program})
  execute_process(COMMAND ${BIN_${program}} ${args} WORKING_DIRECTORY ${RUN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE ";" " " shown "${program} ${args}")
  if(rc EQUAL 0)
    string(APPEND failures "${shown}: exit 0\n  error: ${err}\n")
  elseif(NOT err MATCHES "${expected}")
    string(APPEND failures "${shown}: exit ${rc}, the error does not say '${expected}':\n  ${err}\n")
  endif()
  file(GLOB_RECURSE left LIST_DIRECTORIES true ${RUN}/*)
  if(EXISTS ${WORK}/missing)
    list(APPEND left ${WORK}/missing)
  endif()
  if(left)
    string(APPEND failures "${shown}: wrote ${left}\n")
    file(REMOVE_RECURSE ${RUN} ${WORK}/missing)
    file(MAKE_DIRECTORY ${RUN})
  endif()
endforeach()
finish_program_table()
