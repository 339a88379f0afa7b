// The model's animated objects (smoke over destroyed buildings) in the
// cities' animated object sets, reached by handle.
#include <cstdint>

#include "CCity.h"
#include "CityAnimatedObjects.h"
#include "CityMapsAdapter.h"
#include "CityRegistry.h"

namespace {

// The object a handle stands for in any loaded city, or null.
CCityAnimatedObject* FindSmokeObject(void* handle)
{
    const auto key = reinterpret_cast<uintptr_t>(handle);
    if (key == 0)
        return nullptr;
    const uint64_t serial = static_cast<uint64_t>(key) - 1;
    for (CCity* city : GetCities()) {
        CCityAnimatedObjectSet* set = city ? city->GetAnimatedObjects() : nullptr;
        if (CCityAnimatedObject* object = set ? set->FindBySerial(serial) : nullptr)
            return object;
    }
    return nullptr;
}

} // namespace

void* CityMapsAdapter::CreateAnimatedObject(model::ICityGrid* city, const std::string& name)
{
    // Every grid the model holds came from CreateCity.
    CCity* owner = dynamic_cast<CCity*>(city);
    CCityAnimatedObjectSet* set = owner && !owner->IsReleased() ? owner->GetAnimatedObjects() : nullptr;
    CCityAnimatedObject* object = set ? set->Create(name) : nullptr;
    if (!object)
        return nullptr;
    return reinterpret_cast<void*>(static_cast<uintptr_t>(object->GetSerial() + 1));
}

void CityMapsAdapter::PlaceAnimatedObject(void* handle, float heading, float x, float y, float z)
{
    if (CCityAnimatedObject* object = FindSmokeObject(handle)) {
        object->TurnBy(heading);
        object->SetWorldPosition(x, y, z);
    }
}

void CityMapsAdapter::DeleteAnimatedObject(void* handle)
{
    delete FindSmokeObject(handle);
}
