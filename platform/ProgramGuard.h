// The body of a program's main, run so that no exception leaves main: one
// the body did not handle is a line on the error stream and exit code 1,
// never an abort.
#pragma once

#include <cstdio>
#include <exception>

#include "platform/TerminalText.h"

namespace platform {

template <class Body>
int RunGuarded(const char* program, Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::exception& e) {
        PrintTerminal(stderr, "%s: stopped by an unexpected error: %s\n", program, e.what());
    } catch (...) {
        std::fprintf(stderr, "%s: stopped by an unexpected error\n", program);
    }
    return 1;
}

}  // namespace platform
