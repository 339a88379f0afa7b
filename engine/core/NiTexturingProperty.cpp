// The texturing property: its maps and shader maps, texture transforms,
// streaming in every file version, copies, equivalence and debug lines.
#include "NiTexturingProperty.h"

#include <atomic>
#include <cmath>

#include "CloningContext.h"
#include "DebugText.h"
#include "NiBltSource.h"
#include "NiModules.h"
#include "NiRenderProperties.h"
#include "NiSourceTexture.h"
#include "NiStream.h"

// Holds the texture maps a geometry is drawn with, in numbered slots plus an optional shader map
// list, and moves them through loading, saving, copying and comparison. Loading runs in two passes
// that must agree: LoadFromStream reads the maps and queues link counts, then LinkAfterLoad takes
// those counts in the same order to give each map its texture. Slots change through SetMap and
// SetShaderMap, which take ownership, delete the replaced map and draw a new revision number.
// Saving first registers the textures, then writes one current layout, while loading branches on
// the file version. Transforms keep their values and build their matrix from them when it is asked
// for.
const NiTypeRecord NiTexturingProperty::ms_RTTI("NiTexturingProperty", &NiProperty::ms_RTTI);

// Indexed by the ClampMode value, so the order must follow the enum; an enumerator added without a
// name here would leave a null entry at the end.
const char* const NiTexturingProperty::ms_apcClampNames[CLAMP_MAX_MODES] = {
    "CLAMP_S_CLAMP_T", "CLAMP_S_WRAP_T", "WRAP_S_CLAMP_T", "WRAP_S_WRAP_T",
};
// Indexed by the FilterMode value, under the same ordering rule as the clamp names.
const char* const NiTexturingProperty::ms_apcFilterNames[FILTER_MAX_MODES] = {
    "FILTER_NEAREST", "FILTER_BILERP", "FILTER_TRILERP", "FILTER_NEAREST_MIPNEAREST", "FILTER_NEAREST_MIPLERP",
    "FILTER_BILERP_MIPNEAREST",
};

namespace {

NiMainModuleGuard s_kTexturingPropertyGuard;

// The lambda runs during static initialisation and the bool exists to trigger it. It registers the
// creators of the texture, pixel, palette and blit source classes along with this one, so their
// names are known once this object file has been initialised.
const bool s_bTexturingPropertyDeclared = [] {
    NiDeclareCreateFunction("NiTexturingProperty", NiTexturingProperty::StreamCreate);
    NiDeclareCreateFunction("NiSourceTexture", NiSourceTexture::StreamCreate);
    NiDeclareCreateFunction("NiSourceCubeMap", NiSourceCubeMap::StreamCreate);
    NiDeclareCreateFunction("NiPixelData", NiPixelData::StreamCreate);
    NiDeclareCreateFunction("NiPalette", NiPalette::StreamCreate);
    NiDeclareCreateFunction("NiBltSource", NiBltSource::StreamCreate);
    return true;
}();

// Files before this version store 4-byte presence flags.
constexpr uint32_t kByteFlagsVersion = NiPackVersion(4, 1, 0, 0);
// Files before this version have no bump slot: maps from 5 on move up one.
constexpr uint32_t kBumpSlotVersion = NiPackVersion(3, 3, 0, 13);
// Files from this version on carry a counted shader map list after the slots; for older files
// neither the load nor the link pass looks for one.
constexpr uint32_t kShaderMapVersion = NiPackVersion(5, 0, 0, 17);
// Files before this version have a 16-bit field after m_sK, which has to be read past.
constexpr uint32_t kDroppedFieldEnd = NiPackVersion(4, 1, 0, 16);
// Files from this version on have a transform flag byte in each map, followed by the transform's
// values when it is 1.
constexpr uint32_t kTransformVersion = NiPackVersion(10, 0, 1, 10);

const char* SlotLabel(uint32_t slot)
{
    static const char* const kLabels[] = {
        "MultiTexture Dark Map", "MultiTexture Detail Map", "MultiTexture Gloss Map",
        "MultiTexture Glow Map", "MultiTexture Bump Map",
    };
    // The table starts at slot 1, hence the minus one: slot 4 takes kLabels[3], the glow label.
    return slot >= 1 && slot <= 5 ? kLabels[slot - 1] : "MultiTexture Decal Map";
}

// Takes 1 byte or 4 depending on the file version, and any nonzero value means present. Reading
// the wrong width would shift everything after it in the record.
bool ReadPresence(NiStream& stream)
{
    return stream.GetFileVersion() >= kByteFlagsVersion ? stream.ReadUInt8() != 0 : stream.ReadUInt32() != 0;
}

// The map must not be null. Slot 5 needs the cast because copying through Map would drop the luma
// and bump matrix values; the cast holds because SetMap refuses anything but a BumpMap there. The
// copy belongs to the caller.
NiTexturingProperty::Map* CopyMap(const NiTexturingProperty::Map* map, uint32_t slot)
{
    if (slot == NiTexturingProperty::BUMP_INDEX)
        return new NiTexturingProperty::BumpMap(*static_cast<const NiTexturingProperty::BumpMap*>(map));
    return new NiTexturingProperty::Map(*map);
}

// Two empty slots are the same, and an empty one differs from a filled one. IsEqual is not
// virtual, so slot 5 is cast to BumpMap to have its extra fields compared too.
bool SameMap(const NiTexturingProperty::Map* a, const NiTexturingProperty::Map* b, uint32_t slot)
{
    if (!a || !b)
        return a == b;
    if (slot == NiTexturingProperty::BUMP_INDEX)
        return static_cast<const NiTexturingProperty::BumpMap*>(a)->IsEqual(
            *static_cast<const NiTexturingProperty::BumpMap*>(b));
    return a->IsEqual(*b);
}

} // namespace

// --- NiTextureTransform

NiTextureTransform::NiTextureTransform(const UV& translate, float rotate, const UV& scale, const UV& center,
                                       uint32_t method)
    : m_kTranslate(translate), m_fRotate(rotate), m_kScale(scale), m_kCenter(center), m_uiMethod(method)
{
    RebuildMatrix();
}

// Turns the values into a row-major matrix whose third column is the offset. The two known methods
// apply the same values in a different order, so the same numbers give different results under
// each. With any other method the previous matrix stays, yet it still counts as up to date.
void NiTextureTransform::RebuildMatrix()
{
    const float c = std::cos(m_fRotate);
    const float s = std::sin(m_fRotate);
    const float tu = m_kTranslate.u, tv = m_kTranslate.v;
    const float su = m_kScale.u, sv = m_kScale.v;
    const float cu = m_kCenter.u, cv = m_kCenter.v;
    float* m = m_afMatrix;
    // Method 0 scales about the origin, adds the translation, then rotates about the centre. With
    // centre (0.5, 0.5), no translation, scale 1 and a quarter turn, c is 0 and s is 1, so m[2] is
    // 1 and m[5] is 0: the point (0, 0) goes to (1, 0).
    if (m_uiMethod == 0) {
        m[0] = c * su;
        m[1] = -s * sv;
        m[2] = cu + c * (tu - cu) - s * (tv - cv);
        m[3] = s * su;
        m[4] = c * sv;
        m[5] = cv + s * (tu - cu) + c * (tv - cv);
        m[6] = 0.0f;
        m[7] = 0.0f;
        m[8] = 1.0f;
    } else if (m_uiMethod == 1) {
        // Method 1 first moves the point by (d, e), so the u translation is subtracted while the v
        // translation is added. It then rotates the opposite way from method 0 and scales about
        // the centre. With centre 0.5, u translation 0.25, scale 2 and no rotation, d is -0.75 and
        // m[2] is 0.5 - 1.5 = -1, so u = 0.75 goes to 0.5.
        const float d = -cu - tu;
        const float e = tv - cv;
        m[0] = c * su;
        m[1] = s * su;
        m[2] = cu + su * (c * d + s * e);
        m[3] = -s * sv;
        m[4] = c * sv;
        m[5] = cv + sv * (c * e - s * d);
        m[6] = 0.0f;
        m[7] = 0.0f;
        m[8] = 1.0f;
    }
    m_bStale = false;
}

// Not const, because it may rebuild. The pointer leads into this object, so it lasts only as long
// as the transform, and after a setter the array holds old values until the next call here.
const float* NiTextureTransform::GetMatrix()
{
    if (m_bStale)
        RebuildMatrix();
    return m_afMatrix;
}

// Compares floats exactly, without a tolerance, so a NaN in any value makes a transform differ
// even from itself.
bool NiTextureTransform::NotEqual(const NiTextureTransform& other) const
{
    return m_fRotate != other.m_fRotate || !(m_kTranslate == other.m_kTranslate) || !(m_kScale == other.m_kScale) ||
           m_uiMethod != other.m_uiMethod || !(m_kCenter == other.m_kCenter);
}

// A function-local static is built on the first call, so a static initialiser in another file can
// use it whatever the initialisation order. The centre of 0.5 has no effect here: with no rotation
// or translation it cancels out of the offset.
const NiTextureTransform& NiTextureTransform::GetIdentity()
{
    static const NiTextureTransform s_kIdentity({0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0);
    return s_kIdentity;
}

namespace {
// Built during static initialisation, as the renderer expects it ready.
const NiTextureTransform& s_kIdentityAtStart = NiTextureTransform::GetIdentity();
} // namespace

// --- Map

NiTexturingProperty::Map::Map(NiTexture* texture, uint32_t texCoord, ClampMode clamp, FilterMode filter)
    : m_spTexture(texture), m_eClamp(clamp), m_eFilter(filter), m_uiTexCoord(texCoord)
{
}

// The texture is shared through its counted pointer, but the transform is duplicated, since each
// map deletes its own. The new transform builds its matrix at once, even if the source's was
// stale. The copies of BumpMap and ShaderMap come through here as well.
NiTexturingProperty::Map::Map(const Map& other)
    : m_spTexture(other.m_spTexture), m_eClamp(other.m_eClamp), m_eFilter(other.m_eFilter),
      m_uiTexCoord(other.m_uiTexCoord), m_sL(other.m_sL), m_sK(other.m_sK)
{
    if (const NiTextureTransform* t = other.m_pkTransform)
        m_pkTransform = new NiTextureTransform(t->GetTranslate(), t->GetRotate(), t->GetScale(), t->GetCenter(),
                                               t->GetMethod());
}

NiTexturingProperty::Map::~Map() { delete m_pkTransform; }

void NiTexturingProperty::Map::SetTextureTransform(NiTextureTransform* transform)
{
    // Without this check, setting the transform the map already has would delete it and keep a
    // dangling pointer.
    if (transform == m_pkTransform)
        return;
    delete m_pkTransform;
    m_pkTransform = transform;
}

// Reads the fields in the order SaveToStream writes them, with the version differences in between.
// The texture stays unset until the property's LinkAfterLoad.
void NiTexturingProperty::Map::LoadFromStream(NiStream& stream)
{
    const uint32_t version = stream.GetFileVersion();
    // The returned index is not needed here: the link is resolved later, in file order. The read
    // must still happen to move past it.
    stream.ReadObjectIndex();
    m_eClamp = static_cast<ClampMode>(stream.ReadUInt32());
    m_eFilter = static_cast<FilterMode>(stream.ReadUInt32());
    m_uiTexCoord = stream.ReadUInt32();
    m_sL = stream.ReadInt16();
    m_sK = stream.ReadInt16();
    if (version < kDroppedFieldEnd)
        stream.ReadUInt16();
    // The version test comes first so that older files, which have no flag byte, do not lose a
    // byte of the next field. Only the value 1 means a transform follows, unlike the presence
    // flags, where any nonzero value will do.
    if (version >= kTransformVersion && stream.ReadUInt8() == 1) {
        NiTextureTransform::UV translate, scale, center;
        translate.u = stream.ReadFloat();
        translate.v = stream.ReadFloat();
        scale.u = stream.ReadFloat();
        scale.v = stream.ReadFloat();
        const float rotate = stream.ReadFloat();
        const uint32_t method = stream.ReadUInt32();
        center.u = stream.ReadFloat();
        center.v = stream.ReadFloat();
        // The setters leave the transform stale, so its matrix is built on the first GetMatrix
        // call.
        NiTextureTransform* transform = new NiTextureTransform;
        transform->SetTranslate(translate);
        transform->SetScale(scale);
        transform->SetRotate(rotate);
        transform->SetMethod(method);
        transform->SetCenter(center);
        SetTextureTransform(transform);
    }
}

// Writes the layout LoadFromStream expects from kTransformVersion on: no dropped field, and always
// a transform flag. The matrix is not written, as it follows from the values.
void NiTexturingProperty::Map::SaveToStream(NiStream& stream)
{
    stream.WriteObjectIndex(m_spTexture);
    stream.WriteUInt32(m_eClamp);
    stream.WriteUInt32(m_eFilter);
    stream.WriteUInt32(m_uiTexCoord);
    stream.WriteInt16(m_sL);
    stream.WriteInt16(m_sK);
    stream.WriteUInt8(m_pkTransform ? 1 : 0);
    if (m_pkTransform) {
        stream.WriteFloat(m_pkTransform->GetTranslate().u);
        stream.WriteFloat(m_pkTransform->GetTranslate().v);
        stream.WriteFloat(m_pkTransform->GetScale().u);
        stream.WriteFloat(m_pkTransform->GetScale().v);
        stream.WriteFloat(m_pkTransform->GetRotate());
        stream.WriteUInt32(m_pkTransform->GetMethod());
        stream.WriteFloat(m_pkTransform->GetCenter().u);
        stream.WriteFloat(m_pkTransform->GetCenter().v);
    }
}

// Textures are compared by content, so two maps with separate but equivalent textures can be
// equal.
bool NiTexturingProperty::Map::IsEqual(const Map& other) const
{
    if (m_spTexture) {
        if (!m_spTexture->IsEquivalent(other.m_spTexture))
            return false;
    } else if (other.m_spTexture) {
        return false;
    }
    if (m_eClamp != other.m_eClamp || m_eFilter != other.m_eFilter || m_uiTexCoord != other.m_uiTexCoord ||
        m_sL != other.m_sL || m_sK != other.m_sK)
        return false;
    // With at least one transform missing, the pointers match only if both are null. A map without
    // a transform therefore differs from one with an identity transform.
    if (!m_pkTransform || !other.m_pkTransform)
        return m_pkTransform == other.m_pkTransform;
    return !m_pkTransform->NotEqual(*other.m_pkTransform);
}

void NiTexturingProperty::Map::AddDebugStrings(NiDebugStrings& lines) const
{
    lines.push_back(FormatDebugPointer("m_spTexture ", m_spTexture.Get()));
    lines.push_back(FormatDebugText("m_eClamp ", NiEnumeratorName(ms_apcClampNames, CLAMP_MAX_MODES, m_eClamp).c_str()));
    lines.push_back(
        FormatDebugText("m_eFilter ", NiEnumeratorName(ms_apcFilterNames, FILTER_MAX_MODES, m_eFilter).c_str()));
    lines.push_back(FormatDebugUnsigned("m_uiTexCoord ", m_uiTexCoord));
    lines.push_back(FormatDebugShort("m_sL", m_sL));
    lines.push_back(FormatDebugShort("m_sK", m_sK));
}

// The shared map record comes first, then six floats in the same order as in SaveToStream.
void NiTexturingProperty::BumpMap::LoadFromStream(NiStream& stream)
{
    Map::LoadFromStream(stream);
    m_fLumaScale = stream.ReadFloat();
    m_fLumaOffset = stream.ReadFloat();
    m_fBumpMat00 = stream.ReadFloat();
    m_fBumpMat01 = stream.ReadFloat();
    m_fBumpMat10 = stream.ReadFloat();
    m_fBumpMat11 = stream.ReadFloat();
}

void NiTexturingProperty::BumpMap::SaveToStream(NiStream& stream)
{
    Map::SaveToStream(stream);
    stream.WriteFloat(m_fLumaScale);
    stream.WriteFloat(m_fLumaOffset);
    stream.WriteFloat(m_fBumpMat00);
    stream.WriteFloat(m_fBumpMat01);
    stream.WriteFloat(m_fBumpMat10);
    stream.WriteFloat(m_fBumpMat11);
}

bool NiTexturingProperty::BumpMap::IsEqual(const BumpMap& other) const
{
    return Map::IsEqual(other) && m_fLumaScale == other.m_fLumaScale && m_fLumaOffset == other.m_fLumaOffset &&
           m_fBumpMat00 == other.m_fBumpMat00 && m_fBumpMat01 == other.m_fBumpMat01 &&
           m_fBumpMat10 == other.m_fBumpMat10 && m_fBumpMat11 == other.m_fBumpMat11;
}

// The ID follows the whole map record, including any transform.
void NiTexturingProperty::ShaderMap::LoadFromStream(NiStream& stream)
{
    Map::LoadFromStream(stream);
    m_uiID = stream.ReadUInt32();
}

void NiTexturingProperty::ShaderMap::SaveToStream(NiStream& stream)
{
    Map::SaveToStream(stream);
    stream.WriteUInt32(m_uiID);
}

bool NiTexturingProperty::ShaderMap::IsEqual(const ShaderMap& other) const
{
    return Map::IsEqual(other) && m_uiID == other.m_uiID;
}

// --- NiTexturingProperty

NiTexturingProperty::NiTexturingProperty() = default;

// The map goes in through SetMap, so a property built this way already has a nonzero revision.
NiTexturingProperty::NiTexturingProperty(const char* imageFileName)
{
    SetBaseMap(new Map(NiSourceTexture::CreateFromFile(imageFileName, FormatPrefs(), false)));
}

NiTexturingProperty::NiTexturingProperty(NiPixelData* pixels)
{
    SetBaseMap(new Map(NiSourceTexture::CreateFromPixelData(pixels, FormatPrefs())));
}

// The arrays hold plain pointers, so each map is deleted here before the array goes. The maps
// release their textures through their counted pointers.
NiTexturingProperty::~NiTexturingProperty()
{
    for (uint32_t i = 0; i < m_kMaps.GetSize(); ++i)
        delete m_kMaps.GetAt(i);
    if (m_pkShaderMaps) {
        for (uint32_t i = 0; i < m_pkShaderMaps->GetSize(); ++i)
            delete m_pkShaderMaps->GetAt(i);
        delete m_pkShaderMaps;
    }
}

// Takes ownership of the map in every case, even when it is refused, so the caller must not use a
// plain map after passing it for slot 5. A null map empties the slot.
void NiTexturingProperty::SetMap(uint32_t slot, Map* map)
{
    if (slot == BUMP_INDEX && map && !dynamic_cast<BumpMap*>(map)) {
        delete map;
        return;
    }
    Map* old = m_kMaps.GetAt(slot);
    // Setting the map already there, or null into an empty slot, changes neither the array nor the
    // revision, and must not reach the delete below.
    if (old == map)
        return;
    // Grows just enough to hold the slot: slot 9 with a capacity of 7 makes it 10.
    if (slot >= m_kMaps.GetCapacity())
        m_kMaps.SetCapacity(slot + 1);
    m_kMaps.PutAt(slot, map);
    MapsChanged();
    // Deleted last, when the slot already holds the new map and the revision has moved on.
    delete old;
}

// One counter serves all properties, which keeps a revision from matching that of another
// property. Values start at 1, so 0 means no map was ever set. Relaxed order is enough because
// only the number has to be distinct; it does not publish the maps to other threads.
void NiTexturingProperty::MapsChanged()
{
    static std::atomic<uint32_t> s_uiRevisions{0};
    m_uiMapRevision = s_uiRevisions.fetch_add(1, std::memory_order_relaxed) + 1;
}

NiTexturingProperty::ShaderMap* NiTexturingProperty::GetShaderMap(uint32_t index) const
{
    if (!m_pkShaderMaps || index >= m_pkShaderMaps->GetSize())
        return nullptr;
    return m_pkShaderMaps->GetAt(index);
}

// Works as SetMap does, without a type check, and creates the array on first use, even for a null
// map.
void NiTexturingProperty::SetShaderMap(uint32_t index, ShaderMap* map)
{
    if (!m_pkShaderMaps)
        m_pkShaderMaps = new ShaderMapArray(0, 1);
    ShaderMap* old = m_pkShaderMaps->GetAt(index);
    if (old == map)
        return;
    if (index >= m_pkShaderMaps->GetCapacity())
        m_pkShaderMaps->SetCapacity(index + 1);
    m_pkShaderMaps->PutAt(index, map);
    MapsChanged();
    delete old;
}

// Maps are duplicated while their textures stay shared. Going through SetMap and SetShaderMap
// gives the copy revisions of its own.
NiObject* NiTexturingProperty::MakeCopy(CloningContext& context)
{
    NiTexturingProperty* copy = new NiTexturingProperty;
    CopyIntoClone(copy, context);
    copy->m_uiApplyMode = m_uiApplyMode;
    // The decal count and the multi-texture flag are copied by hand because SetMap does not keep
    // them up to date.
    copy->m_uiDecalMapCount = m_uiDecalMapCount;
    copy->m_bMultiTexture = m_bMultiTexture;
    for (uint32_t i = 0; i < m_kMaps.GetSize(); ++i) {
        if (const Map* map = m_kMaps.GetAt(i))
            copy->SetMap(i, CopyMap(map, i));
    }
    if (m_pkShaderMaps) {
        // Made even when there are no shader maps in it, because IsEquivalent tells an empty array
        // from none at all.
        copy->m_pkShaderMaps = new ShaderMapArray(0, 1);
        for (uint32_t i = 0; i < m_pkShaderMaps->GetSize(); ++i) {
            if (const ShaderMap* map = m_pkShaderMaps->GetAt(i))
                copy->SetShaderMap(i, new ShaderMap(*map));
        }
    }
    return copy;
}

// Reads the apply mode, the slots and then the shader maps, queueing one total and one count per
// entry for each list. LinkAfterLoad takes these counts in the same order, so a change to the
// pushes here needs the same change there.
void NiTexturingProperty::LoadFromStream(NiStream& stream)
{
    NiProperty::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    m_uiApplyMode = stream.ReadUInt32();
    // Each slot holds at least its presence flag, so the count is checked
    // against the bytes left before the slot array grows.
    const uint32_t flagBytes = version >= kByteFlagsVersion ? 1 : 4;
    const uint32_t count = stream.ReadCount(flagBytes);
    const bool oldSlots = version < kBumpSlotVersion;
    // Older files shift maps from slot 5 up one: grow to N + 1 so the last
    // shifted map still has a slot.
    const uint32_t slots = oldSlots ? count + 1 : count;
    if (slots > m_kMaps.GetCapacity())
        m_kMaps.SetCapacity(slots);
    // The missing bump slot's empty count is queued only when a map reaches
    // slot 5; a shorter list queues exactly its own flags.
    stream.PushLinkCount(oldSlots && count > BUMP_INDEX ? count + 1 : count);
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i) {
        const bool present = ReadPresence(stream);
        uint32_t slot = i;
        // Entry 5 of an old file is not a bump map. With a count of 7, entries 0 to 4 keep their
        // slots, a zero is queued for slot 5, and entries 5 and 6 go to slots 6 and 7, making the
        // eight counts announced above.
        if (oldSlots) {
            if (i == BUMP_INDEX)
                stream.PushLinkCount(0);
            if (i >= BUMP_INDEX)
                slot = i + 1;
        }
        // An absent map queues a zero too, so the link pass stays in step with the slot numbers.
        stream.PushLinkCount(present ? 1 : 0);
        if (!present)
            continue;
        // Only newer files store the extra bump floats, at entry 5. The old entry 5 is a plain map
        // bound for slot 6, and reading it as a BumpMap would swallow six floats of what follows.
        Map* map = (!oldSlots && i == BUMP_INDEX) ? new BumpMap : new Map;
        map->LoadFromStream(stream);
        SetMap(slot, map);
    }
    if (version >= kShaderMapVersion && !stream.HasFailed()) {
        // Each entry takes at least its one-byte flag, which bounds the count by the bytes left.
        // The count is queued even when it is zero, since the link pass expects one for these
        // versions.
        const uint32_t shaderCount = stream.ReadCount(1);
        stream.PushLinkCount(shaderCount);
        if (shaderCount > 0) {
            delete m_pkShaderMaps;
            m_pkShaderMaps = new ShaderMapArray(shaderCount, 1);
            MapsChanged();
        }
        for (uint32_t i = 0; i < shaderCount && !stream.HasFailed(); ++i) {
            const bool present = stream.ReadUInt8() != 0;
            stream.PushLinkCount(present ? 1 : 0);
            if (!present)
                continue;
            ShaderMap* map = new ShaderMap;
            map->LoadFromStream(stream);
            SetShaderMap(i, map);
        }
    }
    // Derived from the slots rather than read: a base map alone gives false, any map in slot 1 or
    // above gives true. Shader maps do not count.
    m_bMultiTexture = false;
    for (uint32_t i = 1; i < m_kMaps.GetSize(); ++i) {
        if (m_kMaps.GetAt(i))
            m_bMultiTexture = true;
    }
}

// Takes the counts in the order LoadFromStream queued them: the slot total, one per slot, then the
// same for the shader maps.
void NiTexturingProperty::LinkAfterLoad(NiStream& stream)
{
    NiProperty::LinkAfterLoad(stream);
    const uint32_t n = stream.NextLinkCount();
    m_uiDecalMapCount = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (stream.NextLinkCount() == 0)
            continue;
        // Resolved before looking for the map, so the link is used up even if the slot is empty
        // and later textures do not shift to the wrong maps.
        NiTexture* texture = stream.ResolveNextLinkAs<NiTexture>();
        if (Map* map = m_kMaps.GetAt(i))
            map->SetTexture(texture);
        // Counts slots from 6 up, so maps in slots 0, 6 and 7 give 2.
        if (i >= DECAL_BASE)
            ++m_uiDecalMapCount;
    }
    if (stream.GetFileVersion() >= kShaderMapVersion) {
        const uint32_t m = stream.NextLinkCount();
        for (uint32_t i = 0; i < m; ++i) {
            if (stream.NextLinkCount() == 0)
                continue;
            NiTexture* texture = stream.ResolveNextLinkAs<NiTexture>();
            if (ShaderMap* map = GetShaderMap(i))
                map->SetTexture(texture);
        }
    }
}

// Registers the textures the maps point to, which are written as object indices in
// Map::SaveToStream. Maps without a texture are passed over.
bool NiTexturingProperty::RegisterForSave(NiStream& stream)
{
    if (!NiProperty::RegisterForSave(stream))
        return false;
    for (uint32_t i = 0; i < m_kMaps.GetSize(); ++i) {
        if (const Map* map = m_kMaps.GetAt(i); map && map->GetTexture())
            map->GetTexture()->RegisterForSave(stream);
    }
    for (uint32_t i = 0; i < GetShaderMapArraySize(); ++i) {
        if (const ShaderMap* map = GetShaderMap(i); map && map->GetTexture())
            map->GetTexture()->RegisterForSave(stream);
    }
    return true;
}

void NiTexturingProperty::SaveToStream(NiStream& stream)
{
    NiProperty::SaveToStream(stream);
    stream.WriteUInt32(m_uiApplyMode);
    // Trailing empty slots are not written: with maps in slots 0 and 2, used is 3 and the flags
    // are 1, 0, 1. With no maps it stays 0.
    uint32_t used = 0;
    for (uint32_t i = 0; i < m_kMaps.GetSize(); ++i) {
        if (m_kMaps.GetAt(i))
            used = i + 1;
    }
    stream.WriteUInt32(used);
    for (uint32_t i = 0; i < used; ++i) {
        Map* map = m_kMaps.GetAt(i);
        stream.WriteUInt8(map ? 1 : 0);
        if (map)
            map->SaveToStream(stream);
    }
    // Unlike the slots, the shader list is written at its full used size, with a zero flag for
    // each gap, so every map keeps its index.
    const uint32_t shaderCount = GetShaderMapArraySize();
    stream.WriteUInt32(shaderCount);
    for (uint32_t i = 0; i < shaderCount; ++i) {
        ShaderMap* map = GetShaderMap(i);
        stream.WriteUInt8(map ? 1 : 0);
        if (map)
            map->SaveToStream(stream);
    }
}

// The cast below relies on the base check having turned away null and objects of another type. The
// decal count, the multi-texture flag and the revision take no part in the comparison.
bool NiTexturingProperty::IsEquivalent(const NiObject* other) const
{
    if (!NiProperty::IsEquivalent(other))
        return false;
    const NiTexturingProperty* o = static_cast<const NiTexturingProperty*>(other);
    if (m_uiApplyMode != o->m_uiApplyMode || m_kMaps.GetSize() != o->m_kMaps.GetSize())
        return false;
    for (uint32_t i = 0; i < m_kMaps.GetSize(); ++i) {
        if (!SameMap(m_kMaps.GetAt(i), o->m_kMaps.GetAt(i), i))
            return false;
    }
    // Having no shader array equals only having none; an empty array on one side makes the two
    // differ.
    if (!m_pkShaderMaps || !o->m_pkShaderMaps)
        return !m_pkShaderMaps && !o->m_pkShaderMaps;
    if (m_pkShaderMaps->GetSize() != o->m_pkShaderMaps->GetSize())
        return false;
    for (uint32_t i = 0; i < m_pkShaderMaps->GetSize(); ++i) {
        const ShaderMap* a = m_pkShaderMaps->GetAt(i);
        const ShaderMap* b = o->m_pkShaderMaps->GetAt(i);
        if ((a || b) && (!a || !b || !a->IsEqual(*b)))
            return false;
    }
    return true;
}

void NiTexturingProperty::AddDebugStrings(NiDebugStrings& lines) const
{
    NiProperty::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiTexturingProperty"));
    for (uint32_t i = 0; i < m_kMaps.GetSize(); ++i) {
        const Map* map = m_kMaps.GetAt(i);
        if (!map)
            continue;
        lines.push_back(FormatDebugUnsigned(SlotLabel(i), i));
        // The bump values are added here because Map::AddDebugStrings is not virtual and lists
        // only the shared fields.
        if (i == BUMP_INDEX) {
            const BumpMap* bump = static_cast<const BumpMap*>(map);
            lines.push_back(FormatDebugFloat("m_fLumaScale", bump->m_fLumaScale));
            lines.push_back(FormatDebugFloat("m_fLumaOffset", bump->m_fLumaOffset));
            lines.push_back(FormatDebugFloat("m_fBumpMat00", bump->m_fBumpMat00));
            lines.push_back(FormatDebugFloat("m_fBumpMat01", bump->m_fBumpMat01));
            lines.push_back(FormatDebugFloat("m_fBumpMat10", bump->m_fBumpMat10));
            lines.push_back(FormatDebugFloat("m_fBumpMat11", bump->m_fBumpMat11));
        }
        map->AddDebugStrings(lines);
    }
    for (uint32_t i = 0; i < GetShaderMapArraySize(); ++i) {
        const ShaderMap* map = GetShaderMap(i);
        if (!map)
            continue;
        lines.push_back(FormatDebugUnsigned("Shader Map", i));
        lines.push_back(FormatDebugUnsigned("m_uiID", map->m_uiID));
        map->AddDebugStrings(lines);
    }
}
