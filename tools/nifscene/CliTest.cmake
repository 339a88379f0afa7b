# The tool's commands: building every fixture gives the fuzz seed of the same
# name byte for byte; a file the engine cannot read dumps an error and a
# non-zero exit; bad arguments print the usage.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB fixtures ${FIXTURES}/*.txt)
foreach(fixture ${fixtures})
  get_filename_component(name ${fixture} NAME_WE)
  execute_process(COMMAND ${NIFSCENE} build ${fixture} ${WORK}/${name}.nif RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "build ${name}: exit ${rc}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name}.nif ${SEEDS}/${name}.nif
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${name}: the seed differs from what the tool builds; rebuild fuzz/corpus/fuzz_nif")
  endif()
endforeach()
file(WRITE ${WORK}/unknown.txt "version 10.2.0.0\nuserversion 0\nobject A NoSuchClass\ntop A\n")
execute_process(COMMAND ${NIFSCENE} build ${WORK}/unknown.txt ${WORK}/unknown.nif RESULT_VARIABLE rc)
execute_process(COMMAND ${NIFSCENE} dump ${WORK}/unknown.nif RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "NoSuchClass: cannot find create function")
  message(FATAL_ERROR "dump of an unknown class: exit ${rc}, ${err}")
endif()
file(WRITE ${WORK}/bad.txt "version 10.2.0.0\nobject A B\n  u8 300\n")
execute_process(COMMAND ${NIFSCENE} build ${WORK}/bad.txt ${WORK}/bad.nif RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0 OR NOT err MATCHES "line 3" OR EXISTS ${WORK}/bad.nif)
  message(FATAL_ERROR "bad text: exit ${rc}, ${err}")
endif()
# A folder opens but cannot be read: refused by name, nothing written.
file(MAKE_DIRECTORY ${WORK}/folder.txt)
execute_process(COMMAND ${NIFSCENE} build ${WORK}/folder.txt ${WORK}/folder.nif RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "cannot read" OR EXISTS ${WORK}/folder.nif)
  message(FATAL_ERROR "a folder as the text: exit ${rc}, ${err}")
endif()
execute_process(COMMAND ${NIFSCENE} frob RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "usage")
  message(FATAL_ERROR "usage: exit ${rc}")
endif()
# animate: the transform controller fixture's root moves along x and loops
# over [0, 2]; bad times and a missing --at print an error or the usage.
execute_process(COMMAND ${NIFSCENE} animate ${WORK}/transform_controllers_10_2_0_0.nif --at 0.5,1.5,2.0,2.5
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "time 0.5\nNiNode \"Root\" translate 0.5 0 0 .*time 1.5\nNiNode \"Root\" translate 1.5 0 0 .*time 2\nNiNode \"Root\" translate 0 0 0 .*time 2.5\nNiNode \"Root\" translate 0.5 0 0 ")
  message(FATAL_ERROR "animate: exit ${rc}\n${out}")
endif()
execute_process(COMMAND ${NIFSCENE} animate ${WORK}/transform_controllers_10_2_0_0.nif --at 1,x RESULT_VARIABLE rc
                ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "nifscene: --at 1,x: ")
  message(FATAL_ERROR "animate with bad times: exit ${rc}, ${err}")
endif()
execute_process(COMMAND ${NIFSCENE} animate ${WORK}/transform_controllers_10_2_0_0.nif RESULT_VARIABLE rc
                ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "usage")
  message(FATAL_ERROR "animate without times: exit ${rc}, ${err}")
endif()
# animate prints each particle system's live particles under its line.
execute_process(COMMAND ${NIFSCENE} animate ${WORK}/psys_10_2_0_0.nif --at 0 RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "NiParticleSystem \"sparks\"[^\n]*\n  particle 0 position 0 0 0 velocity 0 0 2 age 0.25\n  particle 1 position 1 0 0 velocity 0 1 0 age 0.5\n")
  message(FATAL_ERROR "animate of particles: exit ${rc}\n${out}")
endif()
# animate with scripted draws: a list of rand() results it takes in turn.
execute_process(COMMAND ${NIFSCENE} animate ${WORK}/psys_animate_10_2_0_0.nif --at 0 --draws 0,x
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "nifscene: --draws 0,x: ")
  message(FATAL_ERROR "animate with bad draws: exit ${rc}, ${err}")
endif()
# Every draw 0: nothing at 0, two particles at 0.25, five at 0.5, each where
# the box emitter's corner and its age put it.
execute_process(COMMAND ${NIFSCENE} animate ${WORK}/psys_animate_10_2_0_0.nif --at 0,0.25,0.5 --draws 0
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
set(fountain "NiParticleSystem \"fountain\"[^\n]*\n")
if(NOT rc EQUAL 0 OR NOT out MATCHES "time 0\n[^\n]*\n${fountain}time 0.25\n[^\n]*\n${fountain}  particle 0 position -1 -2 -2.7 [^\n]*\n  particle 1 position -1 -2 -2.9 [^\n]*\ntime 0.5\n[^\n]*\n${fountain}  particle 0 position -1 -2 -2.2 [^\n]*\n  particle 1 position -1 -2 -2.4 [^\n]*\n  particle 2 position -1 -2 -2.6 [^\n]*\n  particle 3 position -1 -2 -2.8 [^\n]*\n  particle 4 position -1 -2 -3 [^\n]*\n$")
  message(FATAL_ERROR "animate with every draw 0: exit ${rc}\n${out}")
endif()
