// One named group of a placed tile's objects: a switch node with a child
// slot per tile state (intact, damaged, destroyed), each holding that
// state's model.
#pragma once

#include <cstdint>

#include "NiPointer.h"
#include "NiSwitchNode.h"

class CCityTileInstance;
class CCityTileObjectData;
class NiAVObject;
class NiTexturingProperty;

inline constexpr uint32_t kTileStateCount = 3;

class CTileObjectSwitch {
public:
    CTileObjectSwitch(CCityTileInstance* instance, const CCityTileObjectData* object);
    virtual ~CTileObjectSwitch();
    CTileObjectSwitch(const CTileObjectSwitch&) = delete;
    CTileObjectSwitch& operator=(const CTileObjectSwitch&) = delete;

    // Puts the model (or, without one, a new instance of the object's
    // model) in the state's slot, placed and moved to the tile's origin.
    // False when there is no model to put there.
    bool AddModel(uint32_t state, NiAVObject* model);

    CCityTileInstance* GetInstance() const { return m_pkInstance; }
    const CCityTileObjectData* GetObject() const { return m_pkObject; }
    NiSwitchNode* GetNode() const { return m_spNode; }
    // The entry id the grid's object trees gave the switch node.
    uint32_t GetHandle() const { return m_uiHandle; }
    void SetHandle(uint32_t handle) { m_uiHandle = handle; }

private:
    CCityTileInstance* m_pkInstance = nullptr;
    const CCityTileObjectData* m_pkObject = nullptr;
    uint32_t m_uiHandle = 0;
    NiPointer<NiSwitchNode> m_spNode;
};

// Up the parent chain from `child`: a parent loses the rigid bit when the
// child lacks it and gains the child's transform and property bits.
void PropagateSelectiveFlags(NiAVObject* child);

// The texturing property on the object or down its first-child chain.
NiTexturingProperty* FindFirstTexturingProperty(NiAVObject* object);
