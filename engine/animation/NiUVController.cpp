// The UV controller: the pending rewrite, the coordinate rewrite at draw
// time, the key times of its data and the stream record.
#include "NiUVController.h"

#include <algorithm>
#include <cmath>

#include "NiAnimationModule.h"
#include "NiGeometry.h"
#include "NiGeometryData.h"

namespace {
// Animates texture coordinates by rewriting them in the geometry data. Update merely marks a
// rewrite as pending; the work is done in OnPreDisplay, which samples the four tracks at the last
// scaled time. No untouched copy of the coordinates is kept here: the transform last applied is
// recorded in the UV data's m_afDefault, and each rewrite removes it while applying the new one.
// That record must therefore always describe what the coordinates currently contain.
NiAnimationModuleGuard s_kUVControllerGuard;

// The rewrite divides by the previous tiling, and a tiling of zero would flatten the coordinates
// beyond recovery. Infinite and NaN values are refused for the same reason.
bool UsableTiling(float tiling) { return tiling != 0.0f && std::isfinite(tiling); }
}  // namespace

const NiTypeRecord NiUVController::ms_RTTI("NiUVController", &NiTimeController::ms_RTTI);

NiObject* NiUVController::MakeCopy(CloningContext& context)
{
    NiUVController* copy = new NiUVController;
    CopyIntoClone(copy, context);
    copy->m_usTextureSet = m_usTextureSet;
    // The clone shares the UV data. Going through SetUVData gives it fresh search positions and
    // computes its key time range.
    copy->SetUVData(m_spData);
    return copy;
}

void NiUVController::SetUVData(NiUVData* data)
{
    m_spData = data;
    std::fill(std::begin(m_auiLastIdx), std::end(m_auiLastIdx), 0u);
    ComputeKeyTimes();
}

void NiUVController::ComputeKeyTimes()
{
    // Without any keys the range stays inverted, with the low time above the high one.
    m_fLoKeyTime = FLT_MAX;
    m_fHiKeyTime = -FLT_MAX;
    if (!m_spData)
        return;
    for (const AnimTrack& track : m_spData->m_akTracks) {
        if (track.m_uiNumKeys == 0 || !track.m_pkKeys)
            continue;
        // First and last key are enough because keys are expected in time order. The result spans
        // the keyed tracks together.
        m_fLoKeyTime = std::min(m_fLoKeyTime, KeyAt(track.m_pkKeys, 0, track.m_ucKeySize)->m_fTime);
        m_fHiKeyTime =
            std::max(m_fHiKeyTime, KeyAt(track.m_pkKeys, track.m_uiNumKeys - 1, track.m_ucKeySize)->m_fTime);
    }
}

bool NiUVController::TargetIsRequiredType() const
{
    return CastIfKindOf(&NiGeometry::ms_RTTI, m_pkTarget) != nullptr;
}

void NiUVController::AttachToTarget(NiObjectNET* target)
{
    if (m_spData) {
        float* applied = m_spData->m_afDefault;
        // Offsets of 0 and tilings of 1 mean that nothing has been applied, so the new target's
        // coordinates are taken as untransformed. This happens just when UV data is already set at
        // the time of attaching.
        applied[NiUVData::U_OFFSET] = 0.0f;
        applied[NiUVData::V_OFFSET] = 0.0f;
        applied[NiUVData::U_TILING] = 1.0f;
        applied[NiUVData::V_TILING] = 1.0f;
    }
    NiTimeController::AttachToTarget(target);
}

// --- Update and rewrite

void NiUVController::Update(float time)
{
    if (!UpdateIsUnneeded(time))
        m_bPending = true;
}

void NiUVController::OnPreDisplay()
{
    // Without data or a usable target the pending mark is kept, so the rewrite can still happen at
    // a later display.
    if (!m_bPending || !m_spData || !HasUsableTarget())
        return;
    NiGeometryData* data = static_cast<NiGeometry*>(m_pkTarget)->GetModelData();
    // A set the data lacks leaves the rewrite pending.
    if (!data || m_usTextureSet >= data->GetTextureSets())
        return;
    NiTexCoord* coords = data->TextureSetCoords(m_usTextureSet);
    if (!coords)
        return;

    // Tracks without keys fall back to the identity: offsets 0 and tilings 1, in the order of the
    // track array.
    float now[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (uint32_t i = 0; i < 4; ++i) {
        const AnimTrack& track = m_spData->m_akTracks[i];
        if (track.m_uiNumKeys && track.m_pkKeys) {
            now[i] = FloatKeysValueAtTime(m_fLastScaledTime, track.m_pkKeys, track.m_eType, track.m_uiNumKeys,
                                          m_auiLastIdx[i], track.m_ucKeySize);
        }
    }
    // Cleared before the values are checked, so unusable ones are dropped and not retried at each
    // display. The next Update that is needed sets it again.
    m_bPending = false;
    float* applied = m_spData->m_afDefault;
    const float oU = now[NiUVData::U_OFFSET];
    const float oV = now[NiUVData::V_OFFSET];
    const float tU = now[NiUVData::U_TILING];
    const float tV = now[NiUVData::V_TILING];
    const float pU = applied[NiUVData::U_OFFSET];
    const float pV = applied[NiUVData::V_OFFSET];
    const float qU = applied[NiUVData::U_TILING];
    const float qV = applied[NiUVData::V_TILING];
    // Returning here leaves both the coordinates and the record of the applied transform as they
    // were, so they still agree.
    if (!UsableTiling(tU) || !UsableTiling(tV) || !UsableTiling(qU) || !UsableTiling(qV) || !std::isfinite(oU) ||
        !std::isfinite(oV))
        return;

    // Undo the last-applied tiling and offsets and apply the new ones, about
    // the texture centre 0.5: u' = 0.5 + (u - 0.5) tU - oU, v' = 0.5 +
    // (v - 0.5) tV + oV of the untransformed coordinates.
    const float sU = tU / qU;
    const float sV = tV / qV;
    // From tiling 1 and offset 0 to tiling 2 and offset 0.25, sU is 2 and a is -0.75, so u = 1
    // becomes 1.25. Going back gives sU = 0.5 and a = 0.375, which turns 1.25 into 1 again.
    const float a = (1.0f - sU) * 0.5f - (oU - sU * pU);
    // The offset enters with the opposite sign to U. The same step to tiling 2 and offset 0.25
    // gives b = -0.25, so v = 1 becomes 1.75.
    const float b = (oV - sV * pV) + (1.0f - sV) * 0.5f;
    const uint16_t vertices = data->GetVertexCount();
    for (uint16_t i = 0; i < vertices; ++i) {
        coords[i].u = sU * coords[i].u + a;
        coords[i].v = sV * coords[i].v + b;
    }
    // Recorded once the coordinates have been rewritten. If these values and the coordinates got
    // out of step, the next rewrite would undo the wrong transform.
    applied[NiUVData::U_OFFSET] = oU;
    applied[NiUVData::V_OFFSET] = oV;
    applied[NiUVData::U_TILING] = tU;
    applied[NiUVData::V_TILING] = tV;
    // Tells the geometry data that its texture coordinates changed; the other vertex parts are not
    // marked.
    data->MarkAsChanged(NiGeometryData::TEXTURE_MASK);
}

// --- Stream, equivalence, debug lines

void NiUVController::LoadFromStream(NiStream& stream)
{
    NiTimeController::LoadFromStream(stream);
    m_usTextureSet = stream.ReadUInt16();
    // Only takes the link's index from the stream here; the object itself is fetched in
    // LinkAfterLoad.
    stream.ReadObjectIndex();
}

void NiUVController::LinkAfterLoad(NiStream& stream)
{
    NiTimeController::LinkAfterLoad(stream);
    // Must follow the base class's links, the order in which LoadFromStream read them.
    m_spData = stream.ResolveNextLinkAs<NiUVData>();
}

bool NiUVController::RegisterForSave(NiStream& stream)
{
    if (!NiTimeController::RegisterForSave(stream))
        return false;
    if (m_spData)
        m_spData->RegisterForSave(stream);
    return true;
}

void NiUVController::SaveToStream(NiStream& stream)
{
    NiTimeController::SaveToStream(stream);
    stream.WriteUInt16(m_usTextureSet);
    stream.WriteObjectIndex(m_spData);
}

bool NiUVController::IsEquivalent(const NiObject* other) const
{
    if (!NiTimeController::IsEquivalent(other))
        return false;
    const NiUVController* o = static_cast<const NiUVController*>(other);
    if (m_usTextureSet != o->m_usTextureSet)
        return false;
    // Controllers that both lack data are equal; if just one lacks it, they differ.
    if (!m_spData || !o->m_spData)
        return !m_spData && !o->m_spData;
    return m_spData->IsEquivalent(o->m_spData);
}

void NiUVController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTimeController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiUVController"));
}
