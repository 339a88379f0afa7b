// The UV controller: scrolls and tiles one texture-coordinate set of a
// geometry by rewriting the coordinates in place just before it is drawn,
// from the offset and tiling tracks of its own UV data.
#pragma once

#include "NiKeyData.h"
#include "NiTimeController.h"

class NiUVController : public NiTimeController {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static NiObject* StreamCreate() { return new NiUVController; }

    NiObject* MakeCopy(CloningContext& context) override;
    // Texture set, UV data link.
    void LoadFromStream(NiStream& stream) override;
    // Keeps the key times read with the timing.
    void LinkAfterLoad(NiStream& stream) override;
    bool RegisterForSave(NiStream& stream) override;
    void SaveToStream(NiStream& stream) override;
    bool IsEquivalent(const NiObject* other) const override;
    void AddDebugStrings(NiDebugStrings& lines) const override;

    // Marks the coordinates for a rewrite at the next draw.
    void Update(float time) override;
    // The coordinates of a newly attached geometry count as untransformed.
    void AttachToTarget(NiObjectNET* target) override;
    bool ChangesTargetGeometry() const override { return true; }
    // Rewrites the coordinates when an update asked for it. A tiling (new or
    // last applied) of 0 or not finite, or an offset not finite, skips the
    // rewrite and keeps the last-applied values: the coordinates could not
    // be brought back.
    void OnPreDisplay() override;
    bool TargetIsRequiredType() const override;

    // Shares the data; resets the key indices and the key times.
    void SetUVData(NiUVData* data);
    NiUVData* GetUVData() const { return m_spData; }
    // The key times from the first and last keys of the tracks.
    void ComputeKeyTimes();
    uint16_t GetTextureSet() const { return m_usTextureSet; }
    void SetTextureSet(uint16_t set) { m_usTextureSet = set; }
    bool IsPending() const { return m_bPending; }

private:
    uint32_t m_auiLastIdx[4] = {0, 0, 0, 0};
    uint16_t m_usTextureSet = 0;
    NiPointer<NiUVData> m_spData;
    bool m_bPending = false;
};
