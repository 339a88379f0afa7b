# What the programs' table tests share. BIN holds "name=path" pairs joined by
# '|': each path becomes BIN_<name>.
macro(read_program_paths)
  string(REPLACE "|" ";" BIN "${BIN}")
  foreach(pair IN LISTS BIN)
    string(REGEX REPLACE "=.*" "" key "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" value "${pair}")
    set(BIN_${key} "${value}")
  endforeach()
endmacro()

# The end of a table: the programs that ran (`ran`) must be most of them,
# and every failure gathered in `failures` fails the test.
macro(finish_program_table)
  list(REMOVE_DUPLICATES ran)
  list(LENGTH ran programs)
  if(programs LESS 5)
    string(APPEND failures "only ${programs} programs were given: ${ran}\n")
  endif()
  if(failures)
    message(FATAL_ERROR "${failures}")
  endif()
endmacro()
