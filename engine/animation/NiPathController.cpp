// The path controller: moves its target along a curve of position keys by
// a percentage track, turning and banking it as the path interpolator does
// (the same curve routines, over the controller's own fields).
#include <algorithm>
#include <cstring>

#include "CloningContext.h"
#include "NiAVObject.h"
#include "NiAnimationModule.h"
#include "NiTransformControllers.h"

namespace {
// Moves and turns an NiAVObject along a curve of position keys. At an update the percentage track
// gives a value for the current time, which is turned into a segment and a place within it, and
// from these come the position and, with the follow flag, the rotation. The curve work is done by
// a PathCurve filled from the fields on demand. For constant velocity a table of arc lengths is
// kept beside the keys, and a negative total length marks it as not computed.
NiAnimationModuleGuard s_kPathControllerGuard;
// The value is not read; its initializer fills the key function tables, which the link step and
// the curve routines index by key type.
const bool s_bPathControllerKeys = AnimKeyRegistry::RegisterAll();

// Files before 10.0.1.2 keep the flags in the controller's legacy word.
constexpr uint32_t kOwnFlagsVersion = NiPackVersion(10, 0, 1, 2);
}  // namespace

const NiTypeRecord NiPathController::ms_RTTI("NiPathController", &NiTimeController::ms_RTTI);

bool NiPathController::TargetIsRequiredType() const { return CastIfKindOf(&NiAVObject::ms_RTTI, m_pkTarget); }

// The curve borrows the key array and copies the settings, so it is built afresh for each use and
// must not outlive a change of the path data.
PathCurve NiPathController::Curve() const
{
    PathCurve curve;
    if (m_spPathData) {
        curve.m_pkKeys = m_spPathData->GetKeys();
        curve.m_uiNumKeys = m_spPathData->GetNumKeys();
        curve.m_eType = m_spPathData->GetKeyType();
        curve.m_ucKeySize = m_spPathData->GetKeySize();
    }
    curve.m_usFlags = m_usPathFlags;
    curve.m_iBankDir = m_iBankDir;
    curve.m_fMaxBankAngle = m_fMaxBankAngle;
    curve.m_fSmoothing = m_fSmoothing;
    curve.m_sFollowAxis = m_sFollowAxis;
    curve.m_fMaxCurvature = m_fMaxCurvature;
    return curve;
}

void NiPathController::SetPathData(NiPosData* path)
{
    m_spPathData = path;
    m_uiLastPathIdx = 0;
    m_pfPartialLength.reset();
    m_uiLengthCount = 0;
    // The old lengths belong to the old path. The -1 is what makes ComputeCurveLengths work again,
    // since a total of zero or more is returned as it stands.
    m_fTotalLength = -1.0f;
    m_usPathFlags |= PathCurve::LENGTHS_DIRTY;
}

void NiPathController::SetPercentData(NiFloatData* percent)
{
    m_spPercentData = percent;
    m_uiLastPctIdx = 0;
}

// Entry k of the table is the arc length from the first key to key k. An empty path gets a total
// of 0, which also counts as computed. The dirty flag is left to the callers.
float NiPathController::ComputeCurveLengths()
{
    if (m_fTotalLength >= 0.0f)
        return m_fTotalLength;
    const PathCurve curve = Curve();
    m_uiLengthCount = curve.m_pkKeys ? curve.m_uiNumKeys : 0;
    if (m_uiLengthCount == 0) {
        m_pfPartialLength.reset();
        m_fTotalLength = 0.0f;
        return m_fTotalLength;
    }
    m_pfPartialLength = std::make_unique<float[]>(m_uiLengthCount);
    m_fTotalLength = curve.FillCurveLengths(m_pfPartialLength.get());
    return m_fTotalLength;
}

void NiPathController::Update(float time)
{
    if (!HasUsableTarget() || !m_spPercentData || m_spPercentData->GetNumKeys() == 0 || !m_spPathData ||
        m_spPathData->GetNumKeys() == 0 || UpdateIsUnneeded(time))
        return;
    const float percent = FloatKeysValueAtTime(m_fLastScaledTime, m_spPercentData->GetKeys(),
                                               m_spPercentData->GetKeyType(), m_spPercentData->GetNumKeys(),
                                               m_uiLastPctIdx, m_spPercentData->GetKeySize());
    auto* target = static_cast<NiAVObject*>(m_pkTarget);
    const bool follow = (m_usPathFlags & PathCurve::FOLLOW) != 0;
    const PathCurve curve = Curve();
    // The parameter routines need two keys: with one, their n - 2 would wrap around to a huge
    // index.
    if (curve.m_uiNumKeys < 2) {
        // A single key: its position, unturned.
        if (follow)
            target->SetRotate(Matrix3x3());
        target->SetTranslate(static_cast<const PosKey*>(curve.Key(0))->m_Pos);
        return;
    }
    uint32_t i = 0, j = 1;
    float u = 0.0f;
    if (m_usPathFlags & PathCurve::CONSTANT_VELOCITY) {
        // A missing table or one of another key count is rebuilt; without the reset to -1 the old
        // total would be returned and the table left as it was.
        if (!m_pfPartialLength || m_uiLengthCount != curve.m_uiNumKeys) {
            m_fTotalLength = -1.0f;
            ComputeCurveLengths();
        }
        curve.ConstantVelocityParam(percent, m_pfPartialLength.get(), m_fTotalLength, i, j, u);
        m_uiLastPathIdx = i;
    } else {
        curve.PathParam(percent, m_uiLastPathIdx, i, j, u);
    }
    if (follow)
        target->SetRotate(curve.PathRotation(i, j, u));
    target->SetTranslate(curve.PathPosition(i, j, u));
}

// --- Record, copies and equivalence
void NiPathController::LoadFromStream(NiStream& stream)
{
    NiTimeController::LoadFromStream(stream);
    // In older files the path flags start at bit 5 of the legacy word: 0x0060 there gives 0x0003
    // here.
    if (stream.GetFileVersion() >= kOwnFlagsVersion)
        m_usPathFlags = stream.ReadUInt16();
    else
        m_usPathFlags = static_cast<uint16_t>(stream.GetOldControllerFlags() >> 5);
    m_iBankDir = stream.ReadInt32();
    m_fMaxBankAngle = stream.ReadFloat();
    m_fSmoothing = stream.ReadFloat();
    m_sFollowAxis = stream.ReadInt16();
    // The indices are not kept here; LinkAfterLoad resolves the same two links in this order, path
    // before percentage.
    stream.ReadObjectIndex();
    stream.ReadObjectIndex();
}

void NiPathController::LinkAfterLoad(NiStream& stream)
{
    NiTimeController::LinkAfterLoad(stream);
    m_spPathData = stream.ResolveNextLinkAs<NiPosData>();
    m_spPercentData = stream.ResolveNextLinkAs<NiFloatData>();
    // The lengths are not in the record, so they count as stale after a load, whatever the stored
    // flags say.
    m_usPathFlags |= PathCurve::LENGTHS_DIRTY;
    if (m_usPathFlags & PathCurve::CONSTANT_VELOCITY) {
        ComputeCurveLengths();
        m_usPathFlags &= ~PathCurve::LENGTHS_DIRTY;
    }
    // The largest curvature is not stored either; PathRotation scales the banking by it.
    if (m_spPathData && m_spPathData->GetNumKeys() > 0)
        m_fMaxCurvature = AnimKeyRegistry::MaxCurvature[AnimKeyKind(KEY_POS, m_spPathData->GetKeyType())](
            m_spPathData->GetKeys(), m_spPathData->GetNumKeys());
}

bool NiPathController::RegisterForSave(NiStream& stream)
{
    if (!NiTimeController::RegisterForSave(stream))
        return false;
    if (m_spPathData)
        m_spPathData->RegisterForSave(stream);
    if (m_spPercentData)
        m_spPercentData->RegisterForSave(stream);
    return true;
}

void NiPathController::SaveToStream(NiStream& stream)
{
    NiTimeController::SaveToStream(stream);
    stream.WriteUInt16(m_usPathFlags);
    stream.WriteInt32(m_iBankDir);
    stream.WriteFloat(m_fMaxBankAngle);
    stream.WriteFloat(m_fSmoothing);
    stream.WriteInt16(m_sFollowAxis);
    stream.WriteObjectIndex(m_spPathData);
    stream.WriteObjectIndex(m_spPercentData);
}

bool NiPathController::IsEquivalent(const NiObject* other) const
{
    if (!NiTimeController::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiPathController*>(other);
    auto same = [](const NiObject* a, const NiObject* b) { return (!a && !b) || (a && b && a->IsEquivalent(b)); };
    if (!same(m_spPathData, o->m_spPathData) || !same(m_spPercentData, o->m_spPercentData))
        return false;
    if (!m_pfPartialLength != !o->m_pfPartialLength)
        return false;
    // The counts are compared before the bytes, so memcmp stays within both arrays.
    if (m_pfPartialLength &&
        (m_uiLengthCount != o->m_uiLengthCount ||
         std::memcmp(m_pfPartialLength.get(), o->m_pfPartialLength.get(), m_uiLengthCount * sizeof(float)) != 0))
        return false;
    // Bits 0 to 6 take part, so 0x0093 and 0x0013 count as equal. The largest curvature is left
    // out; it follows from the path keys.
    constexpr uint16_t kCompared = 0x007F;
    return m_fTotalLength == o->m_fTotalLength && (m_usPathFlags & kCompared) == (o->m_usPathFlags & kCompared) &&
           m_iBankDir == o->m_iBankDir && m_fMaxBankAngle == o->m_fMaxBankAngle &&
           m_fSmoothing == o->m_fSmoothing && m_sFollowAxis == o->m_sFollowAxis;
}

void NiPathController::AddDebugStrings(NiDebugStrings& lines) const
{
    NiTimeController::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiPathController"));
}

NiObject* NiPathController::MakeCopy(CloningContext& context)
{
    auto* copy = new NiPathController;
    CopyIntoClone(copy, context);
    copy->m_usPathFlags = m_usPathFlags;
    copy->m_spPathData = static_cast<NiPosData*>(CloneOrReuse(m_spPathData, context));
    copy->m_spPercentData = static_cast<NiFloatData*>(CloneOrReuse(m_spPercentData, context));
    copy->m_iBankDir = m_iBankDir;
    copy->m_fMaxBankAngle = m_fMaxBankAngle;
    copy->m_fSmoothing = m_fSmoothing;
    copy->m_sFollowAxis = m_sFollowAxis;
    copy->m_fMaxCurvature = m_fMaxCurvature;
    // A stale source has its lengths computed on the copy, from the copy's path data; the source
    // itself stays unchanged.
    if ((m_usPathFlags & PathCurve::CONSTANT_VELOCITY) && (m_usPathFlags & PathCurve::LENGTHS_DIRTY)) {
        copy->ComputeCurveLengths();
        copy->m_usPathFlags &= ~PathCurve::LENGTHS_DIRTY;
    }
    // Each controller owns its table, so the numbers are copied rather than shared.
    if (m_pfPartialLength) {
        copy->m_uiLengthCount = m_uiLengthCount;
        copy->m_pfPartialLength = std::make_unique<float[]>(m_uiLengthCount);
        std::copy(m_pfPartialLength.get(), m_pfPartialLength.get() + m_uiLengthCount, copy->m_pfPartialLength.get());
        copy->m_fTotalLength = m_fTotalLength;
    }
    return copy;
}

void NiPathController::FixUpClone(CloningContext& context)
{
    NiTimeController::FixUpClone(context);
    if (m_spPathData)
        m_spPathData->FixUpClone(context);
    if (m_spPercentData)
        m_spPercentData->FixUpClone(context);
}
