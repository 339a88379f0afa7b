# Makes the city's shipped files from their text sources: every tile of
# sample/tiles into OUT/CityTiles/Default, every model bundle of
# sample/models into its Objects folder, and the sample city's layout
# (sample/Vellamar.txt) into OUT/Scenarios/Sample/Vellamar.lay.
#   cmake -DCITYTOOL=... -DNIFSCENE=... -DSAMPLE=tools/citytool/sample -DOUT=data -P MakeCityData.cmake
set(tiles ${OUT}/CityTiles/Default)
file(MAKE_DIRECTORY ${tiles}/Objects)
file(GLOB sources ${SAMPLE}/tiles/*.txt)
foreach(source ${sources})
  get_filename_component(name ${source} NAME_WE)
  execute_process(COMMAND ${CITYTOOL} act-build ${source} ${tiles}/${name}.act RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tile ${name}: exit ${rc} ${err}")
  endif()
endforeach()
file(GLOB sources ${SAMPLE}/models/*.txt)
foreach(source ${sources})
  get_filename_component(name ${source} NAME_WE)
  execute_process(COMMAND ${NIFSCENE} build ${source} ${tiles}/Objects/${name}.nif RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "models ${name}: exit ${rc} ${err}")
  endif()
endforeach()
file(MAKE_DIRECTORY ${OUT}/Scenarios/Sample)
execute_process(COMMAND ${CITYTOOL} lay-build ${SAMPLE}/Vellamar.txt ${tiles} ${OUT}/Scenarios/Sample/Vellamar.lay
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "layout Vellamar: exit ${rc} ${err}")
endif()
