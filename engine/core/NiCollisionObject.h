// The collision object a scene object may carry: its scene object and the
// hooks the scene graph calls. The collision module's classes (collision
// data with its bounding volumes) derive from it; this base does nothing.
#pragma once

#include <cstdint>

#include "NiObject.h"

class NiAVObject;

// What an old file (before 5.0.0.19) said about collision: the object, its
// 3-bit collision mode, and whether a bounding-volume record follows in the
// stream.
struct NiOldCollisionSettings {
    NiAVObject* m_pkSceneObject = nullptr;
    uint16_t m_usMode = 0;
    bool m_bHasBound = false;
    NiStream* m_pkStream = nullptr;
};

class NiCollisionObject : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    void AddDebugStrings(NiDebugStrings& lines) const override;
    void AddOwnDebugStrings(NiDebugStrings& lines) const override;

    NiAVObject* GetSceneObject() const { return m_pkSceneObject; }
    // Records the object and makes this its collision object when it is
    // not already (the object calls back; the second call finds both sides
    // consistent).
    void SetSceneObject(NiAVObject* object);

    // After every world-transform update of the scene object.
    virtual void UpdateWorldData() = 0;
    // Before geometry replaces its model data.
    virtual void RecreateWorldData() {}
    // Takes an old file's settings; a subclass that reads a bounding volume
    // reads it from the record's stream when the flag is set.
    virtual void ConvertOldFormat(const NiOldCollisionSettings& settings);
    // After the scene object has read or linked this object.
    virtual void AfterLoad(uint32_t fileVersion, uint32_t reserved);

protected:
    // Not counted: the scene object holds this one.
    NiAVObject* m_pkSceneObject = nullptr;
};
