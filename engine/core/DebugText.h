// printf-style formatting into a string of whatever length the text needs,
// for the engine's debug descriptions.
#pragma once

#include <string>

std::string FormatDebugText(const char* format, ...) __attribute__((format(printf, 1, 2)));
