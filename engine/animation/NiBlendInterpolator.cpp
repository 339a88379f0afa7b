// The blend interpolator base: entries, priorities, weight normalisation,
// the stream record (present and older orders), cloning and equivalence.
#include "NiBlendInterpolator.h"

#include <atomic>
#include <unordered_set>
#include <vector>

#include "CloningContext.h"
#include "NiAnimationModule.h"
#include "NiStream.h"

namespace {
NiAnimationModuleGuard s_kBlendInterpolatorGuard;

// 10.1.0.108 single link and time; 10.1.0.110 one-byte sizes, counts and
// priorities; 10.1.0.112 the present order, nothing after the threshold
// when manager-controlled.
constexpr uint32_t kSingleLinkVersion = NiPackVersion(10, 1, 0, 108);
constexpr uint32_t kNarrowFieldsVersion = NiPackVersion(10, 1, 0, 110);
constexpr uint32_t kPresentOrderVersion = NiPackVersion(10, 1, 0, 112);

// Older files hold priorities in 4 bytes; 0x80000000 is the lowest.
int8_t WidePriority(uint32_t word)
{
    // The lowest priority needs its own case because its low byte is 0 and would otherwise turn
    // into priority 0. Other words keep their low byte as a signed value, so 0xFFFFFFFF becomes
    // -1.
    return word == 0x80000000u ? INT8_MIN : static_cast<int8_t>(word & 0xFF);
}

int8_t ReadPriority(NiStream& stream)
{
    // The width read has to match the file version exactly, or every field after this one would be
    // read from the wrong place.
    if (stream.GetFileVersion() < kNarrowFieldsVersion)
        return WidePriority(stream.ReadUInt32());
    return static_cast<int8_t>(stream.ReadUInt8());
}

// A size, count or index: two bytes keeping the low one in older files.
uint8_t ReadSmall(NiStream& stream)
{
    // Both bytes must be consumed even though one is kept: 0x0102 yields 2.
    if (stream.GetFileVersion() < kNarrowFieldsVersion)
        return static_cast<uint8_t>(stream.ReadUInt16() & 0xFF);
    return stream.ReadUInt8();
}
}  // namespace

const NiTypeRecord NiBlendInterpolator::ms_RTTI("NiBlendInterpolator", &NiInterpolator::ms_RTTI);
// Number of slots GrowEntries adds when AddEntry finds none free. Zero turns growth off, so arrays
// then keep the size they have.
uint8_t NiBlendInterpolator::ms_ucArrayGrowBy = 2;

uint64_t NiBlendInterpolator::NextCreationSerial()
{
    // The atomic counter gives each object a distinct number even when blends are created on
    // several threads. Relaxed order is enough because no other data is published through it.
    static std::atomic<uint64_t> s_uiNext{1};
    return s_uiNext.fetch_add(1, std::memory_order_relaxed);
}

NiBlendInterpolator::NiBlendInterpolator() : m_uiCreationSerial(NextCreationSerial()) {}

// An array size above MAX_ENTRIES is cut to it rather than refused. With size 0 no array is
// allocated, and the first AddEntry has to grow one.
NiBlendInterpolator::NiBlendInterpolator(bool managerControlled, float weightThreshold, uint8_t arraySize)
    : m_ucFlags(managerControlled ? MANAGER_CONTROLLED : 0),
      m_ucArraySize(arraySize > MAX_ENTRIES ? MAX_ENTRIES : arraySize),
      m_fWeightThreshold(weightThreshold),
      m_uiCreationSerial(NextCreationSerial())
{
    if (m_ucArraySize != 0)
        m_pkInterpArray = std::make_unique<BlendEntry[]>(m_ucArraySize);
}

NiBlendInterpolator::~NiBlendInterpolator() = default;

// --- Entries
void NiBlendInterpolator::MarkWeightsChanged()
{
    // Everything derived from the weights is dropped together: the flag makes the next
    // ComputeNormalizedWeights run, and the invalid sums make it add them up again. Any change to
    // an entry's weight, ease factor or priority, or to the set of entries, has to end here, or
    // old normalised weights stay in use.
    m_ucFlags |= WEIGHTS_CHANGED;
    m_fHighSumOfWeights = NI_INVALID_FLOAT;
    m_fNextHighSumOfWeights = NI_INVALID_FLOAT;
    m_fHighEaseSpinner = NI_INVALID_FLOAT;
}

// Keeps the two highest distinct priorities seen so far. Adding 5, 3 and 7 in turn gives 5 with no
// second, then 5 and 3, then 7 and 5. A repeat of the highest leaves both alone, so the second is
// always a lower level and not a duplicate. It can only raise the pair; lowering needs
// RecomputePriorities.
void NiBlendInterpolator::RaisePriorities(int8_t priority)
{
    if (priority <= m_cNextHighPriority)
        return;
    if (priority > m_cHighPriority) {
        m_cNextHighPriority = m_cHighPriority;
        m_cHighPriority = priority;
    } else if (priority != m_cHighPriority) {
        m_cNextHighPriority = priority;
    }
}

// Starts again from the lowest value and feeds in each occupied slot, the only way to learn which
// level comes next once a holder of one of the two has gone.
void NiBlendInterpolator::RecomputePriorities()
{
    m_cHighPriority = INT8_MIN;
    m_cNextHighPriority = INT8_MIN;
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        if (m_pkInterpArray[i].m_spInterpolator)
            RaisePriorities(m_pkInterpArray[i].m_cPriority);
    }
}

// Takes the first free slot, growing the array only when there is none, and returns its index,
// which stays the entry's handle until it is removed. Returns INVALID_INDEX for a null
// interpolator or when the array cannot grow; nothing has been changed in either case.
uint8_t NiBlendInterpolator::AddEntry(NiInterpolator* interpolator, float weight, int8_t priority, float easeFactor)
{
    if (!interpolator)
        return INVALID_INDEX;
    uint8_t index = 0;
    while (index < m_ucArraySize && m_pkInterpArray[index].m_spInterpolator)
        ++index;
    // The old size is also the index of the first new slot after growth, so index needs no further
    // search.
    if (index == m_ucArraySize) {
        if (!GrowEntries())
            return INVALID_INDEX;
    }
    BlendEntry& entry = m_pkInterpArray[index];
    entry.m_spInterpolator = interpolator;
    entry.m_fWeight = weight;
    entry.m_cPriority = priority;
    entry.m_fEaseFactor = easeFactor;
    RaisePriorities(priority);

    // With exactly one entry its index and pointer are cached so that it can be reached without a
    // scan. A second entry ends that, and the cached time goes too, as it described the lone
    // interpolator.
    if (++m_ucInterpCount == 1) {
        m_ucSingleIdx = index;
        m_pkSingleInterpolator = interpolator;
    } else {
        m_ucSingleIdx = INVALID_INDEX;
        m_pkSingleInterpolator = nullptr;
        m_fSingleTime = NI_INVALID_FLOAT;
    }
    MarkWeightsChanged();
    return index;
}

// Empties the slot without moving the others, so the indices held for other entries stay valid.
// The interpolator is handed back to the caller, or null when the index is out of range or the
// slot already empty.
NiPointer<NiInterpolator> NiBlendInterpolator::RemoveEntry(uint8_t index)
{
    if (index >= m_ucArraySize || !m_pkInterpArray[index].m_spInterpolator)
        return nullptr;
    BlendEntry& entry = m_pkInterpArray[index];
    // This reference must be taken before Clear, since the entry's own may be the last one and the
    // interpolator would be destroyed with it.
    NiPointer<NiInterpolator> removed = entry.m_spInterpolator;
    const int8_t priority = entry.m_cPriority;
    entry.Clear();
    // Only the loss of an entry at one of the two tracked levels can change them. Clear has
    // already run, so the recount does not see the removed entry.
    if (priority == m_cHighPriority || priority == m_cNextHighPriority)
        RecomputePriorities();

    --m_ucInterpCount;
    if (m_ucInterpCount == 1) {
        uint8_t remaining = INVALID_INDEX;
        // In an array of two the survivor has to be the other slot; larger arrays are searched.
        if (m_ucArraySize == 2) {
            remaining = index == 0 ? 1 : 0;
        } else {
            for (uint8_t i = 0; i < m_ucArraySize; ++i) {
                if (m_pkInterpArray[i].m_spInterpolator)
                    remaining = i;
            }
        }
        m_ucSingleIdx = remaining;
        m_pkSingleInterpolator = m_pkInterpArray[remaining].m_spInterpolator;
        // The survivor's own update time becomes the single time, so the lone entry carries on
        // from its last update.
        m_fSingleTime = m_pkInterpArray[remaining].m_fUpdateTime;
    } else if (m_ucInterpCount == 0) {
        m_ucSingleIdx = INVALID_INDEX;
        m_pkSingleInterpolator = nullptr;
        m_fSingleTime = NI_INVALID_FLOAT;
    }
    MarkWeightsChanged();
    return removed;
}

// Moves the entries into a larger array at the same indices and leaves the new slots at the end
// empty. Any pointer or reference to an entry taken before the call is invalid afterwards. Returns
// false, with nothing changed, when growth is off or the array is full.
bool NiBlendInterpolator::GrowEntries()
{
    if (ms_ucArrayGrowBy == 0 || m_ucArraySize >= MAX_ENTRIES)
        return false;
    // The sum of two bytes can exceed 255, so it is formed in 32 bits and capped before it is
    // narrowed again. The last growth step may therefore add fewer slots than asked.
    const uint32_t wanted = static_cast<uint32_t>(m_ucArraySize) + ms_ucArrayGrowBy;
    const uint8_t size = static_cast<uint8_t>(wanted > MAX_ENTRIES ? MAX_ENTRIES : wanted);
    auto grown = std::make_unique<BlendEntry[]>(size);
    for (uint8_t i = 0; i < m_ucArraySize; ++i)
        grown[i] = std::move(m_pkInterpArray[i]);
    m_pkInterpArray = std::move(grown);
    m_ucArraySize = size;
    return true;
}

void NiBlendInterpolator::SetOnlyUseHighestWeight(bool only)
{
    m_ucFlags = only ? (m_ucFlags | ONLY_USE_HIGHEST_WEIGHT) : (m_ucFlags & ~ONLY_USE_HIGHEST_WEIGHT);
    MarkWeightsChanged();
}

void NiBlendInterpolator::SetWeightThreshold(float threshold)
{
    m_fWeightThreshold = threshold;
    MarkWeightsChanged();
}

// --- Normalised weights
void NiBlendInterpolator::ComputeTwoEntryWeights()
{
    // Needs exactly two occupied slots, wherever they lie in the array; the caller guarantees that
    // through m_ucInterpCount. With fewer, a null pointer would be dereferenced below.
    BlendEntry* pair[2] = {nullptr, nullptr};
    for (uint8_t i = 0, found = 0; i < m_ucArraySize && found < 2; ++i) {
        if (m_pkInterpArray[i].m_spInterpolator)
            pair[found++] = &m_pkInterpArray[i];
    }
    BlendEntry& a = *pair[0];
    BlendEntry& b = *pair[1];
    const float wA = a.m_fWeight * a.m_fEaseFactor;
    const float wB = b.m_fWeight * b.m_fEaseFactor;
    // Both products being zero would put a zero divisor into the formulas below, so the two
    // entries simply get no weight.
    if (wA == 0.0f && wB == 0.0f) {
        a.m_fNormalizedWeight = 0.0f;
        b.m_fNormalizedWeight = 0.0f;
        return;
    }
    // The higher priority takes its share by ease factor and the lower gets the rest. Take a with
    // weight 1 and ease 0.5 above b with weight 1 and ease 1: wA is 0.5, wB is 1, s is 0.5, k is 1
    // / 0.75, and the results are 1/3 for a and 2/3 for b. At ease 1 the higher entry takes
    // everything, whatever the weights.
    if (a.m_cPriority > b.m_cPriority) {
        if (a.m_fEaseFactor == 1.0f) {
            a.m_fNormalizedWeight = 1.0f;
            b.m_fNormalizedWeight = 0.0f;
            return;
        }
        const float s = 1.0f - a.m_fEaseFactor;
        const float k = 1.0f / (wA * a.m_fEaseFactor + s * wB);
        a.m_fNormalizedWeight = k * a.m_fEaseFactor * wA;
        b.m_fNormalizedWeight = k * s * wB;
    } else if (b.m_cPriority > a.m_cPriority) {
        if (b.m_fEaseFactor == 1.0f) {
            a.m_fNormalizedWeight = 0.0f;
            b.m_fNormalizedWeight = 1.0f;
            return;
        }
        const float s = 1.0f - b.m_fEaseFactor;
        const float k = 1.0f / (wA * s + wB * b.m_fEaseFactor);
        a.m_fNormalizedWeight = k * s * wA;
        b.m_fNormalizedWeight = k * wB * b.m_fEaseFactor;
    } else {
        // Equal priorities share in proportion: products of 1 and 3 give 0.25 and 0.75.
        const float k = 1.0f / (wA + wB);
        a.m_fNormalizedWeight = wA * k;
        b.m_fNormalizedWeight = wB * k;
    }
    // On a tie the entry in the lower slot wins. The threshold no longer matters after this, as
    // the weights are already 0 and 1.
    if (GetOnlyUseHighestWeight()) {
        const bool second = a.m_fNormalizedWeight < b.m_fNormalizedWeight;
        a.m_fNormalizedWeight = second ? 0.0f : 1.0f;
        b.m_fNormalizedWeight = second ? 1.0f : 0.0f;
        return;
    }
    // What one entry loses goes to the other, so the pair still adds up to 1: with a threshold of
    // 0.3, 0.2 and 0.8 become 0 and 1. If both are below the threshold, the first test gives b the
    // full weight and the second then no longer applies.
    if (m_fWeightThreshold > 0.0f) {
        if (a.m_fNormalizedWeight < m_fWeightThreshold) {
            a.m_fNormalizedWeight = 0.0f;
            b.m_fNormalizedWeight = 1.0f;
        }
        if (b.m_fNormalizedWeight < m_fWeightThreshold) {
            b.m_fNormalizedWeight = 0.0f;
            a.m_fNormalizedWeight = 1.0f;
        }
    }
}

// Turns raw weights, ease factors and priorities into the shares stored in m_fNormalizedWeight. It
// does nothing unless the weights were marked as changed, so calling it before every use is cheap.
// One and two entries have short paths; three or more go through sums per priority level, then the
// threshold, then the highest-weight choice.
void NiBlendInterpolator::ComputeNormalizedWeights()
{
    if ((m_ucFlags & WEIGHTS_CHANGED) == 0)
        return;
    m_ucFlags &= ~WEIGHTS_CHANGED;
    if (m_ucInterpCount == 1) {
        // A lone entry gets the full weight even if its own weight or ease factor is 0, and the
        // threshold is not applied to it.
        m_pkInterpArray[m_ucSingleIdx].m_fNormalizedWeight = 1.0f;
        return;
    }
    if (m_ucInterpCount == 2) {
        ComputeTwoEntryWeights();
        return;
    }
    // The sums are kept between calls and rebuilt only after MarkWeightsChanged has made them
    // invalid. Only the two highest levels are summed; the ease value kept is the largest found
    // among the entries of the highest level.
    if (m_fHighSumOfWeights == NI_INVALID_FLOAT) {
        m_fHighSumOfWeights = 0.0f;
        m_fNextHighSumOfWeights = 0.0f;
        m_fHighEaseSpinner = 0.0f;
        for (uint8_t i = 0; i < m_ucArraySize; ++i) {
            const BlendEntry& entry = m_pkInterpArray[i];
            if (!entry.m_spInterpolator)
                continue;
            const float w = entry.m_fWeight * entry.m_fEaseFactor;
            if (entry.m_cPriority == m_cHighPriority) {
                m_fHighSumOfWeights += w;
                if (entry.m_fEaseFactor > m_fHighEaseSpinner)
                    m_fHighEaseSpinner = entry.m_fEaseFactor;
            } else if (entry.m_cPriority == m_cNextHighPriority) {
                m_fNextHighSumOfWeights += w;
            }
        }
    }
    const float e = m_fHighEaseSpinner;
    // The highest level counts with e and the next with 1 - e. Take weight 1 at ease 0.5 on top,
    // with weights 1 and 3 at ease 1 below: the sums are 0.5 and 4, e is 0.5 and d is 2.25, so the
    // shares come out as 1/9, 2/9 and 6/9.
    const float d = (1.0f - e) * m_fNextHighSumOfWeights + e * m_fHighSumOfWeights;
    // When d is 0, all shares become 0 instead of dividing by zero.
    const float k = d > 0.0f ? 1.0f / d : 0.0f;
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        BlendEntry& entry = m_pkInterpArray[i];
        if (!entry.m_spInterpolator)
            continue;
        // Entries below the two highest levels get no share, even while the highest level is still
        // easing in.
        if (entry.m_cPriority == m_cHighPriority)
            entry.m_fNormalizedWeight = entry.m_fWeight * entry.m_fEaseFactor * e * k;
        else if (entry.m_cPriority == m_cNextHighPriority)
            entry.m_fNormalizedWeight = entry.m_fWeight * entry.m_fEaseFactor * k * (1.0f - e);
        else
            entry.m_fNormalizedWeight = 0.0f;
    }

    // Small shares are removed and the rest scaled back up to a total of 1. With a threshold of
    // 0.2, shares of 0.1, 0.3 and 0.6 leave a sum of 0.9 and end as 0, 1/3 and 2/3.
    if (m_fWeightThreshold > 0.0f) {
        float sum = 0.0f;
        for (uint8_t i = 0; i < m_ucArraySize; ++i) {
            BlendEntry& entry = m_pkInterpArray[i];
            if (!entry.m_spInterpolator || entry.m_fNormalizedWeight == 0.0f)
                continue;
            if (entry.m_fNormalizedWeight < m_fWeightThreshold)
                entry.m_fNormalizedWeight = 0.0f;
            sum += entry.m_fNormalizedWeight;
        }
        if (sum != 1.0f) {
            // If every share fell below the threshold the sum is 0, and all entries stay at 0.
            const float scale = sum > 0.0f ? 1.0f / sum : 0.0f;
            for (uint8_t i = 0; i < m_ucArraySize; ++i) {
                BlendEntry& entry = m_pkInterpArray[i];
                if (entry.m_spInterpolator && entry.m_fNormalizedWeight != 0.0f)
                    entry.m_fNormalizedWeight *= scale;
            }
        }
    }

    if (GetOnlyUseHighestWeight()) {
        // The comparison is strict, so among equal shares the lowest slot wins, as in the
        // two-entry case.
        float best = -1.0f;
        uint8_t bestIndex = 0;
        for (uint8_t i = 0; i < m_ucArraySize; ++i) {
            if (m_pkInterpArray[i].m_fNormalizedWeight > best) {
                best = m_pkInterpArray[i].m_fNormalizedWeight;
                bestIndex = i;
            }
        }
        for (uint8_t i = 0; i < m_ucArraySize; ++i)
            m_pkInterpArray[i].m_fNormalizedWeight = 0.0f;
        if (m_ucArraySize != 0)
            m_pkInterpArray[bestIndex].m_fNormalizedWeight = 1.0f;
    }
}

// Reads the stored shares and does not compute them, so ComputeNormalizedWeights must have run
// since the last change. Equal shares give the lowest index, and INVALID_INDEX comes back when no
// share is above 0. A lone entry is returned whatever its share.
uint8_t NiBlendInterpolator::HighestWeightIndex() const
{
    if (m_ucInterpCount == 1)
        return m_ucSingleIdx;
    float best = 0.0f;
    uint8_t bestIndex = INVALID_INDEX;
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        if (m_pkInterpArray[i].m_fNormalizedWeight > best) {
            best = m_pkInterpArray[i].m_fNormalizedWeight;
            bestIndex = i;
        }
    }
    return bestIndex;
}

void NiBlendInterpolator::CollapseConstantTracks()
{
    // The cached pointer saves the scan for a lone entry. If the pointer is not set, as in a copy
    // before FixUpClone has run, the loop below still finds the entry.
    if (m_ucInterpCount == 1 && m_pkSingleInterpolator) {
        m_pkSingleInterpolator->CollapseConstantTracks();
        return;
    }
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        if (m_pkInterpArray[i].m_spInterpolator)
            m_pkInterpArray[i].m_spInterpolator->CollapseConstantTracks();
    }
}

void NiBlendInterpolator::AddRangeEndKeys(float start, float end)
{
    if (m_ucInterpCount == 1 && m_pkSingleInterpolator) {
        m_pkSingleInterpolator->AddRangeEndKeys(start, end);
        return;
    }
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        if (m_pkInterpArray[i].m_spInterpolator)
            m_pkInterpArray[i].m_spInterpolator->AddRangeEndKeys(start, end);
    }
}

// --- Stream record
void NiBlendInterpolator::RecountEntries()
{
    // Rebuilds the count and the single-entry cache from the slots themselves. The last occupied
    // index is noted on the way and kept only if it turned out to be the sole one; the loaded
    // single time survives only in that case as well.
    m_ucInterpCount = 0;
    m_ucSingleIdx = INVALID_INDEX;
    m_pkSingleInterpolator = nullptr;
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        if (!m_pkInterpArray[i].m_spInterpolator)
            continue;
        ++m_ucInterpCount;
        m_ucSingleIdx = i;
    }
    if (m_ucInterpCount == 1)
        m_pkSingleInterpolator = m_pkInterpArray[m_ucSingleIdx].m_spInterpolator;
    else {
        m_ucSingleIdx = INVALID_INDEX;
        m_fSingleTime = NI_INVALID_FLOAT;
    }
}

namespace {

bool AllocateLoadedEntries(NiStream& stream, uint8_t size, std::unique_ptr<NiBlendInterpolator::BlendEntry[]>& array)
{
    // On failure the array is left as it was, so the caller has to set its size to 0 or later
    // loops would index slots that do not exist.
    if (size > NiBlendInterpolator::MAX_ENTRIES) {
        stream.Fail("blend interpolator with more than 254 entries");
        return false;
    }
    array.reset(size != 0 ? new NiBlendInterpolator::BlendEntry[size] : nullptr);
    return true;
}

// True when `self` is among the interpolators reachable from `start`
// through blend entries.
bool ReachesBlend(const NiInterpolator* start, const NiBlendInterpolator* self)
{
    // An explicit stack replaces recursion, so deeply nested blends cannot exhaust the call stack.
    // The set of visited objects keeps shared interpolators from being walked twice and ends the
    // walk even if the graph has a loop that does not include self.
    std::vector<const NiInterpolator*> pending{start};
    std::unordered_set<const NiInterpolator*> seen;
    while (!pending.empty()) {
        const NiInterpolator* at = pending.back();
        pending.pop_back();
        if (at == self)
            return true;
        if (!seen.insert(at).second)
            continue;
        // The cast gives null for anything that is not a blend, and the loop condition then skips
        // it: other interpolators are treated as ends of the walk.
        const auto* blend =
            static_cast<const NiBlendInterpolator*>(NiObject::CastIfKindOf(&NiBlendInterpolator::ms_RTTI, at));
        for (uint8_t i = 0; blend && i < blend->GetArraySize(); ++i) {
            if (const NiInterpolator* below = blend->GetEntry(i)->m_spInterpolator)
                pending.push_back(below);
        }
    }
    return false;
}

void ReadEntry(NiStream& stream, NiBlendInterpolator* self, NiBlendInterpolator::BlendEntry& entry)
{
    auto* interpolator = static_cast<NiInterpolator*>(stream.ReadAndResolveLink(&NiInterpolator::ms_RTTI));
    // Entries hold counted references: a blend that contains itself would
    // never be freed. Every other blend of such a loop is loaded by the time
    // its last one reads this link, so the loop shows here.
    if (interpolator && ReachesBlend(interpolator, self)) {
        stream.Fail("blend interpolators that contain themselves");
        interpolator = nullptr;
    }
    entry.m_spInterpolator = interpolator;
    // The remaining fields are read even after a rejected link, in the order SaveToStream writes
    // them. The entry's update time is not part of the record.
    entry.m_fWeight = stream.ReadFloat();
    entry.m_fNormalizedWeight = stream.ReadFloat();
    entry.m_cPriority = ReadPriority(stream);
    entry.m_fEaseFactor = stream.ReadFloat();
}

}  // namespace

void NiBlendInterpolator::LoadOlderRecord(NiStream& stream)
{
    const uint32_t version = stream.GetFileVersion();
    m_ucArraySize = ReadSmall(stream);
    if (version < kNarrowFieldsVersion)
        stream.ReadUInt16();
    if (!AllocateLoadedEntries(stream, m_ucArraySize, m_pkInterpArray)) {
        m_ucArraySize = 0;
        return;
    }
    for (uint8_t i = 0; i < m_ucArraySize && !stream.HasFailed(); ++i)
        ReadEntry(stream, this, m_pkInterpArray[i]);
    // Flags are stored as separate bytes in this order; each one that is set is added to
    // m_ucFlags.
    if (stream.ReadUInt8() != 0)
        m_ucFlags |= MANAGER_CONTROLLED;
    m_fWeightThreshold = stream.ReadFloat();
    if (stream.ReadUInt8() != 0)
        m_ucFlags |= ONLY_USE_HIGHEST_WEIGHT;
    // Both values are read to keep the position in the stream; RecountEntries replaces them once
    // the record is done.
    m_ucInterpCount = ReadSmall(stream);
    m_ucSingleIdx = ReadSmall(stream);
    if (version >= kSingleLinkVersion) {
        // The count and the single entry are rebuilt from the entries below;
        // the link is only checked for its kind.
        stream.ReadAndResolveLink(&NiInterpolator::ms_RTTI);
        m_fSingleTime = stream.ReadFloat();
    }
    m_cHighPriority = ReadPriority(stream);
    m_cNextHighPriority = ReadPriority(stream);
}

// Chooses the record layout by file version. In the present order the flags come first because
// they decide how much follows: a manager-controlled blend stores only its flags, array size and
// threshold, and loads with empty slots.
void NiBlendInterpolator::LoadFromStream(NiStream& stream)
{
    NiInterpolator::LoadFromStream(stream);
    if (stream.GetFileVersion() < kPresentOrderVersion) {
        LoadOlderRecord(stream);
    } else {
        // The changed flag is cleared so that the normalised weights from the file stay in use
        // until an entry or a setting changes.
        m_ucFlags = stream.ReadUInt8() & ~WEIGHTS_CHANGED;
        m_ucArraySize = stream.ReadUInt8();
        m_fWeightThreshold = stream.ReadFloat();
        if (!AllocateLoadedEntries(stream, m_ucArraySize, m_pkInterpArray)) {
            // Keeps the size in step with the missing array, so that loops over the entries do
            // nothing.
            m_ucArraySize = 0;
            return;
        }
        if (!GetManagerControlled()) {
            m_ucInterpCount = stream.ReadUInt8();
            m_ucSingleIdx = stream.ReadUInt8();
            m_cHighPriority = static_cast<int8_t>(stream.ReadUInt8());
            m_cNextHighPriority = static_cast<int8_t>(stream.ReadUInt8());
            m_fSingleTime = stream.ReadFloat();
            m_fHighSumOfWeights = stream.ReadFloat();
            m_fNextHighSumOfWeights = stream.ReadFloat();
            m_fHighEaseSpinner = stream.ReadFloat();
            // Stops at the first failure, leaving the remaining slots empty instead of filling
            // them from a broken stream.
            for (uint8_t i = 0; i < m_ucArraySize && !stream.HasFailed(); ++i)
                ReadEntry(stream, this, m_pkInterpArray[i]);
            // The single link closes the record and has to be read although its result is not
            // used.
            stream.ReadAndResolveLink(&NiInterpolator::ms_RTTI);
        }
    }
    // The file's count, single index and single link are not trusted: the
    // single pointer is uncounted and could name an object no entry holds.
    RecountEntries();
}

bool NiBlendInterpolator::RegisterForSave(NiStream& stream)
{
    if (!NiInterpolator::RegisterForSave(stream))
        return false;
    // The condition must match the one in SaveToStream: entries are written as object indices
    // there, so the interpolators have to be registered first. A manager-controlled blend writes
    // no entries and so registers none.
    if (!GetManagerControlled()) {
        for (uint8_t i = 0; i < m_ucArraySize; ++i) {
            if (m_pkInterpArray[i].m_spInterpolator)
                m_pkInterpArray[i].m_spInterpolator->RegisterForSave(stream);
        }
    }
    return true;
}

// Order and widths have to mirror the present-order branch of LoadFromStream field by field,
// including the early end for manager-controlled blends. Empty slots are written too, since the
// loader reads m_ucArraySize entries.
void NiBlendInterpolator::SaveToStream(NiStream& stream)
{
    NiInterpolator::SaveToStream(stream);
    stream.WriteUInt8(m_ucFlags);
    stream.WriteUInt8(m_ucArraySize);
    stream.WriteFloat(m_fWeightThreshold);
    if (GetManagerControlled())
        return;
    stream.WriteUInt8(m_ucInterpCount);
    stream.WriteUInt8(m_ucSingleIdx);
    stream.WriteUInt8(static_cast<uint8_t>(m_cHighPriority));
    stream.WriteUInt8(static_cast<uint8_t>(m_cNextHighPriority));
    stream.WriteFloat(m_fSingleTime);
    stream.WriteFloat(m_fHighSumOfWeights);
    stream.WriteFloat(m_fNextHighSumOfWeights);
    stream.WriteFloat(m_fHighEaseSpinner);
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        const BlendEntry& entry = m_pkInterpArray[i];
        stream.WriteObjectIndex(entry.m_spInterpolator);
        stream.WriteFloat(entry.m_fWeight);
        stream.WriteFloat(entry.m_fNormalizedWeight);
        stream.WriteUInt8(static_cast<uint8_t>(entry.m_cPriority));
        stream.WriteFloat(entry.m_fEaseFactor);
    }
    stream.WriteObjectIndex(m_pkSingleInterpolator);
}

bool NiBlendInterpolator::IsEquivalent(const NiObject* other) const
{
    if (!NiInterpolator::IsEquivalent(other))
        return false;
    // The cast relies on the base comparison having turned away null and objects of another type.
    const auto* o = static_cast<const NiBlendInterpolator*>(other);
    if (m_ucArraySize != o->m_ucArraySize)
        return false;
    // Slots are compared by position, so the same interpolators in a different order do not count
    // as equivalent.
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        const BlendEntry& a = m_pkInterpArray[i];
        const BlendEntry& b = o->m_pkInterpArray[i];
        // The negations reduce both pointers to set or not set: an occupied slot never matches an
        // empty one, and the deep comparison below runs only when both are occupied.
        if (!a.m_spInterpolator != !b.m_spInterpolator)
            return false;
        if (a.m_spInterpolator && !a.m_spInterpolator->IsEquivalent(b.m_spInterpolator))
            return false;
        if (a.m_fWeight != b.m_fWeight || a.m_fNormalizedWeight != b.m_fNormalizedWeight ||
            a.m_cPriority != b.m_cPriority || a.m_fEaseFactor != b.m_fEaseFactor)
            return false;
    }
    if (m_ucFlags != o->m_ucFlags || m_fWeightThreshold != o->m_fWeightThreshold ||
        m_ucInterpCount != o->m_ucInterpCount || m_ucSingleIdx != o->m_ucSingleIdx)
        return false;
    // Each single pointer is one of its own entries, compared above.
    if (!m_pkSingleInterpolator != !o->m_pkSingleInterpolator)
        return false;
    // The cached weight sums and the entries' update times are left out of the comparison.
    return m_fSingleTime == o->m_fSingleTime && m_cHighPriority == o->m_cHighPriority &&
           m_cNextHighPriority == o->m_cNextHighPriority;
}

void NiBlendInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiInterpolator::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiBlendInterpolator"));
    lines.push_back(FormatDebugUnsigned("m_ucArraySize", m_ucArraySize));
    lines.push_back(FormatDebugUnsigned("ms_ucArrayGrowBy", ms_ucArrayGrowBy));
    lines.push_back(FormatDebugBool("ManagerControlled", GetManagerControlled()));
    lines.push_back(FormatDebugFloat("m_fWeightThreshold", m_fWeightThreshold));
    lines.push_back(FormatDebugBool("m_bOnlyUseHighestWeight", GetOnlyUseHighestWeight()));
    lines.push_back(FormatDebugUnsigned("m_ucInterpCount", m_ucInterpCount));
    lines.push_back(FormatDebugUnsigned("m_ucSingleIdx", m_ucSingleIdx));
}

// --- Clones
void NiBlendInterpolator::CopyBlendInto(NiBlendInterpolator* copy, CloningContext& context)
{
    // The mapping is recorded before any entry is cloned, so it is already in the context while
    // the interpolators below are being copied.
    RecordCloneMapping(this, copy, context);
    copy->m_ucFlags = m_ucFlags;
    copy->m_ucArraySize = m_ucArraySize;
    copy->m_fWeightThreshold = m_fWeightThreshold;
    copy->m_pkInterpArray.reset(m_ucArraySize != 0 ? new BlendEntry[m_ucArraySize] : nullptr);
    // A manager-controlled copy starts empty: its sequences fill it again.
    if (GetManagerControlled())
        return;
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        const BlendEntry& from = m_pkInterpArray[i];
        BlendEntry& to = copy->m_pkInterpArray[i];
        // An interpolator may come back as a new copy or as the same object, depending on the
        // context. In both cases the copy's entry takes its own counted reference.
        if (from.m_spInterpolator)
            to.m_spInterpolator = static_cast<NiInterpolator*>(CloneOrReuse(from.m_spInterpolator, context));
        to.m_fWeight = from.m_fWeight;
        to.m_fNormalizedWeight = from.m_fNormalizedWeight;
        to.m_cPriority = from.m_cPriority;
        to.m_fEaseFactor = from.m_fEaseFactor;
        to.m_fUpdateTime = from.m_fUpdateTime;
    }
    // The single pointer is left out here and set in FixUpClone, so until then a copy with one
    // entry has a count and an index but no cached pointer.
    copy->m_ucInterpCount = m_ucInterpCount;
    copy->m_ucSingleIdx = m_ucSingleIdx;
    copy->m_fSingleTime = m_fSingleTime;
    copy->m_cHighPriority = m_cHighPriority;
    copy->m_cNextHighPriority = m_cNextHighPriority;
}

// Called on the original, not on the copy: it passes the call on to the original's interpolators,
// then finds its own copy in the context and completes it.
void NiBlendInterpolator::FixUpClone(CloningContext& context)
{
    NiInterpolator::FixUpClone(context);
    for (uint8_t i = 0; i < m_ucArraySize; ++i) {
        if (m_pkInterpArray[i].m_spInterpolator)
            m_pkInterpArray[i].m_spInterpolator->FixUpClone(context);
    }
    NiObject* found = nullptr;
    // Without a copy of this blend in the context there is nothing to complete.
    if (!context.m_kCopies.Lookup(this, found) || !found)
        return;
    auto* copy = static_cast<NiBlendInterpolator*>(found);
    // The copy's single pointer is its own entry's interpolator: the copy
    // made in this context, or the same object when it was not copied.
    if (copy->m_ucInterpCount == 1 && copy->m_ucSingleIdx < copy->m_ucArraySize)
        copy->m_pkSingleInterpolator = copy->m_pkInterpArray[copy->m_ucSingleIdx].m_spInterpolator;
}
