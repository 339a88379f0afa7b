# The shipped city files are what the tools make from the sources, with no
# file left over, the model texts are what make_city_models.py writes, and
# every variant of every tile stands in a layout with all its models
# (AllTiles.txt).
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/make_city_models.py ${WORK}/models RESULT_VARIABLE rc)
file(GLOB texts RELATIVE ${SAMPLE}/models ${SAMPLE}/models/*.txt)
file(GLOB written RELATIVE ${WORK}/models ${WORK}/models/*.txt)
if(NOT rc EQUAL 0 OR NOT texts STREQUAL written)
  message(FATAL_ERROR "make_city_models.py failed or wrote other files (${written}); the models are ${texts}")
endif()
foreach(file ${texts})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/models/${file} ${SAMPLE}/models/${file}
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "models/${file} is not what make_city_models.py writes; run make citydata")
  endif()
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DCITYTOOL=${CITYTOOL} -DNIFSCENE=${NIFSCENE} -DSAMPLE=${SAMPLE}
                        -DOUT=${WORK}/data -P ${CMAKE_CURRENT_LIST_DIR}/MakeCityData.cmake RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "making the city data failed")
endif()
file(GLOB_RECURSE made RELATIVE ${WORK}/data ${WORK}/data/CityTiles/* ${WORK}/data/Scenarios/*.lay)
file(GLOB_RECURSE shipped RELATIVE ${SHIPPED} ${SHIPPED}/CityTiles/* ${SHIPPED}/Scenarios/*.lay)
list(SORT made)
list(SORT shipped)
if(NOT made STREQUAL shipped)
  message(FATAL_ERROR "shipped city files differ from those made: made ${made}, shipped ${shipped}; run make citydata")
endif()
foreach(file ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/data/${file} ${SHIPPED}/${file} RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${file} is not what the tools make; run make citydata")
  endif()
endforeach()
# AllTiles.txt names every tile and places each of its variants.
file(STRINGS ${SAMPLE}/AllTiles.txt named REGEX "^name ")
list(TRANSFORM named REPLACE "^name \"(.*)\"$" "\\1")
file(GLOB tiles RELATIVE ${WORK}/data/CityTiles/Default ${WORK}/data/CityTiles/Default/*.act)
list(TRANSFORM tiles REPLACE "\\.act$" "")
list(SORT named)
list(SORT tiles)
if(NOT named STREQUAL tiles)
  message(FATAL_ERROR "AllTiles.txt names ${named}; the tiles are ${tiles}")
endif()
execute_process(COMMAND ${CITYTOOL} lay-build ${SAMPLE}/AllTiles.txt ${WORK}/data/CityTiles/Default ${WORK}/AllTiles.lay
                RESULT_VARIABLE rc ERROR_VARIABLE err)
execute_process(COMMAND ${CITYTOOL} lay-check ${WORK}/AllTiles.lay ${WORK}/data/CityTiles/Default
                RESULT_VARIABLE rc2 OUTPUT_VARIABLE out)
file(STRINGS ${SAMPLE}/AllTiles.txt placed REGEX "^tile ")
list(LENGTH placed count)
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT out MATCHES "placed ${count} tiles"
   OR NOT out MATCHES "building \"Block 17\" \"Block\" on tile 17: Block BlockGround EFFECT01 GUARDPOINT01\n"
   OR NOT out MATCHES "on tile 42: EFFECT01 EXECUTIONPOINT02 GUARDPOINT01 GUARDPOINT01 GUARDPOINT01 Palace PalaceGround SPEAKER01\n"
   OR NOT out MATCHES "on tile 43: EFFECT01 EXECUTIONPOINT01 GUARDPOINT01 Prison PrisonGround\n")
  message(FATAL_ERROR "not every variant of every tile stands: ${err}${out}")
endif()
# The sample city loads whole: every cell, every labelled building, every
# neighbourhood.
execute_process(COMMAND ${CITYTOOL} lay-check ${WORK}/data/Scenarios/Sample/Vellamar.lay ${WORK}/data/CityTiles/Default
                RESULT_VARIABLE rc OUTPUT_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "size 10 x 12 \\(120 cells\\)" OR NOT out MATCHES "labelled buildings 17\n"
   OR NOT out MATCHES "neighborhoods 5\n")
  message(FATAL_ERROR "the sample city does not load whole: ${out}")
endif()
# Its text form comes back from the file, and builds the same bytes again.
execute_process(COMMAND ${CITYTOOL} lay-dump ${SHIPPED}/Scenarios/Sample/Vellamar.lay OUTPUT_FILE ${WORK}/Vellamar.txt
                RESULT_VARIABLE rc)
execute_process(COMMAND ${CITYTOOL} lay-build ${WORK}/Vellamar.txt ${WORK}/data/CityTiles/Default ${WORK}/again.lay
                RESULT_VARIABLE rc2)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/again.lay ${SHIPPED}/Scenarios/Sample/Vellamar.lay
                RESULT_VARIABLE same)
if(NOT rc EQUAL 0 OR NOT rc2 EQUAL 0 OR NOT same EQUAL 0)
  message(FATAL_ERROR "lay-dump then lay-build does not give Vellamar.lay back")
endif()
