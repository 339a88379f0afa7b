// Range and screen level-of-detail data: level choice, world data, stream
// fields, copies, equivalence and debug lines.
#include "NiLODData.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "NiCamera.h"
#include "NiLODNode.h"
#include "NiModules.h"
#include "NiStream.h"

// Picks a detail level from values that were brought into world space beforehand. UpdateWorldData
// turns the model-space centre, distances or bound into world values whenever the node's world
// transform changes, and GetLODLevel compares them with the camera at cull time, so an update has
// to come first. Range data tests a depth along the view direction against near and far distances;
// screen data tests a projected size against a list of proportions. Range data streams its
// model-space settings alone, so after loading it matches no level until the first update, while
// screen data also streams its world bound.
const NiTypeRecord NiLODData::ms_RTTI("NiLODData", &NiObject::ms_RTTI);
const NiTypeRecord NiRangeLODData::ms_RTTI("NiRangeLODData", &NiLODData::ms_RTTI);
const NiTypeRecord NiScreenLODData::ms_RTTI("NiScreenLODData", &NiLODData::ms_RTTI);

namespace {
// Objects in one file are initialised in declaration order, so the guard is constructed before the
// create functions below are declared.
NiMainModuleGuard s_kLODDataGuard;

// The flag exists so that its initialiser runs at start-up and ties each class name to its
// StreamCreate. NiLODData is abstract and has no entry.
const bool s_bLODDataDeclared = [] {
    NiDeclareCreateFunction("NiRangeLODData", NiRangeLODData::StreamCreate);
    return NiDeclareCreateFunction("NiScreenLODData", NiScreenLODData::StreamCreate);
}();
} // namespace

// --- Range data

void NiRangeLODData::SetRange(uint32_t index, float nearDistance, float farDistance)
{
    // An index past the end is ignored, so SetRangeCount has to come first. The world distances
    // keep their old values until the next UpdateWorldData.
    if (index >= m_kRanges.size())
        return;
    m_kRanges[index].m_fNear = nearDistance;
    m_kRanges[index].m_fFar = farDistance;
}

void NiRangeLODData::UpdateWorldData(NiLODNode* node)
{
    const NiTransform& world = node->GetWorldTransform();
    NiPoint3 rotated;
    // The centre is rotated first, then scaled and moved. With no rotation, scale 2 and
    // translation (10, 0, 0), a centre of (1, 0, 0) ends at (12, 0, 0).
    world.m_Rotate.TransformVector(rotated, m_kCenter);
    m_kWorldCenter = NiPoint3(world.m_fScale * rotated.x + world.m_Translate.x,
                              world.m_fScale * rotated.y + world.m_Translate.y,
                              world.m_fScale * rotated.z + world.m_Translate.z);
    // Distances follow the node's scale: under scale 2 a range of 0 to 100 covers world depths
    // from 0 to 200.
    for (Range& range : m_kRanges) {
        range.m_fWorldNear = range.m_fNear * world.m_fScale;
        range.m_fWorldFar = range.m_fFar * world.m_fScale;
    }
}

int32_t NiRangeLODData::GetLODLevel(NiCamera* camera, NiLODNode*)
{
    if (m_kRanges.empty())
        return -1;
    NiPoint3 offset;
    m_kWorldCenter.Subtract(offset, camera->GetWorldLocation());
    // This is the offset's part along the view direction, not the straight distance, so moving the
    // camera sideways leaves it unchanged. The absolute value makes a centre behind the camera
    // count like one equally far ahead.
    const float depth = std::fabs(offset.Dot(camera->GetWorldDirection()) * camera->GetLODAdjust());
    // Near is inclusive and far exclusive, so ranges that touch never both match: with 0 to 100
    // and 100 to 500, a depth of 100 gives index 1. Where ranges overlap the lower index wins, and
    // a depth in a gap gives -1.
    for (size_t i = 0; i < m_kRanges.size(); ++i) {
        if (m_kRanges[i].m_fWorldNear <= depth && depth < m_kRanges[i].m_fWorldFar)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t NiRangeLODData::LevelToIndex(int32_t level) const
{
    if (m_kRanges.empty())
        return -1;
    if (level < 0)
        level = 0;
    // Each pick takes the first range whose near lies above the previous pick's. With nears 0, 10
    // and 50, level 1 makes two picks and returns index 1; level 7 is cut to three picks and
    // returns index 2. Ranges sharing a near count as one step, and when no larger near is left
    // the last pick stands.
    const int32_t picks = std::min(level, static_cast<int32_t>(m_kRanges.size()) - 1) + 1;
    int32_t result = -1;
    float previous = -std::numeric_limits<float>::infinity();
    for (int32_t pick = 0; pick < picks; ++pick) {
        for (size_t i = 0; i < m_kRanges.size(); ++i) {
            if (m_kRanges[i].m_fNear > previous) {
                result = static_cast<int32_t>(i);
                previous = m_kRanges[i].m_fNear;
                break;
            }
        }
    }
    return result;
}

// The world centre is not carried over and waits for the copy's first UpdateWorldData; the world
// distances do come along, being part of the ranges.
NiLODData* NiRangeLODData::Duplicate() const
{
    NiRangeLODData* copy = new NiRangeLODData;
    copy->m_kCenter = m_kCenter;
    copy->m_kRanges = m_kRanges;
    return copy;
}

// Unlike a bare Duplicate, this records the pair in the cloning context and carries the world
// centre over, so the clone can choose levels before its first update.
NiObject* NiRangeLODData::MakeCopy(CloningContext& context)
{
    NiRangeLODData* copy = static_cast<NiRangeLODData*>(Duplicate());
    RecordCloneMapping(this, copy, context);
    copy->m_kWorldCenter = m_kWorldCenter;
    return copy;
}

void NiRangeLODData::LoadRanges(NiStream& stream)
{
    stream.ReadPoint3(m_kCenter);
    // The 8 matches the two four-byte floats read for each range below.
    const uint32_t count = stream.ReadCount(8);
    m_kRanges.assign(count, Range());
    for (Range& range : m_kRanges) {
        range.m_fNear = stream.ReadFloat();
        range.m_fFar = stream.ReadFloat();
    }
}

void NiRangeLODData::LoadFromStream(NiStream& stream)
{
    NiLODData::LoadFromStream(stream);
    LoadRanges(stream);
}

void NiRangeLODData::SaveToStream(NiStream& stream)
{
    NiLODData::SaveToStream(stream);
    stream.WritePoint3(m_kCenter);
    stream.WriteUInt32(static_cast<uint32_t>(m_kRanges.size()));
    for (const Range& range : m_kRanges) {
        stream.WriteFloat(range.m_fNear);
        stream.WriteFloat(range.m_fFar);
    }
}

bool NiRangeLODData::IsEquivalent(const NiObject* other) const
{
    if (!NiLODData::IsEquivalent(other))
        return false;
    // The cast is unchecked, so other must be range data by now; NiLODNode compares the type
    // records before it calls this. Distances must match exactly, without tolerance.
    const NiRangeLODData* o = static_cast<const NiRangeLODData*>(other);
    if (m_kRanges.size() != o->m_kRanges.size())
        return false;
    for (size_t i = 0; i < m_kRanges.size(); ++i) {
        if (m_kRanges[i].m_fNear != o->m_kRanges[i].m_fNear || m_kRanges[i].m_fFar != o->m_kRanges[i].m_fFar)
            return false;
    }
    return true;
}

void NiRangeLODData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiLODData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiRangeLODData"));
    lines.push_back(m_kCenter.FormatDebug("m_kCenter"));
    lines.push_back(m_kWorldCenter.FormatDebug("m_kWorldCenter"));
    for (size_t i = 0; i < m_kRanges.size(); ++i) {
        lines.push_back(FormatDebugPrintf("range[%d] = %g   %g", static_cast<int>(i),
                                          static_cast<double>(m_kRanges[i].m_fNear),
                                          static_cast<double>(m_kRanges[i].m_fFar)));
    }
}

// --- Screen data

void NiScreenLODData::UpdateWorldData(NiLODNode* node)
{
    // A radius of zero stands for "no model bound yet" and leads to the rebuild below; any other
    // radius is simply transformed.
    if (m_kBound.m_fRadius != 0.0f) {
        m_kWorldBound.ApplyTransform(m_kBound, node->GetWorldTransform());
        return;
    }
    // The children come up to date first, because their world bounds are merged next.
    node->UpdateAllChildren();
    // Empty children are merged too: the bound keeps their centres.
    m_kWorldBound.m_fRadius = 0.0f;
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
        if (NiAVObject* child = node->GetAt(i))
            m_kWorldBound.MergeWith(child->GetWorldBound());
    }
    // Kept in model space, so later updates only transform it.
    NiTransform inverse;
    node->GetWorldTransform().Invert(inverse);
    m_kBound.ApplyTransform(m_kWorldBound, inverse);
}

int32_t NiScreenLODData::GetLODLevel(NiCamera* camera, NiLODNode*)
{
    NiPoint3 offset;
    camera->GetWorldLocation().Subtract(offset, m_kWorldBound.m_kCenter);
    const float distance = offset.Length();
    // Besides the camera inside the bound, this catches a distance near zero before it is used as
    // a divisor below.
    if (distance < m_kWorldBound.m_fRadius || distance <= 1e-6f || m_kProportions.empty())
        return 0;
    const NiFrustum& frustum = camera->GetViewFrustum();
    // The narrower side of the frustum gives the larger factor. With width 1 and height 0.5, k is
    // 4; a radius of 10 at distance 100 in perspective then gives a screen size of 0.4 at adjust
    // 1. An orthographic view ignores distance.
    const float k = std::max(2.0f / (frustum.m_fRight - frustum.m_fLeft), 2.0f / (frustum.m_fTop - frustum.m_fBottom));
    const float size = frustum.m_bOrtho ? m_kWorldBound.m_fRadius : m_kWorldBound.m_fRadius / distance;
    const float screen = size * camera->GetLODAdjust() * k;
    // The scan expects proportions in descending order, since a small one placed early would hide
    // those after it. For a size of 0.4, proportions 0.5 and 0.2 give level 1, while 0.8 and 0.5
    // give level 2, the count.
    for (size_t i = 0; i < m_kProportions.size(); ++i) {
        if (m_kProportions[i] <= screen)
            return static_cast<int32_t>(i);
    }
    return static_cast<int32_t>(m_kProportions.size());
}

int32_t NiScreenLODData::LevelToIndex(int32_t level) const
{
    if (level < 0)
        return 0;
    // The count itself is a valid level, as n proportions separate n + 1 levels.
    return std::min(level, static_cast<int32_t>(m_kProportions.size()));
}

// The world bound is left out, so the copy needs an UpdateWorldData before its levels mean
// anything.
NiLODData* NiScreenLODData::Duplicate() const
{
    NiScreenLODData* copy = new NiScreenLODData;
    copy->m_kBound = m_kBound;
    copy->m_kProportions = m_kProportions;
    return copy;
}

NiObject* NiScreenLODData::MakeCopy(CloningContext& context)
{
    NiObject* copy = Duplicate();
    RecordCloneMapping(this, copy, context);
    return copy;
}

void NiScreenLODData::LoadFromStream(NiStream& stream)
{
    NiLODData::LoadFromStream(stream);
    stream.ReadBound(m_kBound);
    stream.ReadBound(m_kWorldBound);
    const uint32_t count = stream.ReadCount(4);
    m_kProportions.assign(count, 0.0f);
    for (float& proportion : m_kProportions)
        proportion = stream.ReadFloat();
}

void NiScreenLODData::SaveToStream(NiStream& stream)
{
    NiLODData::SaveToStream(stream);
    stream.WriteBound(m_kBound);
    stream.WriteBound(m_kWorldBound);
    stream.WriteUInt32(static_cast<uint32_t>(m_kProportions.size()));
    for (float proportion : m_kProportions)
        stream.WriteFloat(proportion);
}

bool NiScreenLODData::IsEquivalent(const NiObject* other) const
{
    if (!NiLODData::IsEquivalent(other))
        return false;
    const NiScreenLODData* o = static_cast<const NiScreenLODData*>(other);
    // The world bound takes part, so equal settings under differently placed nodes can compare as
    // different.
    return m_kBound.Equals(o->m_kBound) && m_kWorldBound.Equals(o->m_kWorldBound) &&
           m_kProportions == o->m_kProportions;
}

void NiScreenLODData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiLODData::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiScreenLODData"));
    lines.push_back(m_kBound.FormatDebug("Bound"));
    lines.push_back(m_kWorldBound.FormatDebug("World Bound"));
    for (size_t i = 0; i < m_kProportions.size(); ++i) {
        lines.push_back(FormatDebugPrintf("Proportion[%d] = %g", static_cast<int>(i),
                                          static_cast<double>(m_kProportions[i])));
    }
}
