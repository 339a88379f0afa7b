// Reads a localisation table from arbitrary bytes (UTF-16 rows), then looks
// up every id a row could carry and a few that no row has.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "gbuiLocTable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::unique_ptr<gbuiLocTable> table(gbuiLocTable::CreateFromMemory("fuzz", data, size));
    // Ids as the parser narrows them: the low byte of each unit up to a TAB.
    std::string id;
    for (size_t i = 0; i + 1 < size; i += 2) {
        const char16_t unit = char16_t(data[i] | (data[i + 1] << 8));
        if (unit == 9 || unit == 10) {
            const char16_t* text = table->GetText(id.c_str());
            if (!text)
                std::abort();
            size_t length = 0;
            while (text[length])
                ++length;
            if (length > size)
                std::abort();
            id.clear();
        } else {
            id.push_back(char(unit & 0xFF));
        }
    }
    table->GetText("");
    table->GetText(std::string(100, 'x').c_str());
    return 0;
}
