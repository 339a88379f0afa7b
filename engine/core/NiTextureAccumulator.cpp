// The texture table: keys, record blocks, insertion next to records of the
// same key, and the drain that draws bucket by bucket.
#include "NiTextureAccumulator.h"

#include "NiCamera.h"
#include "NiGeometry.h"
#include "NiModules.h"
#include "NiRenderer.h"
#include "NiTexture.h"
#include "NiTexturingProperty.h"

// Collects the geometry of a pass and draws what needs no sorting grouped by base texture.
// RegisterObjectArray sends each geometry either to the base class for sorting or through KeyOf
// and Insert into a hash table. There a bucket chains one record per key, and further records of
// that key hang off the first. FinishAccumulating empties the table through NextGeometry, which
// returns records to the free list, and then lets the base class finish.
const NiTypeRecord NiTextureAccumulator::ms_RTTI("NiTextureAccumulator", &NiAlphaAccumulator::ms_RTTI);

namespace {
NiMainModuleGuard s_kTextureAccumulatorGuard;
}

NiTextureAccumulator::~NiTextureAccumulator() = default;

NiObject* NiTextureAccumulator::MakeCopy(CloningContext& context)
{
    NiTextureAccumulator* copy = new NiTextureAccumulator;
    CopyFlagsInto(copy, context);
    return copy;
}

uint32_t NiTextureAccumulator::KeyOf(NiGeometry* geometry)
{
    const NiProperty* property = geometry->GetPropertyState()->GetProperty(NiProperty::TEXTURING);
    const NiTexturingProperty* texturing = static_cast<const NiTexturingProperty*>(
        NiObject::CastIfKindOf(&NiTexturingProperty::ms_RTTI, property));
    if (!texturing)
        return 0;
    const NiTexturingProperty::Map* base = texturing->GetBaseMap();
    // The texture's serial, not its address: the draw order, and so what a
    // frame looks like where draws overlap, is the same from run to run.
    return base && base->GetTexture() ? base->GetTexture()->GetSerial() : 0;
}

NiTextureAccumulator::Record* NiTextureAccumulator::TakeFreeRecord()
{
    if (!m_pkFreeRecords) {
        const uint32_t size = m_uiNextBlockSize;
        m_kBlocks.push_back(std::make_unique<Record[]>(size));
        Record* block = m_kBlocks.back().get();
        for (uint32_t i = 0; i < size; ++i)
            block[i].m_pkNext = i + 1 < size ? &block[i + 1] : nullptr;
        m_pkFreeRecords = block;
        // Blocks hold 128, 256, 512 records and so on. Earlier blocks stay where they are, so
        // record pointers in the table remain valid as the pool grows.
        m_uiNextBlockSize = size * 2;
    }
    Record* record = m_pkFreeRecords;
    m_pkFreeRecords = record->m_pkNext;
    return record;
}

void NiTextureAccumulator::Insert(NiGeometry* geometry, uint32_t key)
{
    Record* record = TakeFreeRecord();
    record->m_pkGeometry = geometry;
    record->m_uiKey = key;
    record->m_pkNext = nullptr;
    record->m_pkNextSameKey = nullptr;
    Record*& head = m_apkBuckets[key % m_uiBucketCount];
    for (Record* other = head; other; other = other->m_pkNext) {
        if (other->m_uiKey == key) {
            // Straight after the key's first record: the first registered
            // draws first, the others from the latest back.
            record->m_pkNextSameKey = other->m_pkNextSameKey;
            // Registering A, B and C with one key gives the chain A, C, B, which is also their
            // drawing order.
            other->m_pkNextSameKey = record;
            return;
        }
    }
    record->m_pkNext = head;
    head = record;
}

bool NiTextureAccumulator::RegisterObjectArray(NiGeometry* geometry)
{
    if (!DrawsAtOnce(geometry))
        return NiBackToFrontAccumulator::RegisterObjectArray(geometry);
    Insert(geometry, KeyOf(geometry));
    // NextGeometry searches upward from this position, so a record put into a bucket already
    // passed would be missed without the reset.
    m_uiDrawPosition = 0;
    return true;
}

NiGeometry* NiTextureAccumulator::NextGeometry()
{
    while (m_uiDrawPosition < m_uiBucketCount && !m_apkBuckets[m_uiDrawPosition])
        ++m_uiDrawPosition;
    if (m_uiDrawPosition >= m_uiBucketCount) {
        m_uiDrawPosition = 0;
        return nullptr;
    }
    Record*& head = m_apkBuckets[m_uiDrawPosition];
    Record* record = head;
    if (Record* same = record->m_pkNextSameKey) {
        // Only a key's first record carries the link to the bucket's next key. The record taking
        // its place must inherit that link, or the other keys in the bucket would be lost.
        same->m_pkNext = record->m_pkNext;
        head = same;
    } else {
        head = record->m_pkNext;
    }
    NiGeometry* geometry = record->m_pkGeometry;
    record->m_pkGeometry = nullptr;
    record->m_pkNext = m_pkFreeRecords;
    m_pkFreeRecords = record;
    return geometry;
}

void NiTextureAccumulator::FinishAccumulating()
{
    if (!m_pkCamera)
        return;
    NiRenderer* renderer = m_pkCamera->GetRenderer();
    // The table is emptied even without a renderer, so the records go back to the free list and do
    // not turn up in the next pass.
    while (NiGeometry* geometry = NextGeometry()) {
        if (renderer)
            geometry->RenderImmediate(renderer);
    }
    NiBackToFrontAccumulator::FinishAccumulating();
}
