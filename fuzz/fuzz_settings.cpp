// Reads a settings file from arbitrary bytes and queries every pair it gave.
#include <cstdint>
#include <cstring>

#include "SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // From memory and without an include folder: include lines must not
    // reach for files of the machine.
    SettingsFile settings;
    settings.LoadFromMemory(reinterpret_cast<const char*>(data), size);

    for (const SettingsSection* section = settings.GetFirstSection(); section;
         section = section->GetNext()) {
        settings.HasSection(section->GetName());
        for (const SettingsPair* pair = section->GetFirstPair(); pair; pair = pair->GetNext()) {
            int32_t values[4] = {};
            char text[8];
            for (int count = 0; count <= 4; ++count) {
                pair->ParseValue(values, count, text, sizeof text);
                pair->ParseValue(values, count, nullptr, 0);
            }
            settings.GetValue(section->GetName(), pair->GetKey(), values, 1, text, sizeof text);
        }
    }
    settings.SetInt(nullptr, "fuzz", -1);
    settings.SetUInt(nullptr, "fuzz", 0xFFFFFFFFu);
    return 0;
}
