# The shipped crowd files are what make_crowd_data.py makes from the tables
# (the characters baked by crowdtool actor), with no file left over, and
# crowdtool check passes over the shipped data folder with every name the
# scenes use.
#   cmake -DCROWDTOOL=... -DNIFSCENE=... -DPYTHON=... -DSHIPPED=data -DWORK=... -P ShippedCrowdData.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make_crowd_data.py ${NIFSCENE} ${CROWDTOOL} ${WORK}/texts
                        ${WORK}/data
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "make_crowd_data.py: exit ${rc} ${err}")
endif()
file(GLOB_RECURSE made RELATIVE ${WORK}/data ${WORK}/data/Characters/* ${WORK}/data/Vehicles/*
     ${WORK}/data/Animations/*)
file(GLOB_RECURSE shipped RELATIVE ${SHIPPED} ${SHIPPED}/Characters/* ${SHIPPED}/Vehicles/* ${SHIPPED}/Animations/*)
list(SORT made)
list(SORT shipped)
if(NOT made STREQUAL shipped)
  message(FATAL_ERROR "shipped crowd files differ from those made: made ${made}, shipped ${shipped}; run make crowd")
endif()
foreach(file ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/data/${file} ${SHIPPED}/${file} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${file} is not what the tools make; run make crowd")
  endif()
endforeach()
# The characters' folder stays small.
set(total 0)
file(GLOB_RECURSE characters ${SHIPPED}/Characters/*)
foreach(file ${characters})
  file(SIZE ${file} size)
  math(EXPR total "${total} + ${size}")
endforeach()
if(total GREATER 6291456)
  message(FATAL_ERROR "data/Characters holds ${total} bytes, over 6 MB")
endif()

execute_process(COMMAND ${CROWDTOOL} check ${SHIPPED} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "ok: 14 characters, 11 vehicles, 22 animations; the 11 characters, 17 sequences, 8 vehicles and 22 animations the scenes use are there\n")
  message(FATAL_ERROR "crowdtool check ${SHIPPED}: exit ${rc}, ${out}${err}")
endif()
set(sequences "\"Walk\" \"Run\" \"Stand\" \"Sit\" \"OnGround\" \"PumpingFists1\" \"PumpingFists2\" \"PumpingBothFists\" \"Clap\" \"CrossArms\" \"HandsOnHips\" \"Sign\" \"WalkWavingSign\" \"StandingWithSign\" \"CrossArm\" \"GrabBelt\" \"Throw\"")
foreach(line
        "character \"Male Activist\" Male Activist.chf weights 0 0 0 0 0 0 0 0 0 0 sequences ${sequences}\n"
        "character \"Dockworker\" Dockworker.chf weights 0 0 0 0 0 0 0 0 0 0 sequences"
        "character \"Farmer\" Farmer.chf weights 0 0 0 0 0 0 0 0 0 0 sequences"
        "character \"Soldier 01\" Soldier 01.chf weights 0 0 0 0 0 0 0 0 0 0 sequences"
        "character \"Soldier 02\" Soldier 02.chf weights 0 0 0 0 0 0 0 0 0 0 sequences"
        "character \"Riot Cop Shield\" Riot Cop Shield.chf weights 0 0 0 0 0 0 0 0 0 0 sequences"
        "character \"Riot Cop Rifle\" Riot Cop Rifle.chf weights 0 0 0 0 0 0 0 0 0 0 sequences"
        "character \"Cop\" Cop.chf weights 0 0 0 0 0 0 0 0 0 0 sequences"
        "character \"Citizen Male Young 01\" Citizen Male Young 01.chf weights [1-9][0-9]* [1-9][0-9]* [1-9][0-9]* 0 0 0 [1-9][0-9]* [1-9][0-9]* 0 0 sequences"
        "character \"Citizen Male Young 02\" Citizen Male Young 02.chf weights [1-9][0-9]* [1-9][0-9]* [1-9][0-9]* 0 0 0 [1-9][0-9]* [1-9][0-9]* 0 0 sequences"
        "character \"Generic Worker\" Generic Worker.chf weights [1-9][0-9]* [1-9][0-9]* [1-9][0-9]* 0 0 0 [1-9][0-9]* [1-9][0-9]* 0 0 sequences"
        "vehicle \"APC\" Vehicles\\\\APC.nif speed 6 radius 3 weight 0\n"
        "vehicle \"Tank\" Vehicles\\\\Tank.nif speed 4 radius 4 weight 0\n"
        "vehicle \"PoliceCar\" Vehicles\\\\PoliceCar.nif speed 10 radius 2.5 weight 0\n"
        "vehicle \"RiotSquadTruck\" Vehicles\\\\RiotSquadTruck.nif speed 8 radius 3 weight 0\n"
        "vehicle \"TVTruck\" Vehicles\\\\TVTruck.nif speed 8 radius 3 weight 0\n"
        "vehicle \"Jeep\" Vehicles\\\\Jeep.nif speed 10 radius 2.5 weight 0\n"
        "vehicle \"Ambulance01\" Vehicles\\\\Ambulance01.nif speed 10 radius 3 weight 0\n"
        "vehicle \"Ambulance02\" Vehicles\\\\Ambulance02.nif speed 10 radius 3 weight 0\n"
        "vehicle \"Sedan\" Vehicles\\\\Sedan.nif speed 10 radius 2.5 weight 5\n"
        "vehicle \"Hatchback\" Vehicles\\\\Hatchback.nif speed 10 radius 2.5 weight 4\n"
        "vehicle \"Van\" Vehicles\\\\Van.nif speed 8 radius 3 weight 2\n")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "check printed no line ${line}: ${out}")
  endif()
endforeach()
foreach(name "PallbearersWalk" "PallbearersIdle" "PallbearersIdleDropped" "PallbearersDeadDropped" "Wood Blockade"
        "News Crew" "Male Movement Leader" "Female Movement Leader" "Rock Band" "Stage" "Podium" "FiringSquad"
        "BloodPool_01" "BloodPool_02" "BloodPool_03" "BloodPool_04" "Male Dictator" "Female Dictator"
        "Police Blockade B02" "BuildingSmokeLow01" "BuildingSmokeLow02" "BuildingSmokeLow03")
  if(NOT out MATCHES "animation \"${name}\" Animations\\\\[A-Za-z0-9]+\\.nif\n")
    message(FATAL_ERROR "check printed no model for animation ${name}: ${out}")
  endif()
endforeach()
