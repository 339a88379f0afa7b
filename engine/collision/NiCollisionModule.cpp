// The collision module's start-up and shutdown, and the tables they fill.
#include "NiCollisionModule.h"

#include <algorithm>

#include "BoundingVolume.h"
#include "BoxVolume.h"
#include "CapsuleVolume.h"
#include "HalfSpaceVolume.h"
#include "NiCollisionData.h"
#include "NiModules.h"
#include "NiStream.h"
#include "PairTests.h"
#include "SphereVolume.h"
#include "UnionVolume.h"

namespace {

// Sets up the collision module's run-time tables and takes them down again. Guard objects count
// their users, and the first one hands startup and shutdown to the engine's module list. Startup
// registers the stream loader, maps volume kinds to their creators and puts heap copies of the
// pair and triangle entries behind the table pointers; shutdown reverses this. One flag keeps the
// two in step, so neither does its work twice in a row.
bool s_bStarted = false;
// Constant initialisation sets this to zero before any static guard's constructor runs, so guards
// in other source files can count whatever order they are built in.
int32_t s_iGuardCount = 0;

template <class T, size_t N>
T* CopyTable(const T (&entries)[N])
{
    // The caller owns the array and must free it with delete[], as shutdown does.
    T* table = new T[N];
    std::copy(entries, entries + N, table);
    return table;
}

}  // namespace

void NiCollisionModuleStartup()
{
    if (s_bStarted)
        return;
    s_bStarted = true;
    NiStream::RegisterLoader("NiCollisionData", NiCollisionData::StreamCreate);
    VolumeCreateTable[BoundingVolume::SPHERE_BV] = SphereVolume::CreateAndLoad;
    VolumeCreateTable[BoundingVolume::BOX_BV] = BoxVolume::CreateAndLoad;
    VolumeCreateTable[BoundingVolume::CAPSULE_BV] = CapsuleVolume::CreateAndLoad;
    VolumeCreateTable[BoundingVolume::OLD_SPHERE_RECORD] = CreateSphereFromKind3Record;
    VolumeCreateTable[BoundingVolume::UNION_BV] = UnionVolume::CreateAndLoad;
    VolumeCreateTable[BoundingVolume::HALFSPACE_BV] = HalfSpaceVolume::CreateAndLoad;
    PairTestTable = CopyTable(PairTestEntries);
    PairFindTable = CopyTable(PairFindEntries);
    TriangleTestTable = CopyTable(TriangleTestEntries);
    TriangleFindTable = CopyTable(TriangleFindEntries);
}

void NiCollisionModuleShutdown()
{
    if (!s_bStarted)
        return;
    s_bStarted = false;
    NiStream::UnregisterLoader("NiCollisionData");
    std::fill(std::begin(VolumeCreateTable), std::end(VolumeCreateTable), nullptr);
    delete[] PairTestTable;
    delete[] PairFindTable;
    delete[] TriangleTestTable;
    delete[] TriangleFindTable;
    PairTestTable = nullptr;
    PairFindTable = nullptr;
    TriangleTestTable = nullptr;
    TriangleFindTable = nullptr;
}

bool NiCollisionModuleIsStarted()
{
    return s_bStarted;
}

void NiCollisionModuleGuard::Acquire()
{
    // The test sees the old count, so guards after the first just add one and the pair is
    // registered once.
    if (s_iGuardCount++ == 0)
        AddModuleStartupShutdown(NiCollisionModuleStartup, NiCollisionModuleShutdown);
}

// The module joins the engine's start-up table with the program.
static NiCollisionModuleGuard s_collisionModuleGuard;

int32_t NiCollisionModuleGuard::Count()
{
    return s_iGuardCount;
}
