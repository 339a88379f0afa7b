// What the road graph and other city parts need of the grid's scene: putting
// an object into the tree of moving objects by handle, taking it out again,
// and finding the node a handle stands for. The city grid implements it.
#pragma once

#include <cstdint>

#include "NiPointer.h"

class NiAVObject;
class NiNode;

// A tree entry's id; 0 is never given out.
using CityObjectHandle = uint32_t;
inline constexpr CityObjectHandle kNoCityObject = 0;

class ICitySceneHost {
public:
    // Files the object in the tree of moving objects with the pick type;
    // answers its handle.
    virtual CityObjectHandle AttachSceneNode(NiAVObject* object, int pickType) = 0;
    // The object taken out of that tree; null for a handle it does not hold.
    virtual NiPointer<NiAVObject> DetachSceneNode(CityObjectHandle handle) = 0;
    // The node an entry stands for; null when unknown or not a node.
    virtual NiNode* GetObjectNode(CityObjectHandle handle) = 0;

protected:
    ~ICitySceneHost() = default;
};
