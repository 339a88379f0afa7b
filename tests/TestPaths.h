// The folders the tests read from and write to. Their values live in one
// file (TestPaths.cpp), so this clone's path reaches one compile only and the
// compiler cache serves every other test file to clones in other folders.
// Paths inside the build folder that a program's files need (programs the
// test runs, where images are left) reach them as InBuild("relative/path")
// (vltr_test_build_path in cmake/Vltr.cmake).
#pragma once

namespace vltr_test_paths {
const char* TestData();   // tests/data
const char* SourceDir();  // the source tree's root
// The build folder's path joined with `relative`; the text lives as long as
// the program.
const char* InBuild(const char* relative);
}  // namespace vltr_test_paths

#define VLTR_TEST_DATA ::vltr_test_paths::TestData()
#define VLTR_SOURCE_DIR ::vltr_test_paths::SourceDir()
