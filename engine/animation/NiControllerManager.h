// The controller manager: the time controller on a subtree's root that owns
// the subtree's controller sequences, finds them by name, keeps the object
// palette they bind through, and steps every sequence on each update.
#pragma once

#include <cstdint>
#include <vector>

#include "NiAVObjectPalette.h"
#include "NiControllerSequence.h"
#include "NiKeyedMap.h"
#include "NiTimeController.h"
#include "PointerArrays.h"

class NiControllerManager : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiControllerManager; }

    // The object palette link from here on.
    static constexpr uint32_t VERSION_PALETTE_LINK = NiPackVersion(10, 1, 0, 104);

    NiControllerManager();
    // Sequences it owns forget it: they may outlive it.
    ~NiControllerManager() override;
    NiControllerManager(const NiControllerManager&) = delete;
    NiControllerManager& operator=(const NiControllerManager&) = delete;

    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void FixUpClone(CloningContext& context) override;
    // Binds every sequence to the target once the whole file is linked.
    void AfterLinkFixUps(NiStream& stream) override;

    void Activate(float) override {}
    void Deactivate() override {}
    // Steps every sequence while the active bit is set; each sequence keeps
    // its own time base.
    void Update(float time) override;
    // The target comes from the file (or the clone).
    void AttachToTarget(NiObjectNET*) override {}
    bool TargetIsRequiredType() const override;

    uint32_t GetSequenceCount() const { return m_kSequences.GetSize(); }
    NiControllerSequence* GetSequenceAt(uint32_t index) const { return m_kSequences.GetAt(index); }
    // Null when no sequence has the name.
    NiControllerSequence* GetSequenceByName(const char* name) const;
    bool GetCumulative() const { return m_bCumulative; }
    void SetCumulative(bool cumulative) { m_bCumulative = cumulative; }
    NiAVObjectPalette* GetObjectPalette() const { return m_spObjectPalette; }
    void SetObjectPalette(NiAVObjectPalette* palette) { m_spObjectPalette = palette; }
    uint32_t GetCarriedCount() const { return static_cast<uint32_t>(m_kCarried.size()); }

    // Takes a sequence no other manager owns: this manager becomes its
    // owner, an unnamed accumulation root becomes the target's name, and
    // the name map gets it. False (and nothing changed) for an owned one.
    bool AdoptSequence(NiControllerSequence* sequence);

private:
    PointerArray<NiControllerSequence> m_kSequences{0, 1};
    NiStringKeyedMap<uint32_t> m_kIndexMap{NI_MAP_BUCKETS, true};
    bool m_bCumulative = false;
    std::vector<NiPointer<NiObject>> m_kCarried;
    NiPointer<NiAVObjectPalette> m_spObjectPalette;
    uint32_t m_uiLoadedSequences = 0;  // between load and link
};
