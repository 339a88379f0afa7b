// Reads arbitrary bytes as a bounding-volume record, with and without the
// length known, and saves what loads: saving and loading again must give the
// same bytes. Loaded volumes then meet a sphere, a box and a triangle.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "BinaryStream.h"
#include "BoundingVolume.h"
#include "BoxVolume.h"
#include "NiCollisionModule.h"
#include "PairTests.h"
#include "SphereVolume.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

std::vector<uint8_t> Save(const BoundingVolume& volume)
{
    MemoryOutputStream out;
    Check(volume.SaveToStream(out));
    return std::vector<uint8_t>(out.GetData(), out.GetData() + out.GetSize());
}

void Exercise(const uint8_t* data, size_t size, bool lengthKnown)
{
    MemoryOutputStream in(data, static_cast<uint32_t>(size));
    VolumeReader reader(in, lengthKnown ? size : VolumeReader::UNKNOWN_LENGTH);
    std::unique_ptr<BoundingVolume> volume(LoadBoundingVolume(reader));
    if (!volume)
        return;
    const std::vector<uint8_t> saved = Save(*volume);
    MemoryOutputStream again(saved.data(), static_cast<uint32_t>(saved.size()));
    std::unique_ptr<BoundingVolume> back(LoadBoundingVolume(again));
    Check(back != nullptr);
    Check(Save(*back) == saved);

    DebugStringList lines;
    volume->AddDebugStrings("fuzz", lines);
    std::unique_ptr<BoundingVolume> copy(volume->Clone());
    SphereVolume sphere(1.0f, NiPoint3(0, 0, 0));
    BoxVolume box;
    const NiPoint3 v(1, 2, 3), still;
    float time = 0.0f;
    NiPoint3 point, na, nb;
    TestIntersection(1.0f, *copy, v, sphere, still);
    FindIntersection(1.0f, *copy, v, box, still, time, point, true, na, nb);
    FindTriangleIntersection(1.0f, *copy, v, NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0), still, time,
                             point, true, na, nb);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 16))
        return 0;
    NiCollisionModuleStartup();
    Exercise(data, size, true);
    Exercise(data, size, false);
    return 0;
}
