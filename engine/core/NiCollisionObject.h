// The collision object a scene object may carry: its scene object, its
// stream record (a link back to that object) and the hooks the scene graph
// calls. The collision module's classes (collision data with its bounding
// volumes) derive from it; this base does nothing with the hooks.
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

    NiCollisionObject() = default;
    // Stores the object and attaches to it, as SetSceneObject does.
    explicit NiCollisionObject(NiAVObject* object);

    void LoadFromStream(NiStream& stream) override;
    // A plain store: the scene object attaches its collision object itself.
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Both or neither have a scene object (the objects are not compared).
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void AddOwnDebugStrings(NiDebugStrings& lines) const override;
    // The scene link must name the object that holds this one: the back
    // pointer is not counted and would dangle otherwise.
    void AfterLinkFixUps(NiStream& stream) override;

    NiAVObject* GetSceneObject() const { return m_pkSceneObject; }
    // Records the object and makes this its collision object when it is
    // not already (the object calls back; the second call finds both sides
    // consistent).
    virtual void SetSceneObject(NiAVObject* object);
    // After every world-transform update of the scene object.
    virtual void UpdateWorldData() = 0;
    // Before geometry replaces its model data.
    virtual void RecreateWorldData() {}
    // Takes an old file's settings; a subclass that reads a bounding volume
    // reads it from the record's stream when the flag is set.
    virtual void Initialize(const NiOldCollisionSettings& settings);
    // After the scene object has read or linked this object.
    virtual void ConvertOldModes(uint32_t fileVersion, uint32_t reserved);

protected:
    // The copy's scene object is not copied: the cloned scene object
    // attaches the cloned collision object.
    void CopyIntoClone(NiCollisionObject* clone, CloningContext& context);

    // Not counted: the scene object holds this one.
    NiAVObject* m_pkSceneObject = nullptr;
};
