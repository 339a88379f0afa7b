# Helpers shared by every folder's CMakeLists.
#
# Subsystem libraries are OBJECT libraries: saved classes register themselves
# through static objects, and a static archive would drop any object file
# nothing refers to. OBJECT files are linked only into direct dependents, so
# programs link the whole dependency closure through vltr_link().

# The folders tests/TestPaths.cpp gives the tests.
set(VLTR_TEST_PATH_DEFINITIONS VLTR_TEST_DATA_PATH="${PROJECT_SOURCE_DIR}/tests/data"
  VLTR_SOURCE_DIR_PATH="${PROJECT_SOURCE_DIR}" VLTR_BINARY_DIR_PATH="${PROJECT_BINARY_DIR}")

# Sound and GL libraries without threads of their own that outlive a test:
# a library thread still ending while the leak checker stops the process
# can bring the checker down. Sound goes to OpenAL Soft's null output, GL
# draws on the calling thread, and no shader cache is written.
set(VLTR_QUIET_LIBRARIES_ENV "ALSOFT_DRIVERS=null;LP_NUM_THREADS=0;MESA_SHADER_CACHE_DISABLE=true")

# AddressSanitizer's options for the tests: the leak check at exit, and the
# allocator keeps the pages it has freed. By default it hands them back to
# the system every few seconds and then faults them in again, zeroed: on a
# virtual machine that took a tenth of some UI tests' time, though only
# about 2 % of the whole sanitizer test stage. Keeping them changes no check
# (the quarantine and the shadow are the same).
set(VLTR_TEST_ASAN_OPTIONS "detect_leaks=1:allocator_release_to_os_interval_ms=-1")
# A test's environment when it runs headless under the sanitizers.
set(VLTR_HEADLESS_TEST_ENV "VLTR_HEADLESS=1;${VLTR_QUIET_LIBRARIES_ENV};ASAN_OPTIONS=${VLTR_TEST_ASAN_OPTIONS}:detect_stack_use_after_return=1;UBSAN_OPTIONS=print_stacktrace=1")

# The standard headers most files include, parsed once into each build's
# precompiled headers (VLTR_PCH).
set(VLTR_PCH_HEADERS <algorithm> <array> <atomic> <cmath> <cstddef> <cstdint> <cstdio>
  <cstdlib> <cstring> <deque> <filesystem> <functional> <limits> <map> <memory> <mutex>
  <optional> <set> <string> <string_view> <unordered_map> <unordered_set> <utility> <vector>)

# vltr_pch(<name> <headers...>): a target that only makes a precompiled header
# of the headers, for targets compiled with the same flags to share
# (vltr_use_pch). Its input is the first header itself, which should only
# include others (as <algorithm> does), with the other headers included
# before it through the compiler's search, as the system headers they are.
# The header then records no path of this clone, so the compiler cache can
# hand it, and every compile that uses it, to a clone in another folder.
# (The search begins in the build folder, which holds no file by a header's
# name.) A file of its users sees the headers first: it may add definitions
# of its own, but none that changes what a standard header declares.
function(vltr_pch name)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VLTR_PCH: shared precompiled headers need clang")
  endif()
  unset(input)
  set(options)
  foreach(header ${ARGN})
    string(REGEX REPLACE "^<(.*)>$" "\\1" header "${header}")
    if(NOT input)
      # The same header for every build: not kept in the cache.
      find_file(input ${header} PATHS ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES} NO_DEFAULT_PATH NO_CACHE)
      if(NOT input)
        message(FATAL_ERROR "${name}: no ${header} in ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES}")
      endif()
    else()
      list(APPEND options "SHELL:-include ${header}")
    endif()
  endforeach()
  set_source_files_properties(${input} PROPERTIES LANGUAGE CXX)
  add_library(${name} OBJECT ${input})
  # A header without its inputs' times can come from the compiler cache. The
  # templates its headers use are instantiated once, in the header. The first
  # header, compiled as the main file, would warn of its own
  # "#pragma GCC system_header".
  target_compile_options(${name} PRIVATE -x c++-header "SHELL:-Xclang -fno-pch-timestamp"
    -fpch-instantiate-templates -Wno-pragma-system-header-outside-header ${options})
  # Its users wait for the header itself: a dependency on an OBJECT library
  # orders only their compiles after its inputs.
  add_custom_target(${name}_made DEPENDS $<TARGET_OBJECTS:${name}>)
endfunction()

# vltr_use_pch(<target> <pch>): the target's C++ files start from the
# precompiled header of vltr_pch target <pch>. The header comes first in the
# build, and the files' dependency lists name it, so a header made again
# compiles them again.
function(vltr_use_pch target pch)
  target_compile_options(${target} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:SHELL:-include-pch $<TARGET_OBJECTS:${pch}>>"
    $<$<COMPILE_LANGUAGE:CXX>:-fmodule-file-deps>)
  add_dependencies(${target} ${pch}_made)
endfunction()

# vltr_unity(<target> <NO_UNITY> [<batches>]): compiles the target in unity
# batches when <batches> (VLTR_UNITY by default) holds, unless the target
# opted out.
function(vltr_unity target no_unity)
  set(batches ${VLTR_UNITY})
  if(ARGC GREATER 2)
    set(batches ${ARGV2})
  endif()
  if(batches AND NOT no_unity)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  endif()
endfunction()

# vltr_unity_skip(<files...>): files of the calling folder that compile on
# their own, outside the unity batches, because a file-local name of theirs
# clashes with one in a file before them.
function(vltr_unity_skip)
  set_source_files_properties(${ARGN} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# vltr_library(<name> [NO_UNITY] [DEPS <targets...>] [SOURCES <files...>])
# Without SOURCES, every .cpp in the calling folder is taken. NO_UNITY keeps
# the library out of unity batches (for files whose file-local names clash).
function(vltr_library name)
  cmake_parse_arguments(A "NO_UNITY" "" "DEPS;SOURCES" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT A_SOURCES)
    message(STATUS "${name}: no sources yet")
    return()
  endif()
  add_library(${name} OBJECT ${A_SOURCES})
  vltr_unity(${name} "${A_NO_UNITY}")
  if(VLTR_PCH)
    vltr_use_pch(${name} vltr_lib_pch)
  endif()
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
  set_property(TARGET ${name} PROPERTY VLTR_DEPS ${A_DEPS})
  vltr_claim_headers(${name} "${A_SOURCES}")
endfunction()

# --- Headers compiled on their own (the vltr_header_check target)
# Unity batches and precompiled headers can hide a header that leans on what
# its includer happened to include first. Each header of a library's folders
# is compiled alone, in a file that includes only it, with the flags and
# include folders of the library that owns it: the one whose sources hold a
# .cpp of the same name, else the first library made in its folder.

# vltr_claim_headers(<target> <sources>): records <target> as the owner of
# the headers beside its sources.
function(vltr_claim_headers target sources)
  set(folders)
  foreach(source ${sources})
    get_filename_component(folder ${source} DIRECTORY)
    if(NOT folder)
      set(folder ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder ${folders})
    file(GLOB headers ${folder}/*.h)
    foreach(header ${headers})
      string(MAKE_C_IDENTIFIER "${header}" key)
      get_property(owner GLOBAL PROPERTY VLTR_HEADER_OWNER_${key})
      string(REGEX REPLACE "\\.h$" ".cpp" twin "${header}")
      get_filename_component(twin_name ${twin} NAME)
      set(own_twin FALSE)
      foreach(source ${sources})
        get_filename_component(source_name ${source} NAME)
        if(source_name STREQUAL twin_name)
          set(own_twin TRUE)
        endif()
      endforeach()
      if(NOT owner)
        set_property(GLOBAL APPEND PROPERTY VLTR_HEADERS ${header})
      endif()
      if(NOT owner OR own_twin)
        set_property(GLOBAL PROPERTY VLTR_HEADER_OWNER_${key} ${target})
      endif()
    endforeach()
  endforeach()
endfunction()

# vltr_header_folder(<target> <folder>): <target> owns the headers of
# <folder> that no library claimed (headers beside a program's own files).
function(vltr_header_folder target folder)
  vltr_claim_headers(${target} "${folder}/.")
endfunction()

# vltr_twin_checks(<header> <owner> <out>): sets <out> to TRUE when the
# build compiles the header alone already: its owner's .cpp of the same name
# includes it before anything else (only blank and // lines above), and
# that .cpp is compiled on its own in the default build (no unity batch, no
# precompiled header) with the flags the generated file would get. The
# choice is made when the build is configured, which make test and make run
# do every time.
function(vltr_twin_checks header owner out)
  set(${out} FALSE PARENT_SCOPE)
  string(REGEX REPLACE "\\.h$" ".cpp" twin "${header}")
  if(VLTR_PCH OR NOT EXISTS ${twin})
    return()
  endif()
  get_target_property(unity ${owner} UNITY_BUILD)
  get_target_property(excluded ${owner} EXCLUDE_FROM_ALL)
  get_target_property(source_dir ${owner} SOURCE_DIR)
  get_property(folder_excluded DIRECTORY ${source_dir} PROPERTY EXCLUDE_FROM_ALL)
  if(unity OR excluded OR folder_excluded)
    return()
  endif()
  get_target_property(sources ${owner} SOURCES)
  set(owned FALSE)
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
    if(source STREQUAL twin)
      set(owned TRUE)
    endif()
  endforeach()
  if(NOT owned)
    return()
  endif()
  get_source_file_property(skip ${twin} TARGET_DIRECTORY ${owner} HEADER_FILE_ONLY)
  if(skip)
    return()
  endif()
  file(READ ${twin} text LIMIT 8192)
  get_filename_component(name ${header} NAME)
  if(text MATCHES "^([ \t\r]*(//[^\n]*)?\n)*[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
    if(CMAKE_MATCH_3 STREQUAL name)
      set(${out} TRUE PARENT_SCOPE)
    endif()
  endif()
endfunction()

# vltr_header_checks(): after every library is made, one object library per
# owner compiles a file per header (syntax only), but for the headers whose
# own .cpp is their check (vltr_twin_checks); vltr_header_check builds them
# all. Not part of the default build.
function(vltr_header_checks)
  get_property(headers GLOBAL PROPERTY VLTR_HEADERS)
  set(owners)
  set(by_twin 0)
  foreach(header ${headers})
    string(MAKE_C_IDENTIFIER "${header}" key)
    get_property(owner GLOBAL PROPERTY VLTR_HEADER_OWNER_${key})
    vltr_twin_checks(${header} ${owner} twin_checks)
    if(twin_checks)
      math(EXPR by_twin "${by_twin} + 1")
      continue()
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${header})
    set(check ${PROJECT_BINARY_DIR}/header_check/${relative}.cpp)
    get_filename_component(check_folder ${check} DIRECTORY)
    # A path relative to the generated file, so the file's text is the same
    # in every clone (the build folder lies inside it).
    file(RELATIVE_PATH include ${check_folder} ${header})
    file(CONFIGURE OUTPUT ${check} CONTENT "#include \"${include}\"\n")
    list(APPEND owners ${owner})
    list(APPEND VLTR_CHECKS_${owner} ${check})
  endforeach()
  list(REMOVE_DUPLICATES owners)
  list(LENGTH headers all)
  math(EXPR generated "${all} - ${by_twin}")
  message(STATUS "Headers compiled alone: ${generated} in generated files, ${by_twin} first in their own .cpp")
  add_custom_target(vltr_header_check)
  foreach(owner ${owners})
    add_library(${owner}_header_check OBJECT EXCLUDE_FROM_ALL ${VLTR_CHECKS_${owner}})
    # The owner's own folders and definitions, private ones included (a
    # program cannot be linked to, and a library may see folders it does
    # not pass on).
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      set_property(TARGET ${owner}_header_check APPEND PROPERTY ${property}
        $<TARGET_PROPERTY:${owner},${property}>)
    endforeach()
    # Only whether the header compiles alone matters: no code is made, and
    # the launcher leaves the empty object the build expects.
    target_compile_options(${owner}_header_check PRIVATE -fsyntax-only)
    set_property(TARGET ${owner}_header_check PROPERTY CXX_COMPILER_LAUNCHER
      ${PROJECT_SOURCE_DIR}/cmake/syntax_only.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
    add_dependencies(vltr_header_check ${owner}_header_check)
  endforeach()
endfunction()

# --- Test files compiled on their own (the vltr_test_alone_check target)
# A test file compiled only inside its unity batch can lean on a name, a
# using-declaration or an include of a file before it, and fail in a build
# without batches (make fuzz's). Each file of a batched test program is
# compiled once more alone, syntax only, with the program's flags (its
# precompiled header too). make test's sanitizer build makes the target:
# with clang and the precompiled header a file takes about a quarter of the
# time GCC takes, and the compiler cache keeps the results.

# vltr_test_alone_checks(): one object library per batched test program,
# made after every test program; vltr_test_alone_check builds them all. Not
# part of the default build.
function(vltr_test_alone_checks)
  get_property(tests GLOBAL PROPERTY VLTR_BATCHED_TESTS)
  add_custom_target(vltr_test_alone_check)
  set(count 0)
  foreach(test ${tests})
    get_target_property(sources ${test} SOURCES)
    get_target_property(source_dir ${test} SOURCE_DIR)
    set(files)
    foreach(source ${sources})
      if(source MATCHES "\\.cpp$")
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        list(APPEND files ${source})
      endif()
    endforeach()
    list(LENGTH files n)
    if(n LESS 2)
      continue()  # a batch of one file is that file alone
    endif()
    math(EXPR count "${count} + ${n}")
    add_library(${test}_alone OBJECT EXCLUDE_FROM_ALL ${files})
    foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
      set_property(TARGET ${test}_alone APPEND PROPERTY ${property} $<TARGET_PROPERTY:${test},${property}>)
    endforeach()
    # A precompiled header the program uses is made first.
    get_target_property(dependencies ${test} MANUALLY_ADDED_DEPENDENCIES)
    if(dependencies)
      add_dependencies(${test}_alone ${dependencies})
    endif()
    target_compile_options(${test}_alone PRIVATE -fsyntax-only)
    set_property(TARGET ${test}_alone PROPERTY CXX_COMPILER_LAUNCHER
      ${PROJECT_SOURCE_DIR}/cmake/syntax_only.sh ${CMAKE_CXX_COMPILER_LAUNCHER})
    add_dependencies(vltr_test_alone_check ${test}_alone)
  endforeach()
  message(STATUS "Test files compiled alone by vltr_test_alone_check: ${count}")
endfunction()

# vltr_link(<target> <libs...>): links the libraries and everything they need.
function(vltr_link target)
  set(seen)
  set(todo ${ARGN})
  while(todo)
    list(POP_FRONT todo dep)
    if(dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    if(TARGET ${dep})
      get_property(more TARGET ${dep} PROPERTY VLTR_DEPS)
      list(APPEND todo ${more})
    endif()
  endwhile()
  target_link_libraries(${target} PRIVATE ${seen})
endfunction()

# vltr_test(<name> [NO_UNITY] LIBS <libs...> [SOURCES <files...>]
#           [THREADS <files...>] [THREAD_LIBS <libs...>] [COMMON <files...>])
# One GoogleTest program per test folder; every .cpp in the folder by default.
# THREADS names the folder's test files whose code runs on several threads:
# they form a second program, <name>_threads, which the ThreadSanitizer stage
# of `make test` builds and runs on its own, so that stage compiles neither
# the rest of the folder's tests nor libraries only they need. Every build
# makes and runs both programs. THREAD_LIBS is what the second program links
# (LIBS by default); COMMON files (a test environment) go into both.
function(vltr_test name)
  cmake_parse_arguments(A "NO_UNITY" "" "LIBS;SOURCES;THREADS;THREAD_LIBS;COMMON" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB A_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(A_THREADS)
    list(TRANSFORM A_THREADS PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    list(TRANSFORM A_COMMON PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
    foreach(file ${A_THREADS})
      if(NOT EXISTS ${file})
        message(FATAL_ERROR "${name}: no thread test file ${file}")
      endif()
    endforeach()
    list(REMOVE_ITEM A_SOURCES ${A_THREADS})
    if(NOT A_THREAD_LIBS)
      set(A_THREAD_LIBS ${A_LIBS})
    endif()
    vltr_test_program(${name}_threads "${A_NO_UNITY}" "${A_THREAD_LIBS}" "${A_THREADS};${A_COMMON}")
  endif()
  if(NOT A_SOURCES)
    message(STATUS "${name}: no test sources yet")
    return()
  endif()
  vltr_test_program(${name} "${A_NO_UNITY}" "${A_LIBS}" "${A_SOURCES}")
endfunction()

# --- Tests that drive a program through whole screens
# The play-throughs, the interaction walks and the screen and display tests
# of the game and the editor spend most of their time in the programs'
# drawing and input code, which the other tests reach too. make test runs
# them on the Release build (VLTR_SCREEN_TESTS=ONLY there), where they take
# a fraction of the time they take under the sanitizers, and leaves them
# out of its sanitizer run, but for one short run of each program's screens.
# Each such ctest entry is labelled "screens", the short runs
# "screens_short".

# vltr_screen_tests(<program> [TESTS <tests...>] [SHORT <tests...>]): the
# ctest entries of <program> that drive it through whole screens, and those
# that are the short runs. In an ONLY build the target vltr_screen_tests
# builds the program.
function(vltr_screen_tests program)
  cmake_parse_arguments(A "" "" "TESTS;SHORT" ${ARGN})
  if(A_TESTS)
    set_tests_properties(${A_TESTS} PROPERTIES LABELS screens)
  endif()
  if(A_SHORT)
    set_tests_properties(${A_SHORT} PROPERTIES LABELS screens_short)
  endif()
  if(VLTR_SCREEN_TESTS STREQUAL "ONLY")
    add_dependencies(vltr_screen_tests ${program})
  endif()
endfunction()

# vltr_test_needs(<test> <programs...>): the programs the test runs are built
# before the test is linked. A target dependency (add_dependencies) would hold
# every compile of the test until the programs are linked, and programs link
# last: on two cores the test's batches would start at the end, with one core
# idle.
function(vltr_test_needs test)
  foreach(program ${ARGN})
    set_property(TARGET ${test} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:${program}>)
  endforeach()
endfunction()

# vltr_test_runs(<test> <DEFINE> <program>): the test's files see DEFINE as
# the path of <program>, which vltr_test_needs. (Programs keep their default
# output folder and name.)
function(vltr_test_runs test define program)
  vltr_test_build_path(${test} ${define}
    "$<PATH:RELATIVE_PATH,$<TARGET_PROPERTY:${program},BINARY_DIR>,${PROJECT_BINARY_DIR}>/${program}")
  vltr_test_needs(${test} ${program})
endfunction()

# vltr_test_build_path(<test> <DEFINE> <path>): the test's files see DEFINE as
# the full path of <path>, a path inside the build folder. The define holds
# only the relative part (tests/TestPaths.h adds the folder), so the clone's
# path stays out of the test's compile and the compiler cache serves it to
# clones elsewhere.
function(vltr_test_build_path test define path)
  target_compile_definitions(${test} PRIVATE "${define}=::vltr_test_paths::InBuild(\"${path}\")")
endfunction()

# vltr_golden_out(<test>): VLTR_GOLDEN_OUT, where the test's golden-image
# checks leave what they drew, is golden_out/ in the current build folder.
function(vltr_golden_out test)
  file(RELATIVE_PATH folder ${PROJECT_BINARY_DIR} ${CMAKE_CURRENT_BINARY_DIR}/golden_out)
  vltr_test_build_path(${test} VLTR_GOLDEN_OUT ${folder})
endfunction()

# vltr_test_flags(<target>): the compile flags every test file is compiled
# with, shared by the test programs and their precompiled header.
function(vltr_test_flags target)
  if((VLTR_SANITIZE AND VLTR_SANITIZE_O1) OR VLTR_SCREEN_TESTS STREQUAL "ONLY")
    # Test files are many assertions that run once: optimising them costs
    # more compile time than it saves.
    target_compile_options(${target} PRIVATE -O0)
  endif()
endfunction()

# vltr_test_program(<name> <no_unity> <libs> <sources>): one test program and
# its ctest entry.
function(vltr_test_program name no_unity libs sources)
  add_executable(${name} ${sources})
  # The Release build of the whole-screen tests compiles the programs' files
  # one by one; the tests' own files go in batches, as in the other builds.
  set(unity ${VLTR_UNITY})
  if(VLTR_SCREEN_TESTS STREQUAL "ONLY")
    set(unity ON)
  endif()
  vltr_unity(${name} "${no_unity}" ${unity})
  vltr_test_flags(${name})
  # The test and source folders (tests/TestPaths.h), seen by every test file.
  target_compile_options(${name} PRIVATE -include ${PROJECT_SOURCE_DIR}/tests/TestPaths.h)
  get_target_property(batched ${name} UNITY_BUILD)
  if(batched)
    set_property(GLOBAL APPEND PROPERTY VLTR_BATCHED_TESTS ${name})
    # Fixtures in a file's anonymous namespace are that file's own; joined in
    # a batch, GCC takes each file for a header and warns of their linkage
    # (clang has no such warning, and would warn of the unknown option).
    target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
  # GoogleTest's assertions are an if with an else inside: GCC warns of a
  # dangling else when one is the body of an if without braces.
  target_compile_options(${name} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-dangling-else>)
  if(VLTR_PCH)
    vltr_use_pch(${name} vltr_test_pch)
  endif()
  vltr_link(${name} ${libs})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main)
  target_link_libraries(${name} PRIVATE vltr_test_paths)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # Tests run headless by the program's own switch, whatever display there is.
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${VLTR_HEADLESS_TEST_ENV}")
endfunction()
