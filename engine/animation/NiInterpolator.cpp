// The interpolator base and the key-based base.
#include "NiInterpolator.h"

#include <algorithm>

#include "NiAnimationModule.h"

namespace {
// Supplies the answers an interpolator gives when its class overrides nothing: the value getters
// refuse without touching the output, and the key time range is 0 to 0. Key-based interpolators
// instead gather the range from their channels, which they reach through the virtual channel
// accessors.
NiAnimationModuleGuard s_kInterpolatorGuard;
}

const NiTypeRecord NiInterpolator::ms_RTTI("NiInterpolator", &NiObject::ms_RTTI);
const NiTypeRecord NiKeyBasedInterpolator::ms_RTTI("NiKeyBasedInterpolator", &NiInterpolator::ms_RTTI);

void NiInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiInterpolator"));
}

bool NiInterpolator::GetTransformValue(float, NiObject*, NiQuatTransform&) { return false; }
bool NiInterpolator::GetColorValue(float, NiObject*, NiColorA&) { return false; }
bool NiInterpolator::GetPoint3Value(float, NiObject*, NiPoint3&) { return false; }
bool NiInterpolator::GetQuaternionValue(float, NiObject*, NiQuaternion&) { return false; }
bool NiInterpolator::GetFloatValue(float, NiObject*, float&) { return false; }
bool NiInterpolator::GetBoolValue(float, NiObject*, bool&) { return false; }

void NiInterpolator::GetKeyTimeRange(float& begin, float& end) const
{
    begin = 0.0f;
    end = 0.0f;
}

NiPointer<NiInterpolator> NiInterpolator::CopyForRange(float, float)
{
    // The base has no keys to cut, so the range is unused; key-based classes call this first and
    // then trim the clone's data. Unbinding keeps the clone from holding on to the source's
    // targets.
    NiPointer<NiInterpolator> copy(static_cast<NiInterpolator*>(NiObject::MakeClone(this)));
    if (copy)
        copy->UnbindTargets();
    return copy;
}

void NiKeyBasedInterpolator::AddDebugStrings(NiDebugStrings& lines) const
{
    NiInterpolator::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiKeyBasedInterpolator"));
}

void NiKeyBasedInterpolator::GetKeyTimeRange(float& begin, float& end) const
{
    // The limits start inverted so that the first channel with keys sets both. Channels with keys
    // at 0.5 to 2 and 0 to 1.5 give 0 to 2.
    begin = FLT_MAX;
    end = -FLT_MAX;
    for (uint16_t channel = 0; channel < GetChannelCount(); ++channel) {
        const uint32_t count = GetChannelKeyCount(channel);
        if (count == 0 || !GetChannelKeys(channel))
            continue;
        // Reading just the first and last key relies on keys being sorted by time.
        begin = std::min(begin, GetChannelKey(channel, 0)->m_fTime);
        end = std::max(end, GetChannelKey(channel, count - 1)->m_fTime);
    }
    // Limits still inverted mean no channel had keys, and the range falls back to 0 to 0.
    if (begin == FLT_MAX && end == -FLT_MAX)
        begin = end = 0.0f;
}
