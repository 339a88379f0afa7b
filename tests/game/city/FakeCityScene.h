// A city scene host for tests: keeps attached objects by handle (from 1)
// and counts attaches and detaches.
#pragma once

#include <map>

#include "CitySceneHost.h"
#include "NiAVObject.h"
#include "NiNode.h"

namespace city_test {

// Stands in for the city's scene by holding a counted reference to each attached object until its
// handle is detached. Handles only count upwards, so one that was detached is not given out again,
// and an unknown handle yields null without being counted as a detach.
class FakeCityScene : public ICitySceneHost {
public:
    CityObjectHandle AttachSceneNode(NiAVObject* object, int pickType) override
    {
        ++attaches;
        lastPickType = pickType;
        m_kObjects[m_next] = object;
        return m_next++;
    }
    NiPointer<NiAVObject> DetachSceneNode(CityObjectHandle handle) override
    {
        auto found = m_kObjects.find(handle);
        if (found == m_kObjects.end())
            return nullptr;
        ++detaches;
        // Takes a reference before the erase drops the map's own, so the object lives on into the
        // caller's hands.
        NiPointer<NiAVObject> object = found->second;
        m_kObjects.erase(found);
        return object;
    }
    NiNode* GetObjectNode(CityObjectHandle handle) override
    {
        auto found = m_kObjects.find(handle);
        // Also null when the object is attached but is not a node; Find returns it in either case.
        return found == m_kObjects.end() ? nullptr : NiNode::CastIfNode(found->second);
    }

    NiAVObject* Find(CityObjectHandle handle) const
    {
        auto found = m_kObjects.find(handle);
        return found == m_kObjects.end() ? nullptr : found->second;
    }
    size_t Held() const { return m_kObjects.size(); }

    int attaches = 0;
    int detaches = 0;
    int lastPickType = -1;

private:
    std::map<CityObjectHandle, NiPointer<NiAVObject>> m_kObjects;
    CityObjectHandle m_next = 1;
};

}  // namespace city_test
