// Skin data: bone records with their weights, freeing the weights once the
// renderer has packed them, stream fields of every version and equivalence.
#include "NiSkinData.h"

#include "NiModules.h"
#include "NiStream.h"

// Holds the bones' transforms, bounds and vertex weights, moves them through a stream and compares
// two sets by value. Loading has two phases: LoadFromStream reads the fields and passes over the
// link, then LinkAfterLoad resolves it, so both must test the same version range. The bone array
// and the weight arrays hanging from it belong to this object. Weights can be freed early while
// their counts stay, and saving and comparing both allow for that state.
const NiTypeRecord NiSkinData::ms_RTTI("NiSkinData", &NiObject::ms_RTTI);

// Versions: the partition link from 4.0.0.1 up to 10.1.0.100 (later files
// link it from the skin instance); the weights-present byte from 4.1.0.13;
// one unused byte after the bones in files of exactly 4.1.0.9.
namespace {
NiMainModuleGuard s_kSkinDataGuard;

const bool s_bSkinDataDeclared = NiDeclareCreateFunction("NiSkinData", NiSkinData::StreamCreate);

constexpr uint32_t VERSION_PARTITION_LINK_FIRST = NiPackVersion(4, 0, 0, 1);
constexpr uint32_t VERSION_PARTITION_LINK_LAST = NiPackVersion(10, 1, 0, 100);
constexpr uint32_t VERSION_WEIGHTS_PRESENT = NiPackVersion(4, 1, 0, 13);
constexpr uint32_t VERSION_TRAILING_BYTE = NiPackVersion(4, 1, 0, 9);
// A bone record's fixed part: transform 52, bound 16, weight count 2.
constexpr uint32_t BONE_RECORD_BYTES = 70;
// One weight in the file is a 16-bit vertex index and a 32-bit float, 2 + 4 bytes. BoneVertData is
// usually padded to 8 in memory, so its sizeof would not fit here.
constexpr uint32_t WEIGHT_BYTES = 6;

bool HasPartitionLink(uint32_t version)
{
    return version >= VERSION_PARTITION_LINK_FIRST && version <= VERSION_PARTITION_LINK_LAST;
}

void ReadTransform(NiStream& stream, NiTransform& transform)
{
    stream.ReadMatrix3(transform.m_Rotate);
    stream.ReadPoint3(transform.m_Translate);
    transform.m_fScale = stream.ReadFloat();
}

void WriteTransform(NiStream& stream, const NiTransform& transform)
{
    stream.WriteMatrix3(transform.m_Rotate);
    stream.WritePoint3(transform.m_Translate);
    stream.WriteFloat(transform.m_fScale);
}

bool SameTransform(const NiTransform& a, const NiTransform& b) { return !a.NotEqual(b); }
} // namespace

// Without records the count becomes 0, so loops up to m_uiBones do not touch the null array.
NiSkinData::NiSkinData(uint32_t bones, BoneData* boneData, const NiTransform& skinTransform)
    : m_kSkinTransform(skinTransform), m_uiBones(boneData ? bones : 0), m_pkBoneData(boneData)
{
}

NiSkinData::~NiSkinData()
{
    FreeBones();
    m_spSkinPartition = nullptr;
}

void NiSkinData::FreeBoneWeights()
{
    for (uint32_t i = 0; i < m_uiBones; ++i) {
        delete[] m_pkBoneData[i].m_pkBoneVertData;
        // The null marks the weights as freed for SaveToStream and IsEquivalent, and makes a
        // second call harmless.
        m_pkBoneData[i].m_pkBoneVertData = nullptr;
    }
}

void NiSkinData::FreeBones()
{
    // The weight arrays are reachable only through the bone records, so they go first.
    FreeBoneWeights();
    delete[] m_pkBoneData;
    m_pkBoneData = nullptr;
    m_uiBones = 0;
}

// --- Stream fields

void NiSkinData::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    const uint32_t version = stream.GetFileVersion();
    ReadTransform(stream, m_kSkinTransform);
    const uint32_t bones = stream.ReadCount(BONE_RECORD_BYTES);
    if (stream.HasFailed())
        return;
    // Every user of the skin reads bone 0.
    if (bones == 0) {
        stream.Fail("a skin without bones");
        return;
    }
    if (HasPartitionLink(version))
        stream.ReadObjectIndex();
    const bool weights = version < VERSION_WEIGHTS_PRESENT || stream.ReadBool();
    if (stream.HasFailed())
        return;
    // Array and count are set before the loop, so after a read that fails midway the destructor
    // still frees the bones and the weights allocated so far.
    m_pkBoneData = new BoneData[bones];
    m_uiBones = bones;
    for (uint32_t i = 0; i < bones && !stream.HasFailed(); ++i) {
        BoneData& bone = m_pkBoneData[i];
        ReadTransform(stream, bone.m_kSkinToBone);
        stream.ReadBound(bone.m_kBound);
        bone.m_usVerts = stream.ReadUInt16();
        // The count is kept even when no weights follow. A nonzero count beside a null array then
        // looks the same as weights freed later.
        if (!weights || bone.m_usVerts == 0 || stream.HasFailed())
            continue;
        const int64_t left = stream.GetBytesLeft();
        // Tested before allocating: 100 weights need 600 bytes, so with 599 left the load fails. A
        // negative number of bytes left skips the test.
        if (left >= 0 && static_cast<int64_t>(WEIGHT_BYTES) * bone.m_usVerts > left) {
            stream.Fail("bone weights the file cannot hold");
            return;
        }
        bone.m_pkBoneVertData = new BoneVertData[bone.m_usVerts];
        for (uint32_t k = 0; k < bone.m_usVerts; ++k) {
            bone.m_pkBoneVertData[k].m_usVert = stream.ReadUInt16();
            bone.m_pkBoneVertData[k].m_fWeight = stream.ReadFloat();
        }
    }
    if (version == VERSION_TRAILING_BYTE)
        stream.ReadUInt8();
}

void NiSkinData::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    if (HasPartitionLink(stream.GetFileVersion()))
        m_spSkinPartition = stream.ResolveNextLinkAs<NiSkinPartition>();
}

// Adds nothing for the partition, because SaveToStream writes no link to it.
bool NiSkinData::RegisterForSave(NiStream& stream) { return NiObject::RegisterForSave(stream); }

void NiSkinData::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    WriteTransform(stream, m_kSkinTransform);
    stream.WriteUInt32(m_uiBones);
    // Weights are written when none were freed. A first bone without
    // weights of its own does not drop the others' (its count is 0).
    bool weights = m_uiBones > 0;
    for (uint32_t i = 0; i < m_uiBones; ++i) {
        // The file has one flag for the whole skin, so a single bone with a count but no array
        // drops the weights of all bones. Counts of 0 and 12 with the second array present keep
        // the flag true.
        if (m_pkBoneData[i].m_usVerts > 0 && !m_pkBoneData[i].m_pkBoneVertData)
            weights = false;
    }
    stream.WriteBool(weights);
    for (uint32_t i = 0; i < m_uiBones; ++i) {
        const BoneData& bone = m_pkBoneData[i];
        WriteTransform(stream, bone.m_kSkinToBone);
        stream.WriteBound(bone.m_kBound);
        stream.WriteUInt16(bone.m_usVerts);
        for (uint32_t k = 0; weights && k < bone.m_usVerts; ++k) {
            stream.WriteUInt16(bone.m_pkBoneVertData[k].m_usVert);
            stream.WriteFloat(bone.m_pkBoneVertData[k].m_fWeight);
        }
    }
}

// --- Equivalence

bool NiSkinData::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    // The downcast relies on the base comparison having turned away objects of another type.
    const NiSkinData* o = static_cast<const NiSkinData*>(other);
    if (!SameTransform(m_kSkinTransform, o->m_kSkinTransform) || m_uiBones != o->m_uiBones)
        return false;
    for (uint32_t i = 0; i < m_uiBones; ++i) {
        const BoneData& a = m_pkBoneData[i];
        const BoneData& b = o->m_pkBoneData[i];
        // The two negations compare whether the arrays are present, not their addresses. Once they
        // agree, the loop below can index b wherever a has weights.
        if (!SameTransform(a.m_kSkinToBone, b.m_kSkinToBone) || !a.m_kBound.Equals(b.m_kBound) ||
            a.m_usVerts != b.m_usVerts || !a.m_pkBoneVertData != !b.m_pkBoneVertData)
            return false;
        for (uint32_t k = 0; a.m_pkBoneVertData && k < a.m_usVerts; ++k) {
            // Weights are compared exactly and in order, so the same pairs listed in another order
            // count as different.
            if (a.m_pkBoneVertData[k].m_usVert != b.m_pkBoneVertData[k].m_usVert ||
                a.m_pkBoneVertData[k].m_fWeight != b.m_pkBoneVertData[k].m_fWeight)
                return false;
        }
    }
    return true;
}
