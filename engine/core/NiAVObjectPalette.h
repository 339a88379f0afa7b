// Object palettes: names to scene objects, so animation finds the objects
// it drives by name without searching the tree each time. The default
// palette remembers what a search of its scene root found.
#pragma once
#include "NiAVObject.h"
#include "NiKeyedMap.h"
#include "NiObject.h"
class NiAVObjectPalette : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    virtual NiAVObject* GetAVObject(const char* name) = 0;
    virtual void SetAVObject(const char* name, NiAVObject* object) = 0;
};
class NiDefaultAVObjectPalette : public NiAVObjectPalette {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiDefaultAVObjectPalette; }
    // Neither the root nor the mapped objects are held by a reference: the
    // palette must not outlive its scene.
    explicit NiDefaultAVObjectPalette(NiAVObject* root = nullptr) : m_pkScene(root) {}
    NiObject* MakeCopy(CloningContext& context) override;
    // The root and every object must be scene objects; entries without a
    // name or an object are skipped.
    void LoadFromStream(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    // Same entry count, and every name of this palette found in the other
    // (the other may search its scene and remember what it finds).
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    // The copy gets the root's and the objects' copies; entries whose
    // object was not cloned are dropped.
    void FixUpClone(CloningContext& context) override;
    // The mapped object, else the root's search result, which is mapped
    // (failed searches are repeated); null without either.
    NiAVObject* GetAVObject(const char* name) override;
    // Stores or replaces the entry; null removes the name.
    void SetAVObject(const char* name, NiAVObject* object) override;
    void SetScene(NiAVObject* root) { m_pkScene = root; }
    NiAVObject* GetScene() const { return m_pkScene; }
    uint32_t GetCount() const { return m_kHash.GetCount(); }
    // The mapped object only, without a search.
    NiAVObject* GetMapped(const char* name) const;
private:
    NiStringKeyedMap<NiAVObject*> m_kHash{37, true};
    NiAVObject* m_pkScene = nullptr;
};
