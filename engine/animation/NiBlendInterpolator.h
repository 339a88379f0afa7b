// The blend interpolator base: a table of weighted, prioritised entries over
// other interpolators, the normalisation of their weights, and the shared
// stream record and clone steps of the seven blend classes.
#pragma once

#include <memory>

#include "NiInterpolator.h"

class NiBlendInterpolator : public NiInterpolator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    enum : uint8_t {
        MANAGER_CONTROLLED = 0x01,
        ONLY_USE_HIGHEST_WEIGHT = 0x02,
        WEIGHTS_CHANGED = 0x04,
    };
    // 255 means no entry, so a table holds at most 254.
    static constexpr uint8_t INVALID_INDEX = 255;
    static constexpr uint8_t MAX_ENTRIES = 254;
    static uint8_t ms_ucArrayGrowBy;

    struct BlendEntry {
        NiPointer<NiInterpolator> m_spInterpolator;  // null marks a free entry
        float m_fWeight = 0.0f;
        float m_fNormalizedWeight = 0.0f;
        int8_t m_cPriority = 0;
        float m_fEaseFactor = 0.0f;
        float m_fUpdateTime = NI_INVALID_FLOAT;

        void Clear() { *this = BlendEntry(); }
    };

    ~NiBlendInterpolator() override;

    // --- Stream record, copies and equivalence (NiBlendInterpolator.cpp)
    void LoadFromStream(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;
    void FixUpClone(CloningContext& context) override;

    void CollapseConstantTracks() override;
    void AddRangeEndKeys(float start, float end) override;

    // --- Entries (NiBlendInterpolator.cpp)
    // The index of the entry taken; INVALID_INDEX when the table is full and
    // cannot grow, or for a null interpolator (a free entry would be counted
    // as occupied). Owners ask AcceptsInterpolator first.
    virtual uint8_t AddEntry(NiInterpolator* interpolator, float weight, int8_t priority, float easeFactor);
    // The interpolator the entry held; null (and nothing changed) for an
    // index outside the table or a free entry.
    virtual NiPointer<NiInterpolator> RemoveEntry(uint8_t index);
    virtual bool AcceptsInterpolator(const NiInterpolator* interpolator) const = 0;
    // Adds ms_ucArrayGrowBy free entries, never past MAX_ENTRIES; false when
    // nothing could be added.
    virtual bool GrowEntries();

    // Per-update setters of the controller sequences; indices outside the
    // table are ignored. The single entry keeps its weights (it takes all
    // the weight) and its time goes to the single time. Inline: sequences
    // call them for every item on every update.
    void SetWeight(uint8_t index, float weight)
    {
        if (index >= m_ucArraySize || (m_ucInterpCount == 1 && index == m_ucSingleIdx))
            return;
        BlendEntry& entry = m_pkInterpArray[index];
        if (entry.m_fWeight != weight) {
            entry.m_fWeight = weight;
            MarkWeightsChanged();
        }
    }
    void SetEaseFactor(uint8_t index, float easeFactor)
    {
        if (index >= m_ucArraySize || (m_ucInterpCount == 1 && index == m_ucSingleIdx))
            return;
        BlendEntry& entry = m_pkInterpArray[index];
        if (entry.m_fEaseFactor != easeFactor) {
            entry.m_fEaseFactor = easeFactor;
            MarkWeightsChanged();
        }
    }
    void SetTime(uint8_t index, float time)
    {
        if (index >= m_ucArraySize)
            return;
        if (m_ucInterpCount == 1 && index == m_ucSingleIdx)
            m_fSingleTime = time;
        else
            m_pkInterpArray[index].m_fUpdateTime = time;
    }
    void ComputeNormalizedWeights();
    uint8_t HighestWeightIndex() const;

    bool GetManagerControlled() const { return (m_ucFlags & MANAGER_CONTROLLED) != 0; }
    void SetManagerControlled(bool on)
    {
        m_ucFlags = on ? (m_ucFlags | MANAGER_CONTROLLED) : (m_ucFlags & ~MANAGER_CONTROLLED);
    }
    // Unique per blend interpolator and rising in creation order: a key for
    // orderings that must not depend on where objects happen to live.
    uint64_t GetCreationSerial() const { return m_uiCreationSerial; }
    bool GetOnlyUseHighestWeight() const { return (m_ucFlags & ONLY_USE_HIGHEST_WEIGHT) != 0; }
    void SetOnlyUseHighestWeight(bool only);
    float GetWeightThreshold() const { return m_fWeightThreshold; }
    void SetWeightThreshold(float threshold);
    uint8_t GetArraySize() const { return m_ucArraySize; }
    uint8_t GetInterpCount() const { return m_ucInterpCount; }
    uint8_t GetSingleIdx() const { return m_ucSingleIdx; }
    int8_t GetHighPriority() const { return m_cHighPriority; }
    int8_t GetNextHighPriority() const { return m_cNextHighPriority; }
    NiInterpolator* GetSingleInterpolator() const { return m_pkSingleInterpolator; }
    float GetSingleTime() const { return m_fSingleTime; }
    // Null for an index outside the table.
    const BlendEntry* GetEntry(uint8_t index) const
    {
        return index < m_ucArraySize ? &m_pkInterpArray[index] : nullptr;
    }

protected:
    NiBlendInterpolator();
    NiBlendInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize);

    void MarkWeightsChanged();
    // The time an entry is evaluated at: the request's, or the entry's own
    // (the single time for the single entry) when manager-controlled.
    float EntryTime(const BlendEntry& entry, float time) const
    {
        return GetManagerControlled() ? entry.m_fUpdateTime : time;
    }
    float SingleTime(float time) const { return GetManagerControlled() ? m_fSingleTime : time; }
    // True when an entry takes part in a blend.
    static bool Contributes(const BlendEntry& entry)
    {
        return entry.m_spInterpolator && entry.m_fNormalizedWeight > 0.0f;
    }
    // Copies the base part into an object made by the stream constructor.
    void CopyBlendInto(NiBlendInterpolator* copy, CloningContext& context);

    uint8_t m_ucFlags = 0;
    uint8_t m_ucArraySize = 0;
    uint8_t m_ucInterpCount = 0;
    uint8_t m_ucSingleIdx = INVALID_INDEX;
    int8_t m_cHighPriority = INT8_MIN;
    int8_t m_cNextHighPriority = INT8_MIN;
    std::unique_ptr<BlendEntry[]> m_pkInterpArray;
    NiInterpolator* m_pkSingleInterpolator = nullptr;  // not counted
    float m_fWeightThreshold = 0.0f;
    float m_fSingleTime = NI_INVALID_FLOAT;
    float m_fHighSumOfWeights = NI_INVALID_FLOAT;
    float m_fNextHighSumOfWeights = NI_INVALID_FLOAT;
    float m_fHighEaseSpinner = NI_INVALID_FLOAT;

private:
    static uint64_t NextCreationSerial();

    uint64_t m_uiCreationSerial;

    void RaisePriorities(int8_t priority);
    void RecomputePriorities();
    void ComputeTwoEntryWeights();
    // The count, single index, single interpolator and single time as the
    // occupied entries make them.
    void RecountEntries();
    void LoadOlderRecord(NiStream& stream);
};
