// Morph targets and their stream forms, older files' weight keys included.
#include "NiMorphData.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "NiAnimationModule.h"
#include "NiStream.h"

namespace {
// Holds a set of morph targets and reads, writes and compares them. SetTargets allocates the
// vertex arrays and FreeTargets releases them, so the counts and the target array change together.
// Loading checks the counts against the bytes left, allocates, then fills target by target: newer
// files give a name and weight, older ones weight keys that become an interpolator. Saving writes
// the newer layout whatever was loaded.
NiAnimationModuleGuard s_kMorphDataGuard;
const bool s_bMorphDataKeys = AnimKeyRegistry::RegisterAll();
// Targets carry a name and a weight from this version; before it, weight keys.
constexpr uint32_t kNamedTargetsVersion = NiPackVersion(10, 1, 0, 104);
}  // namespace

const NiTypeRecord NiMorphData::ms_RTTI("NiMorphData", &NiObject::ms_RTTI);

NiMorphData::~NiMorphData() { FreeTargets(); }

// Vertices and names are raw pointers and must go before the array; deleting the array then runs
// each target's destructor, which drops its interpolator reference. Resetting the pointer and
// counts lets a second call find nothing to free.
void NiMorphData::FreeTargets()
{
    for (uint32_t i = m_uiNumTargets; i-- > 0;) {
        delete[] m_pkTargets[i].m_pkVerts;
        delete[] m_pkTargets[i].m_pcName;
    }
    delete[] m_pkTargets;
    m_pkTargets = nullptr;
    m_uiNumTargets = 0;
    m_uiNumVertsPerTarget = 0;
}

void NiMorphData::SetTargets(uint32_t targets, uint32_t verts)
{
    FreeTargets();
    // With no targets the vertex count stays 0 too, whatever was asked: SetTargets(0, 50) leaves
    // both counts at 0.
    if (targets == 0)
        return;
    m_pkTargets = new MorphTarget[targets];
    m_uiNumTargets = targets;
    m_uiNumVertsPerTarget = verts;
    for (uint32_t i = 0; i < targets; ++i)
        m_pkTargets[i].m_pkVerts = new NiPoint3[verts];
}

void NiMorphData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    FreeTargets();
    const uint32_t targets = stream.ReadUInt32();
    const uint32_t verts = stream.ReadUInt32();
    m_bRelativeTargets = stream.ReadUInt8() == 1;
    // Every target holds at least its vertices (or, in older files, a key
    // count and type besides): check both counts against what is left.
    const uint64_t perTarget = static_cast<uint64_t>(verts) * 12 + 8;
    // With 100 vertices a target needs at least 100 * 12 + 8 = 1208 bytes, so 3 targets need 3624.
    // A negative number of bytes left skips the size test. On failure the object holds no targets,
    // as the old ones were freed above.
    const int64_t left = stream.GetBytesLeft();
    if (stream.HasFailed() || (left >= 0 && static_cast<uint64_t>(targets) * perTarget > static_cast<uint64_t>(left))) {
        stream.Fail("morph targets past the end of the file");
        return;
    }
    SetTargets(targets, verts);
    const bool named = stream.GetFileVersion() >= kNamedTargetsVersion;
    for (uint32_t i = 0; i < targets && !stream.HasFailed(); ++i) {
        MorphTarget& target = m_pkTargets[i];
        if (named) {
            target.m_pcName = stream.ReadText();
            target.m_fLegacyWeight = stream.ReadFloat();
        } else {
            uint32_t count = stream.ReadUInt32();
            const uint32_t type = stream.ReadUInt32();
            if (count != 0) {
                AnimKey* keys = AnimKeyArray::Load(stream, KEY_FLOAT, type, count);
                // Leaves this target unnamed, and it and the later ones with zeroed vertices; the
                // counts still cover them.
                if (!keys)
                    break;
                // Derived values are filled in before the interpolator gets the keys. The function
                // and the key size are picked by the same kind, so the stride fits the key layout.
                AnimKeyRegistry::FillDerivedValues[AnimKeyKind(KEY_FLOAT, type)](
                    keys, count, AnimKeyRegistry::KeySize[AnimKeyKind(KEY_FLOAT, type)]);
                target.m_spInterp = new NiFloatInterpolator;
                target.m_spInterp->ReplaceKeys(keys, count, type);
                target.m_spInterp->CollapseConstantTracks();
            }
            // Older files hold no names, so the index supplies one: the third target becomes "MT
            // 2". It is allocated with new[] because FreeTargets uses delete[].
            char name[32];
            std::snprintf(name, sizeof name, "MT %d", static_cast<int>(i));
            target.m_pcName = new char[std::strlen(name) + 1];
            std::strcpy(target.m_pcName, name);
        }
        for (uint32_t v = 0; v < verts; ++v)
            stream.ReadPoint3(target.m_pkVerts[v]);
    }
}

void NiMorphData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteUInt32(m_uiNumTargets);
    stream.WriteUInt32(m_uiNumVertsPerTarget);
    stream.WriteUInt8(m_bRelativeTargets ? 1 : 0);
    for (uint32_t i = 0; i < m_uiNumTargets; ++i) {
        const MorphTarget& target = m_pkTargets[i];
        stream.WriteText(target.m_pcName);
        // The weight goes out as the stored float; interpolators made from older keys are not part
        // of this layout.
        stream.WriteFloat(target.m_fLegacyWeight);
        for (uint32_t v = 0; v < m_uiNumVertsPerTarget; ++v)
            stream.WritePoint3(target.m_pkVerts[v]);
    }
}

bool NiMorphData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const auto* o = static_cast<const NiMorphData*>(other);
    if (m_uiNumTargets != o->m_uiNumTargets || m_uiNumVertsPerTarget != o->m_uiNumVertsPerTarget ||
        m_bRelativeTargets != o->m_bRelativeTargets)
        return false;
    for (uint32_t i = 0; i < m_uiNumTargets; ++i) {
        const MorphTarget& a = m_pkTargets[i];
        const MorphTarget& b = o->m_pkTargets[i];
        for (uint32_t v = 0; v < m_uiNumVertsPerTarget; ++v) {
            if (!a.m_pkVerts[v].Equals(b.m_pkVerts[v]))
                return false;
        }
        // Two missing names are equal, one missing name is a difference, and present names compare
        // without regard to case: "Smile" equals "smile". Weights and interpolators take no part.
        if (!a.m_pcName || !b.m_pcName) {
            if (a.m_pcName || b.m_pcName)
                return false;
        } else if (strcasecmp(a.m_pcName, b.m_pcName) != 0) {
            return false;
        }
    }
    return true;
}

void NiMorphData::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiMorphData"));
    lines.push_back(FormatDebugUnsigned("m_uiNumTargets", m_uiNumTargets));
    lines.push_back(FormatDebugUnsigned("m_uiNumVertsPerTarget", m_uiNumVertsPerTarget));
    lines.push_back(FormatDebugTitle("MorphTargets"));
    for (uint32_t i = 0; i < m_uiNumTargets; ++i) {
        const char* name = m_pkTargets[i].m_pcName;
        lines.push_back(name ? FormatDebugPrintf("m_pcName = %s", name) : std::string("m_pcName = NULL"));
    }
}
