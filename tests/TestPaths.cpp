// The folders given by the build (tests/CMakeLists.txt).
#include "tests/TestPaths.h"

namespace vltr_test_paths {

const char* TestData() { return VLTR_TEST_DATA_PATH; }
const char* SourceDir() { return VLTR_SOURCE_DIR_PATH; }

}  // namespace vltr_test_paths
