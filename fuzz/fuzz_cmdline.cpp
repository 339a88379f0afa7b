// Splits arbitrary text as a command line, then reads switches, numbers,
// strings and file names from it; copies must stay within their buffers.
#include <cstdint>
#include <cstring>
#include <string>

#include "AppCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The copy adds the terminator c_str() needs; a zero byte in the input ends the command line
    // early, so text.size() is still an upper bound.
    const std::string text(reinterpret_cast<const char*>(data), size);
    AppCommandLine line(text.c_str());
    const int count = line.GetArgumentCount();
    if (count > 0 && std::strlen(line.GetArgument(0)) > text.size())
        __builtin_trap();

    const char* names[] = {"win", "fs", "n", "f", "s", "", "a b"};
    char buffer[16];
    char large[256];
    // The second pass repeats every lookup after ResetUsage.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* name : names) {
            int found = 0;
            line.FindOption(name, found);
            int i = 0;
            float f = 0;
            line.SetMinimum(-5).SetMaximumExclusive(100).GetIntOption(name, i);
            line.SetMinimumExclusive(0).SetMaximum(1).GetFloatOption(name, f);
            // A successful read leaves at most 15 characters and the terminator in the 16-byte
            // buffer.
            if (line.GetStringOption(name, buffer, sizeof buffer) && std::strlen(buffer) >= sizeof buffer)
                __builtin_trap();
            line.GetStringOption(name, large, sizeof large);
        }
        // The large buffer is tried only when the small one fails; the loop ends once both fail.
        while (line.GetFileName(buffer, sizeof buffer) || line.GetFileName(large, sizeof large)) {
        }
        // With 3 arguments the index must be 0 to 2; with none, only 0 passes.
        const int free = line.FirstUnusedArgument();
        if (free < 0 || free >= (count > 0 ? count : 1))
            __builtin_trap();
        line.ResetUsage();
    }
    return 0;
}
