# Every program's own options: --help prints the usage on the output and
# exits 0; an unknown double-dash option is a usage error (exit 2, the usage
# on the error stream), wherever it stands, and the program runs nothing.
# PROGRAMS: the programs' paths, joined by '|'; WORK: a scratch folder.
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")
foreach(program IN LISTS PROGRAMS)
  get_filename_component(name ${program} NAME)
  execute_process(COMMAND ${program} --help WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT out MATCHES "^usage: ${name}")
    string(APPEND failures "${name} --help: exit ${rc}, output '${out}', error '${err}'\n")
  endif()
  foreach(args "--bogus" "--bogus;x" "x;--bogus" "dump;--bogus" "x;y;--bogus")
    execute_process(COMMAND ${program} ${args} WORKING_DIRECTORY ${WORK}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 2 OR NOT err MATCHES "usage: ${name}")
      string(APPEND failures "${name} ${args}: exit ${rc}, error '${err}'\n")
    endif()
  endforeach()
endforeach()
file(GLOB left ${WORK}/*)
if(left)
  string(APPEND failures "a refused command line left files: ${left}\n")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
