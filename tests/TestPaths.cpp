// The folders given by the build (VLTR_TEST_PATH_DEFINITIONS, cmake/Vltr.cmake).
#include "tests/TestPaths.h"

#include <map>
#include <mutex>
#include <string>

namespace vltr_test_paths {

const char* TestData() { return VLTR_TEST_DATA_PATH; }
const char* SourceDir() { return VLTR_SOURCE_DIR_PATH; }

const char* InBuild(const char* relative)
{
    // A map's entries never move, so a returned text stays where it is.
    static std::mutex lock;
    static std::map<std::string, std::string> paths;
    const std::lock_guard<std::mutex> hold(lock);
    const auto entry = paths.try_emplace(relative, std::string(VLTR_BINARY_DIR_PATH) + "/" + relative).first;
    return entry->second.c_str();
}

}  // namespace vltr_test_paths
