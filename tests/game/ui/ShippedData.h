// The shipped data folder copied into a test's game folder.
#pragma once

#include <filesystem>

#include "tests/TestPaths.h"

namespace fakes {

// Copies the contents of the repository's data folder into `to`.
inline void CopyShippedData(const std::filesystem::path& to)
{
    namespace fs = std::filesystem;
    fs::copy(fs::path(VLTR_SOURCE_DIR) / "data", to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

}  // namespace fakes
