// The skinned side of geometry: the skin checked against the model data
// after loading, selective updates, the consistency a skin asks for and the
// skin instance of a clone.
#include "CloningContext.h"
#include "NiGeometry.h"
#include "NiRenderer.h"
#include "NiStream.h"

void NiGeometry::AfterLinkFixUps(NiStream& stream)
{
    NiAVObject::AfterLinkFixUps(stream);
    if (m_spShader) {
        // Held through the call: the shader system replaces the reference.
        NiShaderPtr held = m_spShader;
        NiShader::AttachByName(this, held->GetName(), held->GetImplementation());
    }
    if (const char* reason = SkinMismatch(m_spSkinInstance))
        stream.Fail(reason);
}

const char* NiGeometry::SkinMismatch(const NiSkinInstance* instance) const
{
    NiSkinData* skin = instance ? instance->GetSkinData() : nullptr;
    if (!skin || !m_spModelData)
        return nullptr;
    // Deformation and the partitions write through these indices.
    const uint32_t vertices = m_spModelData->GetVertexCount();
    for (uint32_t i = 0; i < skin->GetBoneCount(); ++i) {
        const NiSkinData::BoneData& bone = skin->GetBoneData()[i];
        for (uint32_t k = 0; bone.m_pkBoneVertData && k < bone.m_usVerts; ++k) {
            if (bone.m_pkBoneVertData[k].m_usVert >= vertices)
                return "a skin weight naming a vertex that does not exist";
        }
    }
    // Files up to 10.1.0.100 still hang the partition on the skin data when
    // this object is fixed up before its skin instance.
    for (const NiSkinPartition* partition : {instance->GetSkinPartition(), skin->GetSkinPartition()}) {
        if (partition && !partition->FitsSkin(skin->GetBoneCount(), vertices))
            return "a skin partition naming a bone or vertex that does not exist";
    }
    return nullptr;
}

void NiGeometry::SetSelectiveUpdateFlags(bool& selected, bool transforms, bool& rigid)
{
    NiAVObject::SetSelectiveUpdateFlags(selected, transforms, rigid);
    if (!m_spSkinInstance)
        return;
    // The bound follows the bones, wherever they are.
    SetFlags(GetFlags() | SELECTIVE_UPDATE | SELECTIVE_XFORMS);
    selected = true;
    rigid = false;
}

bool NiGeometry::SkinNeedsVolatile(bool softwareSkinning) const
{
    if (!m_spSkinInstance)
        return false;
    if (!m_spSkinInstance->GetSkinPartition())
        return true;
    if (softwareSkinning)
        return false;
    const NiRenderer* renderer = NiRenderer::GetRenderer();
    return !renderer || !(renderer->GetFlags() & NI_RENDERER_HW_SKINNING);
}

void NiGeometry::FixUpSkinClone(NiGeometry* copy, CloningContext& context)
{
    if (!m_spSkinInstance)
        return;
    NiObject* found = nullptr;
    if (context.m_kCopies.Lookup(m_spSkinInstance, found) && found) {
        copy->m_spSkinInstance = static_cast<NiSkinInstance*>(found);
        return;
    }
    copy->m_spSkinInstance = static_cast<NiSkinInstance*>(m_spSkinInstance->MakeCopy(context));
    m_spSkinInstance->FixUpClone(context);
}
