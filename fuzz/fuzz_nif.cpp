// Loads arbitrary bytes as a scene file with every registered class. A file
// that loads must save, load again and save to the same bytes once more:
// the second and third saves are byte-identical.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "NiModules.h"
#include "NiStream.h"
#include "NifTestClasses.h"
#include "Object3DManager.h"

namespace {

bool Save(NiStream& stream, std::vector<uint8_t>& bytes)
{
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (!stream.SaveToBuffer(data, size))
        return false;
    bytes.assign(data, data + size);
    delete[] data;
    return true;
}

bool LoadAndSave(const std::vector<uint8_t>& in, std::vector<uint8_t>& out)
{
    NiStream stream;
    return stream.LoadFromBuffer(in.data(), static_cast<uint32_t>(in.size())) && Save(stream, out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bStarted = [] {
        RunModuleStartups();
        RegisterNifTestClasses();
        // Registers the 3D object class with the stream.
        Object3DManager::Get();
        return true;
    }();
    (void)s_bStarted;
    if (size > UINT32_MAX)
        return 0;

    std::vector<uint8_t> first;
    {
        NiStream stream;
        if (!stream.LoadFromBuffer(data, static_cast<uint32_t>(size)))
            return 0;
        if (!Save(stream, first))
            std::abort();
    }
    std::vector<uint8_t> second;
    std::vector<uint8_t> third;
    if (!LoadAndSave(first, second) || !LoadAndSave(second, third))
        std::abort();
    if (second != third)
        std::abort();
    return 0;
}
