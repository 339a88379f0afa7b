// The folders the tests read from. Their values live in one file
// (TestPaths.cpp), so this clone's path reaches one compile only and the
// compiler cache serves every other test file to clones in other folders.
#pragma once

namespace vltr_test_paths {
const char* TestData();   // tests/data
const char* SourceDir();  // the source tree's root
}  // namespace vltr_test_paths

#define VLTR_TEST_DATA ::vltr_test_paths::TestData()
#define VLTR_SOURCE_DIR ::vltr_test_paths::SourceDir()
