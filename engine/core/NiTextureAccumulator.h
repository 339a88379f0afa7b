// The accumulator that groups geometry drawn at once by its base texture:
// opaque geometry goes into a hash table keyed by the texture and is drawn
// bucket by bucket when the pass finishes; blended geometry is sorted back
// to front and drawn after it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "NiBackToFrontAccumulator.h"

class NiTextureAccumulator : public NiAlphaAccumulator {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    static constexpr uint32_t BUCKETS = 53;
    static constexpr uint32_t FIRST_BLOCK_SIZE = 128;

    NiTextureAccumulator() = default;
    // Frees every record block.
    ~NiTextureAccumulator() override;

    NiObject* MakeCopy(CloningContext& context) override;
    // Nothing outside a pass; else the table drains in its order, then the
    // blended geometry draws farthest first.
    void FinishAccumulating() override;
    // Always true: geometry that would draw at once joins the table, the
    // rest the list for sorting.
    bool RegisterObjectArray(NiGeometry* geometry) override;
    // The next geometry in drawing order, taken out of the table; null
    // once the table is empty.
    NiGeometry* NextGeometry();

    // The serial of the base map's texture; 0 without a base map.
    static uint32_t KeyOf(NiGeometry* geometry);

    uint32_t GetNextBlockSize() const { return m_uiNextBlockSize; }
    uint32_t GetBlockCount() const { return static_cast<uint32_t>(m_kBlocks.size()); }

private:
    struct Record {
        NiGeometry* m_pkGeometry;
        uint32_t m_uiKey;
        // The bucket's next key; the next record of the same key.
        Record* m_pkNext;
        Record* m_pkNextSameKey;
    };

    Record* TakeFreeRecord();
    void Insert(NiGeometry* geometry, uint32_t key);

    Record* m_apkBuckets[BUCKETS] = {};
    uint32_t m_uiBucketCount = BUCKETS;
    // Records come from blocks that double in size and are reused between
    // passes, so a steady scene allocates nothing per frame.
    uint32_t m_uiNextBlockSize = FIRST_BLOCK_SIZE;
    Record* m_pkFreeRecords = nullptr;
    std::vector<std::unique_ptr<Record[]>> m_kBlocks;
    uint32_t m_uiDrawPosition = 0;
};
