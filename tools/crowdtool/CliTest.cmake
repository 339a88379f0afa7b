# The tool's command line: check over a data folder made from the scene
# fixtures prints every row and names what is missing (exit 1); usage errors
# exit 2.
file(REMOVE_RECURSE ${WORK})
set(data ${WORK}/data)
file(MAKE_DIRECTORY ${data}/Characters/HIGH ${data}/Vehicles ${data}/Animations)
foreach(pair "actor_template_10_2_0_0;Characters/HIGH/walker.chf" "actor_sequence_10_2_0_0;Characters/HIGH/walk_sequence.nif"
             "cobject3d_10_2_0_0;Vehicles/crate.nif" "controllers_10_2_0_0;Animations/smoke.nif")
  list(GET pair 0 fixture)
  list(GET pair 1 out)
  execute_process(COMMAND ${NIFSCENE} build ${SCENES}/${fixture}.txt ${data}/${out} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "building ${fixture}: exit ${rc}")
  endif()
endforeach()
file(WRITE ${data}/Characters/Characters.csv
     "Filename,WalkSpeedMultiplier,RunSpeedMultiplier,Distribution01,Distribution02\nwalker,1,2,3,1\n")
file(WRITE ${data}/Vehicles/Vehicles.csv "Name,Filename,Speed,Distribution,Radius\nAPC,crate,4,0,0.5\n")
file(WRITE ${data}/Animations/Animations.csv
     "Name,Filename,Scale,Speed,Type,ZOffset,Rotation\nBuildingSmokeLow01,smoke.nif,1,1,0,0,0\nStage,stage.nif,1,1,0,0,0\n")

execute_process(COMMAND ${CROWDTOOL} check ${data} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "check with names missing: exit ${rc}, ${out}${err}")
endif()
foreach(line "character \"walker\" walker.chf weights 1000 1000 0 0 0 0 0 0 0 0 sequences \"walk\"\n"
             "vehicle \"APC\" Vehicles\\\\crate.nif speed 4 radius 5 weight 0\n"
             "animation \"BuildingSmokeLow01\" Animations\\\\smoke.nif\n"
             "animation \"Stage\" Animations\\\\stage.nif \\(no model\\)\n")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "check printed no line ${line}: ${out}")
  endif()
endforeach()
foreach(name "character \"Cop\"" "sequence \"Walk\"" "vehicle \"Tank\"" "animation \"Podium\"" "model of animation \"Stage\"")
  if(NOT err MATCHES "crowdtool: missing ${name}\n")
    message(FATAL_ERROR "check did not name ${name} as missing: ${err}")
  endif()
endforeach()
if(err MATCHES "missing vehicle \"APC\"" OR err MATCHES "missing animation \"BuildingSmokeLow01\"")
  message(FATAL_ERROR "check names what is there as missing: ${err}")
endif()

foreach(args "" "check" "check a b" "bake x" "actor" "actor x" "actor x y z" "--bogus")
  separate_arguments(list UNIX_COMMAND "${args}")
  execute_process(COMMAND ${CROWDTOOL} ${list} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "crowdtool ${args}: exit ${rc}, not 2")
  endif()
endforeach()
