// The flip controller: the texture list, the update, the stream record and
// the step keys older files are turned into.
#include "NiFlipController.h"

#include <cmath>

#include "NiAnimationModule.h"
#include "NiTexturingProperty.h"

namespace {
NiAnimationModuleGuard s_kFlipControllerGuard;

// v + 0.01 truncated toward zero as an unsigned number; anything that does
// not fit (a value of -1.01 or less, NaN) is past every slot.
uint32_t TextureIndexOf(float value)
{
    const float shifted = value + 0.01f;
    if (shifted > -1.0f && shifted < 4294967296.0f)
        return static_cast<uint32_t>(static_cast<int64_t>(shifted));
    return UINT32_MAX;
}
}  // namespace

const NiTypeRecord NiFlipController::ms_RTTI("NiFlipController", &NiFloatInterpController::ms_RTTI);

NiObject* NiFlipController::MakeCopy(CloningContext& context)
{
    NiFlipController* copy = new NiFlipController;
    CopyIntoClone(copy, context);
    copy->m_iAffectedMap = m_iAffectedMap;
    for (uint32_t i = 0; i < m_kTextures.GetSize(); ++i)
        copy->SetTextureAt(m_kTextures.GetAt(i), i);
    return copy;
}

void NiFlipController::SetTextureAt(NiTexture* texture, uint32_t index)
{
    if (index >= m_kTextures.GetCapacity())
        m_kTextures.SetCapacity(index + m_kTextures.GetGrowBy());
    m_kTextures.PutAt(index, texture);
}

// --- Update

void NiFlipController::Update(float time)
{
    float value = 0.0f;
    if (!ValueForUpdate(time, value))
        return;
    // An empty list has no texture to show.
    const uint32_t slots = m_kTextures.GetSize();
    if (slots == 0)
        return;
    uint32_t index = TextureIndexOf(value);
    if (index >= slots)
        index = slots - 1;
    m_uiIndex = index;
    NiTexture* texture = m_kTextures.GetAt(index);
    if (!texture)
        return;
    NiTexturingProperty* property = static_cast<NiTexturingProperty*>(m_pkTarget);
    const uint32_t map = static_cast<uint32_t>(m_iAffectedMap);
    if (map < property->GetMaps().GetSize()) {
        if (NiTexturingProperty::Map* standard = property->GetMap(map)) {
            standard->SetTexture(texture);
            return;
        }
    }
    const uint32_t shader = map - static_cast<uint32_t>(SHADER_MAP_BASE);
    if (NiTexturingProperty::ShaderMap* shaderMap = property->GetShaderMap(shader))
        shaderMap->SetTexture(texture);
}

bool NiFlipController::AcceptsTarget(const NiObject* object) const
{
    return CastIfKindOf(&NiTexturingProperty::ms_RTTI, object) != nullptr;
}

void NiFlipController::CurrentTargetValue(float& value) const { value = static_cast<float>(m_uiIndex); }

const char* NiFlipController::ControllerId()
{
    if (m_kControllerId.empty())
        m_kControllerId = std::to_string(m_iAffectedMap);
    return m_kControllerId.c_str();
}

bool NiFlipController::IsEquivalent(const NiObject* other) const
{
    return NiFloatInterpController::IsEquivalent(other) &&
           m_iAffectedMap == static_cast<const NiFlipController*>(other)->m_iAffectedMap;
}

// --- Stream

// Affected map; before 10.1.0.104 start time and time per texture (and no
// interpolator); the texture links.
void NiFlipController::LoadFromStream(NiStream& stream)
{
    NiFloatInterpController::LoadFromStream(stream);
    m_iAffectedMap = stream.ReadInt32();
    if (stream.GetFileVersion() >= VERSION_INTERPOLATOR_LINK) {
        stream.ReadObjectIndexList();
        return;
    }
    const float start = stream.ReadFloat();
    const float delta = stream.ReadFloat();
    // The list read link by link, so the keys are made only for links the
    // file holds.
    const uint32_t count = stream.ReadCount(4);
    stream.PushLinkCount(count);
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
        stream.ReadObjectIndex();
    if (!stream.HasFailed())
        BuildOldKeys(stream, count, start, delta);
}

bool NiFlipController::BuildOldKeys(NiStream& stream, uint32_t count, float start, float delta)
{
    NiPointer<NiFloatData> data = new NiFloatData;
    if (count) {
        const uint8_t size = AnimKeyRegistry::KeySize[AnimKeyKind(KEY_FLOAT, STEPKEY)];
        AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, STEPKEY)](count + 1);
        float time = start;
        float previous = -INFINITY;
        bool increasing = true;
        for (uint32_t k = 0; k <= count; ++k) {
            FloatKey* key = static_cast<FloatKey*>(KeyAt(keys, k, size));
            key->m_fTime = time;
            key->m_fValue = static_cast<float>(k < count ? k : count - 1);
            // Equal or falling times (delta 0 or below, or lost to rounding)
            // would be a track no loaded key data may hold.
            increasing = increasing && std::isfinite(time) && time > previous;
            previous = time;
            time += delta;
        }
        data->ReplaceKeys(keys, count + 1, STEPKEY);
        if (!increasing) {
            stream.Fail("flip textures whose times do not increase");
            return false;
        }
        m_fLoKeyTime = start;
        m_fHiKeyTime = previous;
    }
    m_spInterpolator = new NiFloatInterpolator(data);
    m_spInterpolator->CollapseConstantTracks();
    return true;
}

void NiFlipController::LinkAfterLoad(NiStream& stream)
{
    NiFloatInterpController::LinkAfterLoad(stream);
    // The count was checked against the file's bytes when it was read; the
    // links are taken either way so the next object's stay in step.
    const uint32_t count = stream.NextLinkCount();
    const bool keep = m_pkTarget != nullptr;
    if (keep && count)
        m_kTextures.SetCapacity(count);
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        NiTexture* texture = stream.ResolveNextLinkAs<NiTexture>();
        if (keep)
            SetTextureAt(texture, i);
    }
}

bool NiFlipController::RegisterForSave(NiStream& stream)
{
    if (!NiFloatInterpController::RegisterForSave(stream))
        return false;
    for (uint32_t i = 0; i < m_kTextures.GetSize(); ++i) {
        if (NiTexture* texture = m_kTextures.GetAt(i))
            texture->RegisterForSave(stream);
    }
    return true;
}

void NiFlipController::SaveToStream(NiStream& stream)
{
    NiFloatInterpController::SaveToStream(stream);
    stream.WriteInt32(m_iAffectedMap);
    stream.WriteUInt32(m_kTextures.GetSize());
    for (uint32_t i = 0; i < m_kTextures.GetSize(); ++i)
        stream.WriteObjectIndex(m_kTextures.GetAt(i));
}
