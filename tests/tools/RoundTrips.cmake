# Every tool's text form taken to its binary form and back, run in an empty
# folder away from the data: each name the author wrote comes back as
# written, or the build fails naming the file it needs and writes nothing.
# BIN: "name=path" pairs joined by '|'; DATA: the shipped data; SCENES: the
# scene fixtures; FONT: a TrueType font; WORK: scratch.
string(REPLACE "|" ";" BIN "${BIN}")
foreach(pair IN LISTS BIN)
  string(REGEX REPLACE "=.*" "" key "${pair}")
  string(REGEX REPLACE "^[^=]*=" "" value "${pair}")
  set(BIN_${key} "${value}")
endforeach()
file(REMOVE_RECURSE ${WORK})

# Runs a tool in the folder `dir`; rc, out and err are set.
function(run dir tool)
  file(MAKE_DIRECTORY ${dir})
  execute_process(COMMAND ${BIN_${tool}} ${ARGN} WORKING_DIRECTORY ${dir} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

# What of `file` matches `regex`, sorted: the names a form holds.
function(names file regex var)
  file(READ ${file} text)
  string(REGEX MATCHALL "${regex}" found "${text}")
  list(SORT found)
  set(${var} "${found}" PARENT_SCOPE)
endfunction()

function(expect_ok what)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: exit ${rc}: ${err}")
  endif()
endfunction()

# A refused build: a failing exit, each name in `needed` on the error
# stream, the output file not written.
function(expect_refused what output)
  if(rc EQUAL 0 OR EXISTS ${output})
    message(FATAL_ERROR "${what}: exit ${rc} with a file it lacks: ${err}")
  endif()
  foreach(name ${ARGN})
    string(FIND "${err}" "${name}" at)
    if(at LESS 0)
      message(FATAL_ERROR "${what}: the refusal does not name ${name}: ${err}")
    endif()
  endforeach()
endfunction()

function(expect_same_names what first second regex)
  names(${first} "${regex}" before)
  names(${second} "${regex}" after)
  if(NOT before)
    message(FATAL_ERROR "${what}: the text names nothing (${regex})")
  endif()
  if(NOT before STREQUAL after)
    message(FATAL_ERROR "${what}: the names changed:\n${before}\n->\n${after}")
  endif()
endfunction()

set(tools 0)

# uiltool: the main menu's text names its font and two pictures. Built in a
# folder without them, the build names each and writes nothing; beside
# them, the text builds to the shipped layout and comes back with the same
# names, and the layout checks.
if(BIN_uiltool)
  math(EXPR tools "${tools} + 1")
  set(dir ${WORK}/uiltool)
  run(${dir} uiltool text ${DATA}/GUI/Layouts/LayoutMainMenu.uil Main.txt --data ${DATA})
  expect_ok("uiltool text")
  run(${dir} uiltool build Main.txt Main.uil --data .)
  expect_refused("uiltool build away from its files" ${dir}/Main.uil DejaVuSans.cel FrontEndBackground.tga
                 FrontEndEmblem.tga)
  foreach(file DejaVuSans.cel DejaVuSans_Image_0.tga FrontEndBackground.tga FrontEndEmblem.tga)
    file(COPY ${DATA}/GUI/Layouts/${file} DESTINATION ${dir})
  endforeach()
  run(${dir} uiltool build Main.txt Main.uil --data .)
  expect_ok("uiltool build beside its files")
  run(${dir} uiltool text Main.uil Again.txt --data .)
  expect_ok("uiltool text again")
  expect_same_names("uiltool" ${dir}/Main.txt ${dir}/Again.txt "filename \"[^\"]*\"")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${dir}/Main.uil ${DATA}/GUI/Layouts/LayoutMainMenu.uil
                  RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    message(FATAL_ERROR "uiltool: the main menu built away from the data is not the shipped layout")
  endif()
  run(${dir} uiltool check Main.uil --data .)
  expect_ok("uiltool check")
endif()

# maptool: the map's pictures and icons are names, not loads.
if(BIN_maptool)
  math(EXPR tools "${tools} + 1")
  set(dir ${WORK}/maptool)
  run(${dir} maptool text ${DATA}/Scenarios/Sample/Kestria.ntl Map.txt)
  expect_ok("maptool text")
  run(${dir} maptool build Map.txt Map.ntl)
  expect_ok("maptool build")
  run(${dir} maptool text Map.ntl Again.txt)
  expect_ok("maptool text again")
  expect_same_names("maptool" ${dir}/Map.txt ${dir}/Again.txt "\"[^\"]*\\.(tga|bmp|png|dds)\"")
endif()

# citytool: a tile's objects and models by name; a city layout needs its
# tiles, and names each one it cannot find.
if(BIN_citytool)
  math(EXPR tools "${tools} + 1")
  set(dir ${WORK}/citytool)
  run(${dir} citytool act-dump ${DATA}/CityTiles/Default/Block.act)
  expect_ok("citytool act-dump")
  file(WRITE ${dir}/Block.txt "${out}")
  run(${dir} citytool act-build Block.txt Block.act)
  expect_ok("citytool act-build")
  run(${dir} citytool act-dump Block.act)
  file(WRITE ${dir}/Again.txt "${out}")
  expect_same_names("citytool tile" ${dir}/Block.txt ${dir}/Again.txt "\"[^\"]*\"")
  run(${dir} citytool lay-dump ${DATA}/Scenarios/Sample/Vellamar.lay)
  expect_ok("citytool lay-dump")
  file(WRITE ${dir}/City.txt "${out}")
  file(MAKE_DIRECTORY ${dir}/NoTiles)
  run(${dir} citytool lay-build City.txt NoTiles City.lay)
  expect_refused("citytool lay-build without its tiles" ${dir}/City.lay "\"Block\"" "\"Palace\"" "\"Harbour\"")
  run(${dir} citytool lay-build City.txt ${DATA}/CityTiles/Default City.lay)
  expect_ok("citytool lay-build")
  run(${dir} citytool lay-dump City.lay)
  file(WRITE ${dir}/CityAgain.txt "${out}")
  expect_same_names("citytool layout" ${dir}/City.txt ${dir}/CityAgain.txt "\"[^\"]*\"")
endif()

# nifscene: a texture kept outside the scene is named, not loaded; the name
# comes back as written, its folder too.
if(BIN_nifscene)
  math(EXPR tools "${tools} + 1")
  set(dir ${WORK}/nifscene)
  file(READ ${SCENES}/textures_10_2_0_0.txt scene)
  string(REPLACE "u8 0  text \"inner.tga\"  link Pix" "u8 1  text \"Pictures\\\\outside.tga\"  link -1" scene
                 "${scene}")
  file(WRITE ${dir}/Scene.txt "${scene}")
  run(${dir} nifscene build Scene.txt Scene.nif)
  expect_ok("nifscene build")
  run(${dir} nifscene dump Scene.nif)
  expect_ok("nifscene dump")
  file(WRITE ${dir}/Again.txt "${out}")
  expect_same_names("nifscene" ${dir}/Scene.txt ${dir}/Again.txt "\"[^\"]*\\.(tga|nif)\"")
endif()

# celfont: the pages are named after the font's base name, beside it; a
# font file it cannot find is named.
if(BIN_celfont)
  math(EXPR tools "${tools} + 1")
  set(dir ${WORK}/celfont)
  run(${dir} celfont --size 12 ${FONT} Hand)
  expect_ok("celfont")
  foreach(file Hand.cel Hand_Image_0.tga)
    if(NOT EXISTS ${dir}/${file})
      message(FATAL_ERROR "celfont wrote no ${file}")
    endif()
  endforeach()
  run(${dir} celfont --size 12 Absent.ttf Lost)
  expect_refused("celfont without its font" ${dir}/Lost.cel Absent.ttf)
endif()

# crowdtool: an actor's figure lies beside its spec; a missing one is named
# and nothing is baked.
if(BIN_crowdtool)
  math(EXPR tools "${tools} + 1")
  set(dir ${WORK}/crowdtool)
  file(MAKE_DIRECTORY ${dir}/out)
  file(WRITE ${dir}/Actor.txt
       "figure Figure.txt\nfiles Civilian\npixel 0.4\nsequence Walk walk 4 0 1\ntemplate Male Activist\n")
  run(${dir} crowdtool actor Actor.txt out)
  expect_refused("crowdtool actor without its figure" ${dir}/out/Civilian_Walk.nif Figure.txt)
endif()

if(tools LESS 6)
  message(FATAL_ERROR "only ${tools} of the six tools were given")
endif()
