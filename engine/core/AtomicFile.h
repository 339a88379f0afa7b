// Writing a whole file so that a failure never leaves it half written.
#pragma once

#include <cstddef>
#include <filesystem>

// Writes the bytes to a temporary file beside `path`, checks every write and
// the close, then renames it over `path`. On any failure the temporary file
// is removed, an existing file is kept as it was, and the answer is false.
bool WriteFileReplacing(const std::filesystem::path& path, const void* data, size_t size);
