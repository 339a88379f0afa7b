# The tool's commands: each readable fixture (a fuzz corpus entry: its first
# byte chose the reader, the rest is a .uil) goes to text, and the text builds
# to the bytes the layout writes when loaded and saved; bad text names its
# line and writes nothing; a damaged layout fails text and check.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
function(run_uiltool)
  execute_process(COMMAND ${UILTOOL} ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

set(readable 0)
foreach(name empty hotkey style_name v22 v23)
  execute_process(COMMAND tail -c +2 ${FIXTURES}/${name}.bin OUTPUT_FILE ${WORK}/${name}.uil)
  run_uiltool(text ${WORK}/${name}.uil ${WORK}/${name}.txt --data ${WORK})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "text ${name}: exit ${rc} ${err}")
  endif()
  run_uiltool(build ${WORK}/${name}.txt ${WORK}/${name}.built.uil)
  # What the layout writes: the text of the built file builds to the same bytes.
  run_uiltool(text ${WORK}/${name}.built.uil ${WORK}/${name}.again.txt)
  run_uiltool(build ${WORK}/${name}.again.txt ${WORK}/${name}.again.uil)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name}.built.uil ${WORK}/${name}.again.uil
                  RESULT_VARIABLE same)
  if(NOT rc EQUAL 0 OR NOT same EQUAL 0)
    message(FATAL_ERROR "${name}: text, build, text, build does not give the same bytes: ${err}")
  endif()
endforeach()
# The empty layout is 55 bytes and its text builds to them.
file(SIZE ${WORK}/empty.built.uil size)
if(NOT size EQUAL 55)
  message(FATAL_ERROR "the empty layout built to ${size} bytes")
endif()
# Versions -22 and -23 are written as -21: the same bytes as the empty layout.
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/empty.built.uil ${WORK}/v23.built.uil
                RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "an old empty layout does not save as the current one")
endif()

run_uiltool(check ${WORK}/hotkey.uil)
if(NOT rc EQUAL 0 OR NOT out MATCHES "0 controls")
  message(FATAL_ERROR "check: exit ${rc}, ${out} ${err}")
endif()

file(WRITE ${WORK}/bad.txt "m_versionNum -21\n# a comment\ncount 0\nm_bogus 1\n")
run_uiltool(build ${WORK}/bad.txt ${WORK}/bad.uil)
if(rc EQUAL 0 OR NOT err MATCHES "line 4: m_bogus does not belong here" OR EXISTS ${WORK}/bad.uil)
  message(FATAL_ERROR "bad text: exit ${rc}, ${err}")
endif()
file(WRITE ${WORK}/class.txt "count 1\nthisStringStyle new NoSuchStyle 1 {\n}\n")
run_uiltool(build ${WORK}/class.txt ${WORK}/class.uil)
if(rc EQUAL 0 OR NOT err MATCHES "line 2: unknown class NoSuchStyle" OR EXISTS ${WORK}/class.uil)
  message(FATAL_ERROR "unknown class: exit ${rc}, ${err}")
endif()

execute_process(COMMAND tail -c +2 ${FIXTURES}/truncated.bin OUTPUT_FILE ${WORK}/truncated.uil)
run_uiltool(text ${WORK}/truncated.uil)
if(NOT rc EQUAL 1 OR NOT err MATCHES "damaged")
  message(FATAL_ERROR "text of a truncated layout: exit ${rc}, ${err}")
endif()
run_uiltool(check ${WORK}/truncated.uil)
if(NOT rc EQUAL 1 OR NOT out MATCHES "Damaged UIL file")
  message(FATAL_ERROR "check of a truncated layout: exit ${rc}, ${out}")
endif()
run_uiltool(build ${WORK}/only-one-argument.txt)
if(NOT rc EQUAL 2 OR NOT err MATCHES "usage: uiltool")
  message(FATAL_ERROR "bad arguments: exit ${rc}, ${err}")
endif()

# uilrender: a layout with no controls draws the background at the asked
# size; a bad size or script is refused and writes nothing.
execute_process(COMMAND ${UILRENDER} ${WORK}/hotkey.uil ${WORK}/hotkey.png --size 64 32 RESULT_VARIABLE rc ERROR_VARIABLE err)
file(READ ${WORK}/hotkey.png head LIMIT 24 HEX)
if(NOT rc EQUAL 0 OR NOT head MATCHES "^89504e47.*0000004000000020$")
  message(FATAL_ERROR "render: exit ${rc}, ${err}, ${head}")
endif()
execute_process(COMMAND ${UILRENDER} ${WORK}/hotkey.uil ${WORK}/zero.png --size 0 32 RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR EXISTS ${WORK}/zero.png)
  message(FATAL_ERROR "render with a zero size: exit ${rc}, ${err}")
endif()
file(WRITE ${WORK}/bad.script "move 1 2\njump 3\n")
execute_process(COMMAND ${UILRENDER} ${WORK}/hotkey.uil ${WORK}/bad.png --input ${WORK}/bad.script
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "line 2" OR EXISTS ${WORK}/bad.png)
  message(FATAL_ERROR "render with a bad script: exit ${rc}, ${err}")
endif()
