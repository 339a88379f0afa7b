/*
 * Reads and writes the record of one model on a tile, holds a counted reference on its template
 * and turns that template into placed clones. LoadModel has to bring the template into the manager
 * before CreateInstance can find it by name. The flags join the two halves: the separate tags of
 * older records are folded into them, and LoadModel tests their proxy bit to skip the file.
 */
#include "CCityTileObjectData.h"

#include <cmath>

#include "CObject3D.h"
#include "Matrix3x3.h"
#include "Object3DManager.h"
#include "ZQArchive.h"

// 1 names, "nTemp" (ground), pick type, state, placement; 2 a second
// "nTemp" (hide) after the placement; 3 m_nFlags in place of both.
ZQ_IMPLEMENT_SERIAL(CCityTileObjectData, ZQSerializeBase, 3)

CCityTileObjectData::~CCityTileObjectData()
{
    ReleaseModel();
}

bool CCityTileObjectData::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
    SerializeString(ar, &m_sName, "m_sName");
    SerializeString(ar, &m_sBaseName, "m_sBaseName");
    if (ZQInVersion(zqVersion, 1, 2)) {
        int32_t ground = 0;
        SerializeInt(ar, &ground, "nTemp");
        // Files before 3 kept the ground tag apart from the flags.
        if (ar.IsLoading() && ground != 0)
            m_nFlags |= SCENE_TAG_GROUND;
    }
    SerializeInt(ar, &m_nPickType, "m_nPickType");
    SerializeInt(ar, &m_nState, "m_nState");
    SerializeFloat(ar, &m_fX, "m_fX");
    SerializeFloat(ar, &m_fY, "m_fY");
    SerializeFloat(ar, &m_fZ, "m_fZ");
    SerializeFloat(ar, &m_fRotateA, "m_fRotateA");
    SerializeFloat(ar, &m_fRotateX, "m_fRotateX");
    SerializeFloat(ar, &m_fRotateY, "m_fRotateY");
    SerializeFloat(ar, &m_fRotateZ, "m_fRotateZ");
    SerializeFloat(ar, &m_fScale, "m_fScale");
    // A version 2 record with both values nonzero gains 0x4 and then 0x2000, so flags of 0 become
    // 0x2004.
    if (ZQInVersion(zqVersion, 2, 2)) {
        int32_t hide = 0;
        SerializeInt(ar, &hide, "nTemp");
        // Files of version 2 kept the hide tag apart from the flags.
        if (ar.IsLoading() && hide != 0)
            m_nFlags |= SCENE_TAG_HIDE;
    }
    if (ZQInVersion(zqVersion, 3))
        SerializeInt(ar, &m_nFlags, "m_nFlags");
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool CCityTileObjectData::LoadModel(bool force)
{
    // A proxy counts as loaded with no template behind it, which is why ReleaseModel tests the
    // pointer as well as the mark.
    if (!force && (m_nFlags & SCENE_TAG_PROXY) != 0) {
        m_bModelLoaded = true;
        return true;
    }
    if (m_bModelLoaded)
        return true;
    Object3DManager* manager = Object3DManager::Get();
    CObject3D* found = manager->Find(m_sName.c_str());
    if (!found) {
        const std::string file = m_sName + ".nif";
        manager->LoadFile(file.c_str());
        // This second lookup decides success, not the result of LoadFile; when it fails the object
        // stays unloaded and a later call tries again.
        found = manager->Find(m_sName.c_str());
    }
    if (found) {
        found->IncRefCount();
        m_pTemplate = found;
        m_bModelLoaded = true;
    }
    return m_bModelLoaded;
}

void CCityTileObjectData::ReleaseModel()
{
    if (!m_bModelLoaded)
        return;
    m_bModelLoaded = false;
    if (CObject3D* held = m_pTemplate) {
        // The pointer is cleared before the count drops, so this object never points at a template
        // that the drop may destroy.
        m_pTemplate = nullptr;
        held->DecRefCount();
    }
}

NiPointer<CObject3D> CCityTileObjectData::CreateInstance() const
{
    NiPointer<CObject3D> clone = Object3DManager::Get()->CloneByName(m_sName.c_str());
    if (clone)
        ApplyTo(clone);
    return clone;
}

void CCityTileObjectData::ApplyTo(NiAVObject* object) const
{
    if (!object)
        return;
    object->AssignName(m_sName.c_str());
    object->SetTranslate(NiPoint3(m_fX, m_fY, m_fZ));
    Matrix3x3 rotation;
    rotation.RotationAboutAxis(m_fRotateA, m_fRotateX, m_fRotateY, m_fRotateZ);
    object->SetRotate(rotation);
    // The sign of the scale is lost: -2 is applied as 2.
    object->SetScale(std::fabs(m_fScale));
    object->UpdateAtTime(0.0f, true);
}
