// Named objects: a name, a chain of time controllers and a set of extra data
// items kept sorted by name with unique names. Scene objects, properties and
// textures derive from it.
#pragma once

#include <cstdint>

#include "NiExtraData.h"
#include "NiObject.h"
#include "NiTimeController.h"

class NiObjectNET : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    NiObjectNET() = default;
    ~NiObjectNET() override;
    NiObjectNET(const NiObjectNET&) = delete;
    NiObjectNET& operator=(const NiObjectNET&) = delete;

    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;
    void AfterLinkFixUps(NiStream& stream) override;

    // --- Name (null clears it; an empty text is kept as an empty text)
    void AssignName(const char* name);
    const char* NameText() const { return m_pcName; }

    // --- Extra data
    // Null for a null or absent name.
    NiExtraData* FindExtraData(const char* name) const;
    // Names an unnamed item "<prefix>ED%03d" with the current count, then
    // inserts it. False for null and for a name already present.
    bool AddExtraData(NiExtraData* item);
    // False when either is null or the item has another name already. A
    // refused item is released (deleted when the caller held no reference).
    bool AddExtraDataNamed(const char* name, NiExtraData* item);
    // Takes a reference and inserts in name order. A duplicate name answers
    // false and the reference is dropped at once.
    bool InsertExtraDataSorted(NiExtraData* item);
    bool RemoveExtraDataNamed(const char* name);
    bool RemoveExtraDataAtIndex(uint32_t index);
    void RemoveExtraDataAt(uint32_t index);
    void RemoveAllExtraData();
    // False for 0 and for fewer slots than the items in use.
    bool ReserveExtraData(uint32_t capacity);
    uint32_t GetExtraDataCount() const { return m_uiExtraCount; }
    uint32_t GetExtraDataCapacity() const { return m_uiExtraCapacity; }
    NiExtraData* GetExtraDataAt(uint32_t index) const
    {
        return index < m_uiExtraCount ? m_pspExtra[index].Get() : nullptr;
    }

    // --- Controllers
    NiTimeController* GetControllers() const { return m_spControllers; }
    void SetFirstController(NiTimeController* controller) { m_spControllers = controller; }
    // A controller already in the chain changes nothing.
    void PrependController(NiTimeController* controller);
    void UnlinkController(NiTimeController* controller);
    NiTimeController* FindControllerOfKind(const NiTypeRecord* record) const;

protected:
    // Every derived class's MakeCopy runs this on its new copy.
    void CopyIntoClone(NiObjectNET* copy, CloningContext& context);

private:
    void TakeOldChain(NiStream& stream);

    char* m_pcName = nullptr;
    NiPointer<NiTimeController> m_spControllers;
    NiPointer<NiExtraData>* m_pspExtra = nullptr;
    uint32_t m_uiExtraCount = 0;
    uint32_t m_uiExtraCapacity = 0;
    // An old file's first chained item, unreferenced until the chain is
    // taken apart after linking.
    NiExtraData* m_pkOldFirstExtra = nullptr;
};
