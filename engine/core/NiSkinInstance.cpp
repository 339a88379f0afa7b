// Skin instances: binding to bones, clones that share or rebind, the
// skinned model bound, software deformation, stream fields, equivalence
// and debug lines.
#include "NiSkinInstance.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "CloningContext.h"
#include "NiModules.h"
#include "NiNode.h"
#include "NiRenderer.h"
#include "NiStream.h"
#include "PointRoutines.h"

// Ties skin data to the scene nodes that move it, through a root and an array of bone pointers
// that runs parallel to the data's bone records; the array is owned, the bones are not.
// UpdateModelBound and Deform carry bounds and vertices through the bones into world space and
// then through RootToSkin into the skin's space, so world transforms must be current before either
// runs. Loading goes from LoadFromStream through LinkAfterLoad to AfterLinkFixUps, with links
// taken in the order they were read. Cloning makes a new instance only when the root or a bone has
// itself been copied.
const NiTypeRecord NiSkinInstance::ms_RTTI("NiSkinInstance", &NiObject::ms_RTTI);

// Versions: the partition link from 10.1.0.101; older files hang the
// partition on the skin data and it is handed over after linking.
namespace {
NiMainModuleGuard s_kSkinInstanceGuard;

const bool s_bSkinInstanceDeclared = NiDeclareCreateFunction("NiSkinInstance", NiSkinInstance::StreamCreate);

constexpr uint32_t VERSION_PARTITION_LINK = NiPackVersion(10, 1, 0, 101);

// The stride counts bytes, hence the byte pointer: index 3 with stride 32 lands 96 bytes past the
// base.
NiPoint3& At(NiPoint3* base, uint32_t index, uint32_t stride)
{
    return *reinterpret_cast<NiPoint3*>(reinterpret_cast<uint8_t*>(base) + static_cast<size_t>(index) * stride);
}

void Clear(NiPoint3* base, uint16_t count, uint32_t stride)
{
    if (!base)
        return;
    // Tightly packed points can be filled in one run. With a wider stride only the point at each
    // step is written, so other fields of interleaved vertices survive.
    if (stride == sizeof(NiPoint3)) {
        std::fill(base, base + count, NiPoint3::ZERO);
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
        At(base, i, stride) = NiPoint3::ZERO;
}

// destination += w·v
void AddWeighted(NiPoint3& destination, float w, const NiPoint3& v)
{
    destination.x += w * v.x;
    destination.y += w * v.y;
    destination.z += w * v.z;
}

// Objects without a recorded copy are returned as they are, so a clone of a partly copied skeleton
// points at copies and originals side by side.
NiAVObject* CopyOf(NiAVObject* object, CloningContext& context)
{
    NiObject* copy = nullptr;
    if (object && context.m_kCopies.Lookup(object, copy) && copy)
        return static_cast<NiAVObject*>(copy);
    return object;
}
} // namespace

NiSkinInstance::NiSkinInstance(NiSkinData* data, NiAVObject* rootParent, NiAVObject* const* bones)
    : m_spSkinData(data), m_pkRootParent(rootParent)
{
    // The count comes from the data, so a non-null `bones` must hold at least that many pointers.
    m_uiBones = data ? data->GetBoneCount() : 0;
    if (m_uiBones == 0)
        return;
    // The parentheses zero the array, so a null `bones` leaves empty slots, which the bound and
    // deformation loops skip.
    m_ppkBones = new NiAVObject*[m_uiBones]();
    for (uint32_t i = 0; bones && i < m_uiBones; ++i)
        m_ppkBones[i] = bones[i];
}

NiSkinInstance::~NiSkinInstance()
{
    delete[] m_ppkBones;
    m_ppkBones = nullptr;
    NiRenderer::OnSkinInstanceDeleted(this);
    // The renderer's bone and extra matrices are float arrays; when no
    // renderer is left to take them back, they go here.
    delete[] static_cast<float*>(m_pvBoneMatrices);
    delete[] static_cast<float*>(m_pvExtraMatrix);
    m_pvBoneMatrices = nullptr;
    m_pvExtraMatrix = nullptr;
    m_spSkinPartition = nullptr;
    m_spSkinData = nullptr;
}

// --- Bound and deformation

void NiSkinInstance::RootToSkin(NiTransform& out) const
{
    // The data is used untested. Deform returns early without it, and UpdateModelBound gets here
    // only after merging at least one bone.
    const NiSkinData* data = m_spSkinData;
    if (!m_pkRootParent) {
        out = data->GetSkinTransform();
        return;
    }
    NiTransform inverse;
    m_pkRootParent->GetWorldTransform().Invert(inverse);
    // The right-hand transform applies first: world into the root's space, then the skin
    // transform. With the root moved to x = 10 and an identity skin transform, a world point at x
    // = 12 comes out at x = 2.
    NiTransform::Compose(out, data->GetSkinTransform(), inverse);
}

void NiSkinInstance::UpdateModelBound(NiBound& bound) const
{
    const NiSkinData* data = m_spSkinData;
    // The smaller count keeps the index inside both the data's records and this object's bone
    // array.
    const uint32_t bones = data ? std::min(data->GetBoneCount(), m_uiBones) : 0;
    NiBound merged;
    bool any = false;
    for (uint32_t i = 0; i < bones; ++i) {
        if (!m_ppkBones[i])
            continue;
        NiBound boneBound;
        boneBound.ApplyTransform(data->GetBoneData()[i].m_kBound, m_ppkBones[i]->GetWorldTransform());
        if (any) {
            merged.MergeWith(boneBound);
        } else {
            // The first bone replaces the default bound instead of merging with it, so the default
            // sphere cannot affect the result.
            merged = boneBound;
            any = true;
        }
    }
    // With no bone to place, the caller's bound keeps its previous value.
    if (!any)
        return;
    NiTransform rootToSkin;
    RootToSkin(rootToSkin);
    bound.ApplyTransform(merged, rootToSkin);
}

void NiSkinInstance::Deform(const NiPoint3* positions, const NiPoint3* normals, uint16_t vertices,
                            NiPoint3* outPositions, NiPoint3* outNormals, NiPoint3* outBinormals,
                            NiPoint3* outTangents, uint32_t stride) const
{
    const NiSkinData* data = m_spSkinData;
    if (!data || !positions || !outPositions)
        return;
    const bool doNormals = normals && outNormals;
    // For frames, `normals` must hold three runs of `vertices` vectors: normals, binormals, then
    // tangents. With 100 vertices, vertex 5 reads entries 5, 105 and 205.
    const bool doFrames = doNormals && outBinormals && outTangents;
    // Each bone adds its share, so the outputs must start at zero. A vertex that no bone weights
    // stays at the origin. Because this runs before the inputs are read, input and output arrays
    // must not overlap.
    Clear(outPositions, vertices, stride);
    if (doNormals)
        Clear(outNormals, vertices, stride);
    if (doFrames) {
        Clear(outBinormals, vertices, stride);
        Clear(outTangents, vertices, stride);
    }
    NiTransform rootToSkin;
    RootToSkin(rootToSkin);
    const uint32_t bones = std::min(data->GetBoneCount(), m_uiBones);
    for (uint32_t i = 0; i < bones; ++i) {
        const NiSkinData::BoneData& bone = data->GetBoneData()[i];
        if (!m_ppkBones[i] || !bone.m_pkBoneVertData)
            continue;
        NiTransform boneToSkin, full;
        NiTransform::Compose(boneToSkin, m_ppkBones[i]->GetWorldTransform(), bone.m_kSkinToBone);
        // Read from the right: mesh to bone, bone to world, world to skin. Composing once per bone
        // leaves one transform to apply per weight.
        NiTransform::Compose(full, rootToSkin, boneToSkin);
        const Matrix3x3& r = full.m_Rotate;
        const float s = full.m_fScale;
        const NiPoint3& t = full.m_Translate;
        for (uint32_t k = 0; k < bone.m_usVerts; ++k) {
            const uint16_t v = bone.m_pkBoneVertData[k].m_usVert;
            const float w = bone.m_pkBoneVertData[k].m_fWeight;
            // Loading does not compare vertex indices with a vertex count, so an index past this
            // mesh is skipped here instead of writing outside the outputs.
            if (v >= vertices)
                continue;
            NiPoint3 rotated;
            r.TransformVector(rotated, positions[v]);
            const NiPoint3 moved(s * rotated.x + t.x, s * rotated.y + t.y, s * rotated.z + t.z);
            // Weights are used as given and not rescaled, so a vertex's weights should sum to 1.
            // If two bones move it to x = 4 and x = 8 with weights 0.75 and 0.25, the result is 3
            // + 2 = 5.
            AddWeighted(At(outPositions, v, stride), w, moved);
            if (!doNormals)
                continue;
            // Directions take the rotation only; translation has no meaning for them, and their
            // length is restored after the loop.
            r.TransformVector(rotated, normals[v]);
            AddWeighted(At(outNormals, v, stride), w, rotated);
            if (!doFrames)
                continue;
            r.TransformVector(rotated, normals[vertices + v]);
            AddWeighted(At(outBinormals, v, stride), w, rotated);
            r.TransformVector(rotated, normals[2u * vertices + v]);
            AddWeighted(At(outTangents, v, stride), w, rotated);
        }
    }
    // Blending shortens unit vectors: half of (1, 0, 0) plus half of (0, 1, 0) has a length of
    // about 0.71.
    if (doNormals)
        NormalizeArray(outNormals, vertices, stride);
    if (doFrames) {
        NormalizeArray(outBinormals, vertices, stride);
        NormalizeArray(outTangents, vertices, stride);
    }
}

// --- Clones

bool NiSkinInstance::NeedsCopy(CloningContext& context) const
{
    NiObject* copy = nullptr;
    // Only copies already recorded in the context count, so the nodes must be copied before the
    // skin is asked. One hit on the root or a bone is enough.
    if (m_pkRootParent && context.m_kCopies.Lookup(m_pkRootParent, copy) && copy)
        return true;
    for (uint32_t i = 0; i < m_uiBones; ++i) {
        if (m_ppkBones[i] && context.m_kCopies.Lookup(m_ppkBones[i], copy) && copy)
            return true;
    }
    return false;
}

NiObject* NiSkinInstance::MakeCopy(CloningContext& context)
{
    // With no node copied, the same instance is returned and shared, so the result is not always a
    // new object.
    if (!NeedsCopy(context))
        return this;
    NiSkinInstance* copy = new NiSkinInstance;
    RecordCloneMapping(this, copy, context);
    // Data and partition are shared with the original, not duplicated. Freeing the bone weights
    // through one instance therefore removes them for the other too.
    copy->m_spSkinData = m_spSkinData;
    copy->m_spSkinPartition = m_spSkinPartition;
    copy->m_pkRootParent = CopyOf(m_pkRootParent, context);
    copy->m_uiBones = m_uiBones;
    if (m_uiBones) {
        copy->m_ppkBones = new NiAVObject*[m_uiBones];
        for (uint32_t i = 0; i < m_uiBones; ++i)
            copy->m_ppkBones[i] = CopyOf(m_ppkBones[i], context);
    }
    return copy;
}

// --- Stream fields

void NiSkinInstance::LoadFromStream(NiStream& stream)
{
    NiObject::LoadFromStream(stream);
    stream.ReadObjectIndex();
    if (stream.GetFileVersion() >= VERSION_PARTITION_LINK)
        stream.ReadObjectIndex();
    stream.ReadObjectIndex();
    stream.ReadObjectIndexList();
}

void NiSkinInstance::LinkAfterLoad(NiStream& stream)
{
    NiObject::LinkAfterLoad(stream);
    m_spSkinData = stream.ResolveNextLinkAs<NiSkinData>();
    if (stream.GetFileVersion() >= VERSION_PARTITION_LINK)
        m_spSkinPartition = stream.ResolveNextLinkAs<NiSkinPartition>();
    m_pkRootParent = stream.ResolveNextLinkAs<NiAVObject>();
    const uint32_t count = stream.NextLinkCount();
    if (stream.HasFailed())
        return;
    if (count) {
        // Zeroed so that slots not reached after a failed link are null and not garbage. The count
        // is set along with the array to keep the two in step.
        m_ppkBones = new NiAVObject*[count]();
        m_uiBones = count;
    }
    for (uint32_t i = 0; i < count && !stream.HasFailed(); ++i)
        m_ppkBones[i] = stream.ResolveNextLinkAs<NiAVObject>();
    if (stream.HasFailed())
        return;
    // Bound, deformation and the renderer read every bone of the skin.
    if (!m_spSkinData) {
        stream.Fail("a skin instance without skin data");
        return;
    }
    if (!m_pkRootParent) {
        stream.Fail("a skin instance without a root");
        return;
    }
    // Bone i here is paired with record i of the skin data, so the two lists must have the same
    // length.
    if (count != m_spSkinData->GetBoneCount()) {
        stream.Fail("a skin instance whose bones differ from its skin data's");
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (!m_ppkBones[i]) {
            stream.Fail("a skin instance with an empty bone");
            return;
        }
    }
}

void NiSkinInstance::AfterLinkFixUps(NiStream& stream)
{
    NiObject::AfterLinkFixUps(stream);
    if (stream.GetFileVersion() < VERSION_PARTITION_LINK && m_spSkinData) {
        // The partition is taken before the data lets go of it, because the data may hold the last
        // other reference.
        m_spSkinPartition = m_spSkinData->GetSkinPartition();
        m_spSkinData->SetSkinPartition(nullptr);
    }
    if (!m_pkRootParent)
        return;
    // The bone array holds plain pointers that keep nothing alive, so each node must be held by
    // one of the file's top trees. The loop stops at the first one that is not.
    bool held = NiAVObject::IsInTopTree(stream, m_pkRootParent);
    for (uint32_t i = 0; held && i < m_uiBones; ++i)
        held = NiAVObject::IsInTopTree(stream, m_ppkBones[i]);
    if (!held)
        stream.Fail("a skin root or bone outside the file's scene trees");
}

bool NiSkinInstance::RegisterForSave(NiStream& stream)
{
    // When the base answers false, the walk ends here and the linked objects are not visited
    // through this one.
    if (!NiObject::RegisterForSave(stream))
        return false;
    if (m_spSkinData)
        m_spSkinData->RegisterForSave(stream);
    if (m_spSkinPartition)
        m_spSkinPartition->RegisterForSave(stream);
    if (m_pkRootParent)
        m_pkRootParent->RegisterForSave(stream);
    for (uint32_t i = 0; i < m_uiBones; ++i) {
        if (m_ppkBones[i])
            m_ppkBones[i]->RegisterForSave(stream);
    }
    return true;
}

void NiSkinInstance::SaveToStream(NiStream& stream)
{
    NiObject::SaveToStream(stream);
    stream.WriteObjectIndex(m_spSkinData);
    stream.WriteObjectIndex(m_spSkinPartition);
    stream.WriteObjectIndex(m_pkRootParent);
    // The count comes from the data, the same number LinkAfterLoad compares against. If the data
    // has 5 bones and this instance 3, the last two are written as null links.
    const uint32_t count = m_spSkinData ? m_spSkinData->GetBoneCount() : 0;
    stream.WriteUInt32(count);
    for (uint32_t i = 0; i < count; ++i)
        stream.WriteObjectIndex(i < m_uiBones ? m_ppkBones[i] : nullptr);
}

// --- Equivalence and debug lines

bool NiSkinInstance::IsEquivalent(const NiObject* other) const
{
    if (!NiObject::IsEquivalent(other))
        return false;
    const NiSkinInstance* o = static_cast<const NiSkinInstance*>(other);
    // The negations compare presence first, so the deeper comparison runs only when both sides
    // have data. Root and bones take no part in the result.
    if (!m_spSkinData != !o->m_spSkinData || (m_spSkinData && !m_spSkinData->IsEquivalent(o->m_spSkinData)))
        return false;
    if (!m_spSkinPartition != !o->m_spSkinPartition)
        return false;
    return !m_spSkinPartition || m_spSkinPartition->IsEquivalent(o->m_spSkinPartition);
}

void NiSkinInstance::AddDebugStrings(NiDebugStrings& lines) const
{
    NiObject::AddDebugStrings(lines);
    lines.push_back(FormatDebugTitle("NiSkinInstance"));
    if (m_pkRootParent)
        lines.push_back(FormatDebugText("Root Parent", m_pkRootParent->NameText()));
    if (!m_spSkinData)
        return;
    lines.push_back(
        FormatDebugUnsigned("Hardware partitions", m_spSkinPartition ? m_spSkinPartition->GetPartitionCount() : 0));
    lines.push_back(FormatDebugUnsigned("Bone Count", m_spSkinData->GetBoneCount()));
    std::vector<std::string> names;
    for (uint32_t i = 0; i < m_uiBones; ++i) {
        const char* name = m_ppkBones[i] ? m_ppkBones[i]->NameText() : nullptr;
        // A std::string cannot be built from a null pointer, so empty slots and unnamed nodes get
        // a placeholder.
        names.emplace_back(name ? name : "<noname>");
    }
    // Sorting makes the listing independent of bone order. The number printed is therefore the
    // place in the sorted list, not the bone's index.
    std::sort(names.begin(), names.end());
    for (size_t i = 0; i < names.size(); ++i)
        lines.push_back(FormatDebugText(FormatDebugPrintf("  %3d", static_cast<int>(i)).c_str(), names[i].c_str()));
}
