// A controller sequence: a named animation of interpolators, each tagged by
// name with the object, property and controller it drives, with its own
// timing, fades and morph-key mapping; bound to a manager's subtree through
// blend interpolators.
#pragma once

#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "NiBlendInterpolator.h"
#include "NiInterpController.h"
#include "NiTextKeyExtraData.h"

class NiAVObject;
class NiControllerManager;

class NiControllerSequence : public NiObject {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiControllerSequence; }

    // Versions whose records differ: the old item form before the first,
    // the extra byte after the end key time before the second, the dropped
    // link and two bytes per item up to the third, texts in the ID tags
    // before the fourth.
    static constexpr uint32_t VERSION_ID_TAGS = NiPackVersion(10, 1, 0, 104);
    static constexpr uint32_t VERSION_NO_END_BYTE = NiPackVersion(10, 1, 0, 107);
    static constexpr uint32_t VERSION_LAST_ITEM_EXTRA = NiPackVersion(10, 1, 0, 110);
    static constexpr uint32_t VERSION_PALETTE_OFFSETS = NiPackVersion(10, 1, 0, 113);
    // Bytes of palette made per item when older files give texts.
    static constexpr uint32_t OLD_PALETTE_BYTES_PER_ITEM = 320;
    static constexpr uint32_t OLD_GROW_STEP = 12;

    enum SequenceState : uint32_t {
        SEQ_INACTIVE = 0,
        SEQ_PLAYING = 1,
        SEQ_FADING_IN = 2,
        SEQ_FADING_OUT = 3,
        SEQ_LEAVING = 4,
        SEQ_ENTERING = 5,
        SEQ_MORPH_START = 6,
    };

    struct InterpItem {
        NiPointer<NiInterpolator> m_spInterpolator;
        NiPointer<NiInterpController> m_spController;
        NiBlendInterpolator* m_pkBlendInterp = nullptr;  // held by the controller
        uint8_t m_ucBlendIdx = NiBlendInterpolator::INVALID_INDEX;
    };

    // Five offsets into the palette's texts; -1 is absent.
    struct IdTag {
        NiPointer<NiStringPalette> m_spPalette;
        int32_t m_iObjectName = -1;
        int32_t m_iPropertyType = -1;
        int32_t m_iCtlrType = -1;
        int32_t m_iCtlrId = -1;
        int32_t m_iInterpId = -1;

        // Null for an absent offset.
        const char* Text(int32_t offset) const
        {
            return offset < 0 || !m_spPalette ? nullptr : m_spPalette->GetText(static_cast<uint32_t>(offset));
        }
        const char* ObjectName() const { return Text(m_iObjectName); }
        const char* PropertyType() const { return Text(m_iPropertyType); }
        const char* CtlrType() const { return Text(m_iCtlrType); }
        const char* CtlrId() const { return Text(m_iCtlrId); }
        const char* InterpId() const { return Text(m_iInterpId); }
    };

    NiControllerSequence();
    ~NiControllerSequence() override;
    NiControllerSequence(const NiControllerSequence&) = delete;
    NiControllerSequence& operator=(const NiControllerSequence&) = delete;

    // --- Stream, clone, equivalence (NiControllerSequenceStream.cpp)
    NiObject* MakeCopy(CloningContext& context) override;
    void LoadFromStream(NiStream& stream) override;
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void FixUpClone(CloningContext& context) override;
    // Converts an older file's items once every link is in place.
    void AfterLinkFixUps(NiStream& stream) override;
    // The older files' items as ID-tagged items; runs once, whoever asks
    // first (the sequence's own fix-up or its manager's binding).
    void ConvertOldItems();

    // --- Items (NiControllerSequence.cpp)
    void AssignName(const char* name);
    const char* GetName() const { return m_pcName; }
    void SetAccumRootName(const char* name);
    const char* GetAccumRootName() const { return m_pcAccumRootName; }
    // The index taken; -1 when the arrays are full and cannot grow.
    int32_t AddItem(NiInterpolator* interpolator, const IdTag& tag);
    // False when the grow step is 0.
    bool GrowItems();
    // One item per interpolator of the controller, tagged with the name's
    // lines (object, "PROP" marker, property type). False when an item
    // cannot be added.
    bool AddItemsFromController(const char* name, NiInterpController* controller);

    // --- Binding (NiControllerSequenceBind.cpp)
    // Binds the items to the controllers under the manager's target; always
    // true. Items that find nothing stay unbound.
    bool BindToScene(NiAVObject* root);

    // --- Playback (NiControllerSequence.cpp)
    void Update(float time, bool updateInterpolators);
    // False when inactive.
    bool Deactivate(float fadeTime, bool asTransition);
    float ComputeScaledTime(float time, bool remember);
    // This sequence's key time matching the other's position at the time,
    // through both sequences' "morph:" text keys. Without such keys in
    // either, or over a segment of zero length, the begin key time.
    float MapMorphTime(NiControllerSequence* other, float time);
    void SetBlendWeights(float weight, float easeFactor, float keyTime);
    void RemoveFromBlends();

    // --- Fields
    uint32_t GetItemCount() const { return m_uiArraySize; }
    const InterpItem& GetItemAt(uint32_t index) const { return m_pkItems[index]; }
    const IdTag& GetIdTagAt(uint32_t index) const { return m_pkIdTags[index]; }
    uint32_t GetGrowStep() const { return m_uiArrayGrowBy; }
    void SetGrowStep(uint32_t step) { m_uiArrayGrowBy = step; }
    uint32_t GetState() const { return m_eState; }
    float GetWeight() const { return m_fSeqWeight; }
    void SetWeight(float weight) { m_fSeqWeight = weight; }
    NiTextKeyExtraData* GetTextKeys() const { return m_spTextKeys; }
    void SetTextKeys(NiTextKeyExtraData* keys) { m_spTextKeys = keys; }
    uint32_t GetCycleType() const { return m_uiCycleType; }
    void SetCycleType(uint32_t type) { m_uiCycleType = type; }
    float GetFrequency() const { return m_fFrequency; }
    void SetFrequency(float frequency) { m_fFrequency = frequency; }
    float GetPhase() const { return m_fPhase; }
    void SetPhase(float phase) { m_fPhase = phase; }
    float GetBeginKeyTime() const { return m_fBeginKeyTime; }
    float GetEndKeyTime() const { return m_fEndKeyTime; }
    void SetKeyTimes(float begin, float end)
    {
        m_fBeginKeyTime = begin;
        m_fEndKeyTime = end;
    }
    float GetLastTime() const { return m_fLastTime; }
    float GetWeightedLastTime() const { return m_fWeightedLastTime; }
    float GetLastScaledTime() const { return m_fLastScaledTime; }
    float GetOffset() const { return m_fOffset; }
    float GetStartTime() const { return m_fStartTime; }
    float GetEndTime() const { return m_fEndTime; }
    NiControllerManager* GetManager() const { return m_pkOwner; }
    // Only the owning manager sets itself (and clears itself when it goes).
    void SetManager(NiControllerManager* manager) { m_pkOwner = manager; }
    NiControllerSequence* GetPartner() const { return m_pkPartner; }
    NiAVObject* GetAccumRoot() const { return m_pkAccumRoot; }
    NiStringPalette* GetStringPalette() const { return m_spStringPalette; }
    void SetStringPalette(NiStringPalette* palette) { m_spStringPalette = palette; }

private:
    static constexpr float UNSET = -FLT_MAX;

    // Starting a sequence is not this system's: tests and benchmarks arm
    // states and add entries through this seam.
    friend class NiControllerSequenceTestSeam;

    // An older file's items before conversion: names and controllers.
    struct OldItems {
        std::vector<std::string> m_kNames;
        std::vector<NiPointer<NiTimeController>> m_kControllers;
    };

    void AllocateItems(uint32_t count);
    void ReadOldRecord(NiStream& stream);
    void ReadTextTag(NiStream& stream, IdTag& tag);
    bool TagOffsetsFit(const IdTag& tag) const;
    void SortItemsByBlend();
    bool BindTransformTargets(NiAVObject* root, class NiAVObjectPalette* palette);

    char* m_pcName = nullptr;
    uint32_t m_uiArraySize = 0;
    uint32_t m_uiArrayGrowBy = 0;
    std::unique_ptr<InterpItem[]> m_pkItems;
    std::unique_ptr<IdTag[]> m_pkIdTags;
    float m_fSeqWeight = 1.0f;
    NiPointer<NiTextKeyExtraData> m_spTextKeys;
    uint32_t m_uiCycleType = 0;
    float m_fFrequency = 1.0f;
    float m_fPhase = 0.0f;
    float m_fBeginKeyTime = FLT_MAX;
    float m_fEndKeyTime = -FLT_MAX;
    float m_fLastTime = UNSET;
    float m_fWeightedLastTime = UNSET;
    float m_fLastScaledTime = UNSET;
    NiControllerManager* m_pkOwner = nullptr;  // not counted
    uint32_t m_eState = SEQ_INACTIVE;
    float m_fOffset = UNSET;
    float m_fStartTime = UNSET;
    float m_fEndTime = UNSET;
    float m_fDestFrame = UNSET;
    NiControllerSequence* m_pkPartner = nullptr;  // not counted
    char* m_pcAccumRootName = nullptr;
    NiAVObject* m_pkAccumRoot = nullptr;  // not counted
    NiPointer<NiStringPalette> m_spStringPalette;
    // Between loading and conversion (older files only).
    std::unique_ptr<OldItems> m_pkOldItems;
    uint32_t m_uiLoadedOldItems = 0;
};
