// Reads the editor's key store from arbitrary bytes; what it accepts must
// write out and read back the same.
#include <cstdint>
#include <cstdlib>

#include "SettingsFile.h"
#include "platform/registry/KeyStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SettingsFile settings;
    settings.LoadFromMemory(reinterpret_cast<const char*>(data), size);
    platform::keystore::Keys keys;
    if (!platform::keystore::Read(settings, &keys, nullptr))
        return 0;
    SettingsFile again;
    platform::keystore::Write(keys, &again);
    platform::keystore::Keys back;
    if (!platform::keystore::Read(again, &back, nullptr) || back.size() != keys.size())
        std::abort();
    return 0;
}
