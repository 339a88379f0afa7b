# The game's shipped layouts (data/GUI/Layouts/*.uil) are what uiltool builds
# from the texts beside them, byte for byte (run `make layouts` after a
# change), and every text has its layout. A layout names its fonts and
# pictures by file name: they lie beside it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(GLOB texts ${LAYOUTS}/*.txt)
if(NOT texts)
  message(FATAL_ERROR "no layout texts in ${LAYOUTS}")
endif()
foreach(text ${texts})
  get_filename_component(name ${text} NAME_WE)
  execute_process(COMMAND ${UILTOOL} build ${text} ${WORK}/${name}.uil --data ${LAYOUTS} RESULT_VARIABLE rc
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name}.txt: uiltool exit ${rc}: ${err}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${name}.uil ${LAYOUTS}/${name}.uil
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${name}.uil: missing, or differs from what uiltool builds of ${name}.txt; run `make layouts`")
  endif()
endforeach()
# The tooltip's layout lies in the data folder itself (the toolkit's root).
execute_process(COMMAND ${UILTOOL} build ${DATA}/Tooltip.txt ${WORK}/Tooltip.uil --data ${DATA} RESULT_VARIABLE rc
                ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "Tooltip.txt: uiltool exit ${rc}: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/Tooltip.uil ${DATA}/Tooltip.uil RESULT_VARIABLE same)
if(NOT same EQUAL 0)
  message(FATAL_ERROR "Tooltip.uil: missing, or differs from what uiltool builds of Tooltip.txt; run `make layouts`")
endif()
# The toolkit finds a layout's fonts beside it: the shipped font's copies.
foreach(file DejaVuSans.cel DejaVuSans_Image_0.tga)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${DATA}/Fonts/${file} ${LAYOUTS}/${file}
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "${LAYOUTS}/${file}: not the shipped font's copy; run `make fonts`")
  endif()
endforeach()
