# A tile model that carries a particle system and collision data loads in
# vltrsim and in vltr: a scratch copy of the sample whose fountain catalog
# is made by nifscene from FIXTURE. A tile whose model cannot be loaded is
# named in defaultlog.html; the damaged catalog shows that line appears.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/sim ${WORK}/damaged)
set(catalog ${WORK}/data/CityTiles/Default/Objects/Fountain.nif)
file(COPY ${DATA}/ DESTINATION ${WORK}/data PATTERN Characters EXCLUDE PATTERN Vehicles EXCLUDE
     PATTERN Animations EXCLUDE)
execute_process(COMMAND ${NIFSCENE} build ${FIXTURE} ${WORK}/fountain.nif RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nifscene build ${FIXTURE} failed: ${err}")
endif()
execute_process(COMMAND ${NIFSCENE} dump ${WORK}/fountain.nif RESULT_VARIABLE rc OUTPUT_VARIABLE dump)
if(NOT rc EQUAL 0 OR NOT dump MATCHES "NiParticleSystem" OR NOT dump MATCHES "NiPSysData"
   OR NOT dump MATCHES "NiCollisionData")
  message(FATAL_ERROR "the fixture holds no particle system and collision data:\n${dump}")
endif()

# vltrsim loads the scenario's cities at the start, in DIR.
function(run_sim dir out)
  file(REMOVE ${dir}/defaultlog.html)
  execute_process(COMMAND ${VLTRSIM} --data ${WORK}/data --scenario Sample --days 0 WORKING_DIRECTORY ${dir}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "vltrsim exited ${rc}:\n${stdout}\n${stderr}")
  endif()
  set(log "")
  if(EXISTS ${dir}/defaultlog.html)
    file(READ ${dir}/defaultlog.html log)
  endif()
  set(${out} "${log}" PARENT_SCOPE)
endfunction()

# vltr shows the city; it works, and logs, in the game folder.
function(run_game out)
  file(REMOVE ${WORK}/data/defaultlog.html)
  execute_process(COMMAND ${VLTR} --headless -win --renderer recording --data ${WORK}/data --show-city Sample
                          --frames 5
                  WORKING_DIRECTORY ${WORK}/sim RESULT_VARIABLE rc OUTPUT_VARIABLE stdout ERROR_VARIABLE stderr)
  if(NOT rc EQUAL 0 OR NOT stderr MATCHES "no object leaks")
    message(FATAL_ERROR "vltr --show-city exited ${rc}:\n${stdout}\n${stderr}")
  endif()
  set(log "")
  if(EXISTS ${WORK}/data/defaultlog.html)
    file(READ ${WORK}/data/defaultlog.html log)
  endif()
  set(${out} "${log}" PARENT_SCOPE)
endfunction()

# A damaged catalog first: both name the fountain tile in the log.
set(missing "City tile Fountain not loaded: a model of it cannot be loaded")
file(WRITE ${catalog} "not a scene file\n")
run_sim(${WORK}/damaged log)
if(NOT log MATCHES "${missing}")
  message(FATAL_ERROR "vltrsim: a damaged fountain catalog is not named in the log:\n${log}")
endif()
run_game(log)
if(NOT log MATCHES "${missing}")
  message(FATAL_ERROR "vltr: a damaged fountain catalog is not named in the log:\n${log}")
endif()

# The fixture: every tile loads in both.
file(COPY_FILE ${WORK}/fountain.nif ${catalog})
run_sim(${WORK}/sim log)
if(log MATCHES "City tile")
  message(FATAL_ERROR "vltrsim could not load a tile:\n${log}")
endif()
run_game(log)
if(log MATCHES "City tile")
  message(FATAL_ERROR "vltr could not load a tile:\n${log}")
endif()
