// The render-state cache's translation of the engine's render properties
// (alpha, dither, fog, material, shade, specular, stencil, wireframe,
// z-buffer), the vertex-blend and normalise states, fog and camera values.
#include <cstring>

#include "NiRenderProperties.h"
#include "NiTransform.h"
#include "RenderState.h"
#include "RenderStateCacheBase.h"

namespace {

// Direct3D takes float render states as the raw bits of the float in a DWORD, so 1.0f must arrive
// as 0x3F800000 and not as the integer 1. Copying the bytes avoids both the conversion and an
// aliasing cast.
DWORD FloatBits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, 4);
    return d;
}

// A value read from a file may lie past a table: such a property sets
// nothing rather than a state from beyond the table.
template <size_t N>
bool InTable(const DWORD (&)[N], uint32_t index)
{
    return index < N;
}

}  // namespace

// A missing property changes nothing, since each Apply method returns on null, and the states set
// by an earlier call stay in force. The static_casts are unchecked, so a slot must hold the
// property type its index names.
void RenderStateCacheBase::UpdateRenderState(const RenderPropertySet* properties)
{
    if (!properties)
        return;
    ApplyWireframe(static_cast<const NiWireframeProperty*>(properties->GetProperty(NiProperty::WIREFRAME)));
    ApplyShade(static_cast<const NiShadeProperty*>(properties->GetProperty(NiProperty::SHADE)));
    ApplyAlpha(static_cast<const NiAlphaProperty*>(properties->GetProperty(NiProperty::ALPHA)));
    ApplyZBuffer(static_cast<const NiZBufferProperty*>(properties->GetProperty(NiProperty::ZBUFFER)));
    ApplyDither(static_cast<const NiDitherProperty*>(properties->GetProperty(NiProperty::DITHER)));
    ApplySpecular(static_cast<const NiSpecularProperty*>(properties->GetProperty(NiProperty::SPECULAR)));
    ApplyStencil(static_cast<const NiStencilProperty*>(properties->GetProperty(NiProperty::STENCIL)));
    ApplyMaterial(static_cast<NiMaterialProperty*>(properties->GetProperty(NiProperty::MATERIAL)));
    ApplyFog(static_cast<const NiFogProperty*>(properties->GetProperty(NiProperty::FOG)));
}

void RenderStateCacheBase::ApplyAlpha(const NiAlphaProperty* property)
{
    if (!property)
        return;
    // Bit 0 turns blending on, bits 1-4 and 5-8 index the source and destination factors, bit 9
    // turns the alpha test on and bits 10-12 index its function. Flags of 0x12ED, for example,
    // give source 6, destination 7, testing on and function 4.
    const uint32_t flags = property->GetFlags();
    if (flags & 0x0001) {
        const uint32_t src = (flags >> 1) & 15, dest = (flags >> 5) & 15;
        SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        if (InTable(m_auiBlend, src))
            SetRenderState(D3DRS_SRCBLEND, m_auiBlend[src]);
        if (InTable(m_auiBlend, dest))
            SetRenderState(D3DRS_DESTBLEND, m_auiBlend[dest]);
    } else {
        SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    }
    if (flags & 0x0200) {
        SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        // The mask limits this index to 0 through 7, whereas the four-bit blend indices above can
        // reach 15 and are checked against their table.
        SetRenderState(D3DRS_ALPHAFUNC, m_auiAlphaTest[(flags >> 10) & 7]);
        SetRenderState(D3DRS_ALPHAREF, property->GetTestRef());
    } else {
        SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    }
}

void RenderStateCacheBase::ApplyDefaultAlpha() { ApplyAlpha(m_spDefaultAlpha); }

void RenderStateCacheBase::ApplyDither(const NiDitherProperty* property)
{
    if (property)
        SetRenderState(D3DRS_DITHERENABLE, property->GetFlags() & 1);
}

void RenderStateCacheBase::ApplySpecular(const NiSpecularProperty* property)
{
    if (property)
        SetRenderState(D3DRS_SPECULARENABLE, property->GetFlags() & 1);
}

void RenderStateCacheBase::ApplyShade(const NiShadeProperty* property)
{
    if (property)
        SetRenderState(D3DRS_SHADEMODE, (property->GetFlags() & 1) ? D3DSHADE_GOURAUD : D3DSHADE_FLAT);
}

void RenderStateCacheBase::ApplyWireframe(const NiWireframeProperty* property)
{
    if (property)
        SetRenderState(D3DRS_FILLMODE, (property->GetFlags() & 1) ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}

void RenderStateCacheBase::ApplyZBuffer(const NiZBufferProperty* property)
{
    if (!property)
        return;
    if (property->GetZBufferTest()) {
        SetRenderState(D3DRS_ZENABLE, m_bUseW ? D3DZB_USEW : D3DZB_TRUE);
        // An index past the table leaves the previous comparison function in place, while depth
        // testing is still switched on.
        if (InTable(m_auiZTest, property->GetTestFunction()))
            SetRenderState(D3DRS_ZFUNC, m_auiZTest[property->GetTestFunction()]);
    } else {
        SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    }
    // Set outside the branch, so the write flag follows the property whether or not testing is on.
    SetRenderState(D3DRS_ZWRITEENABLE, property->GetZBufferWrite() ? 1 : 0);
}

void RenderStateCacheBase::ApplyStencil(const NiStencilProperty* property)
{
    if (!property)
        return;
    if (property->GetStencilOn()) {
        SetRenderState(D3DRS_STENCILENABLE, 1);
        // Each index is checked on its own: a bad one skips just its own state and the rest of the
        // stencil setup still goes through.
        if (InTable(m_auiStencilTest, property->GetStencilFunction()))
            SetRenderState(D3DRS_STENCILFUNC, m_auiStencilTest[property->GetStencilFunction()]);
        SetRenderState(D3DRS_STENCILREF, property->GetStencilReference());
        SetRenderState(D3DRS_STENCILMASK, property->GetStencilMask());
        if (InTable(m_auiStencilAction, property->GetStencilFailAction()))
            SetRenderState(D3DRS_STENCILFAIL, m_auiStencilAction[property->GetStencilFailAction()]);
        if (InTable(m_auiStencilAction, property->GetStencilPassZFailAction()))
            SetRenderState(D3DRS_STENCILZFAIL, m_auiStencilAction[property->GetStencilPassZFailAction()]);
        if (InTable(m_auiStencilAction, property->GetStencilPassAction()))
            SetRenderState(D3DRS_STENCILPASS, m_auiStencilAction[property->GetStencilPassAction()]);
    } else {
        SetRenderState(D3DRS_STENCILENABLE, 0);
    }
    // Culling comes from this property too and is set even with the stencil off. The second index
    // picks the other column of the table when left and right are swapped, because mirroring
    // reverses the winding of triangles.
    if (property->GetDrawMode() < 4)
        SetRenderState(D3DRS_CULLMODE, m_auiCull[property->GetDrawMode()][m_bLeftRightSwap ? 1 : 0]);
}

void RenderStateCacheBase::ApplyFog(const NiFogProperty* property)
{
    if (!property)
        return;
    if (!property->GetFog()) {
        SetRenderState(D3DRS_FOGENABLE, 0);
        return;
    }
    SetRenderState(D3DRS_FOGENABLE, 1);
    // c is the depth over which fog builds up before the far plane. With near 1, far 101 and a
    // property depth of 0.5, c is 50: density is 0.02 and fog starts at 51. A maximum fog value of
    // 0.5 makes m_fFogFactor 1, so fog ends at 151 and linear fog is exactly half at the far
    // plane.
    const float c = m_fCameraDepthRange * property->GetDepth();
    SetRenderState(D3DRS_FOGDENSITY, FloatBits(1.0f / c));
    SetRenderState(D3DRS_FOGSTART, FloatBits(m_fCameraFar - c));
    SetRenderState(D3DRS_FOGEND, FloatBits(m_fCameraFar + c * m_fFogFactor));

    const bool table = (m_uiFlags & TABLE_FOG) != 0;
    // Bits 1-2 choose the mode: 0 is plain depth fog, 1 is range fog, which Direct3D computes per
    // vertex, hence the swap of table and vertex modes. The other two values switch off the fog
    // enabled above.
    switch ((property->GetFlags() >> 1) & 3) {
    case 0:
        if (table) {
            SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_LINEAR);
            SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_NONE);
        }
        SetRenderState(D3DRS_RANGEFOGENABLE, 0);
        break;
    case 1:
        if (table) {
            SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
            SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        }
        SetRenderState(D3DRS_RANGEFOGENABLE, 1);
        break;
    default:
        SetRenderState(D3DRS_FOGENABLE, 0);
        break;
    }

    const ColorRGB& color = property->GetFogColor();
    // The packed colour is recomputed just when a component changes. The conversion truncates, so
    // 0.5 becomes 127, and components are expected in 0 to 1 because nothing clamps them.
    if (color.r != m_afFogColor[0] || color.g != m_afFogColor[1] || color.b != m_afFogColor[2]) {
        m_afFogColor[0] = color.r;
        m_afFogColor[1] = color.g;
        m_afFogColor[2] = color.b;
        m_uiFogColor =
            D3DCOLOR_ARGB(0xFF, uint32_t(color.r * 255.0f), uint32_t(color.g * 255.0f), uint32_t(color.b * 255.0f));
    }
    SetRenderState(D3DRS_FOGCOLOR, m_uiFogColor);
}

// The Direct3D form of a material is cached on the property as its renderer data and refilled when
// the revisions differ. A refill reuses the same record, so its address does not reveal the
// change; rebuilt tells the caller that the contents are new.
D3DMaterialRecord* RenderStateCacheBase::MaterialRecordOf(NiMaterialProperty* property, bool* rebuilt)
{
    auto* record = static_cast<D3DMaterialRecord*>(property->GetRendererData());
    *rebuilt = false;
    if (record && record->revision == property->GetRevision())
        return record;
    if (!record) {
        record = new D3DMaterialRecord;
        property->SetRendererData(record);
    }
    const float a = property->GetAlpha();
    // The property has a single alpha, which goes into all four colours.
    auto colour = [a](const ColorRGB& c) { return D3DCOLORVALUE{c.r, c.g, c.b, a}; };
    record->material.Diffuse = colour(property->GetDiffuseColor());
    record->material.Ambient = colour(property->GetAmbientColor());
    record->material.Specular = colour(property->GetSpecularColor());
    record->material.Emissive = colour(property->GetEmittance());
    record->material.Power = property->GetShineness();
    record->revision = property->GetRevision();
    *rebuilt = true;
    return record;
}

void RenderStateCacheBase::ApplyMaterial(NiMaterialProperty* property)
{
    if (!property)
        return;
    bool rebuilt = false;
    D3DMaterialRecord* record = MaterialRecordOf(property, &rebuilt);
    // Comparing pointers alone would miss a record refilled in place, so a rebuild also marks the
    // material dirty. The device call is then skipped while the same unchanged record stays
    // current.
    if (rebuilt || record != m_spMaterial->m_pkCurrent) {
        m_spMaterial->m_pkCurrent = record;
        m_spMaterial->m_bDirty = true;
    }
    if (m_spMaterial->m_bDirty) {
        m_pkDevice->SetMaterial(&record->material);
        m_spMaterial->m_bDirty = false;
    }
}

void RenderStateCacheBase::PurgeMaterial(NiMaterialProperty* property)
{
    if (!property)
        return;
    auto* record = static_cast<D3DMaterialRecord*>(property->GetRendererData());
    if (!record)
        return;
    // A later record could be allocated at the same address and be taken for the one already on
    // the device, so the current pointer must not outlive the record.
    if (m_spMaterial->m_pkCurrent == record)
        m_spMaterial->m_pkCurrent = nullptr;
    property->SetRendererData(nullptr);
    delete record;
}

void RenderStateCacheBase::SetVertexBlend(uint32_t bones)
{
    // Bone counts above 4 use the table's last entry, index 4.
    SetRenderState(D3DRS_VERTEXBLEND, m_auiVertexBlend[bones < 5 ? bones : 4]);
}

void RenderStateCacheBase::SetNormalizeFromScale(const NiTransform& transform)
{
    const float s = transform.m_fScale;
    // Scaling changes the length of normals, which would skew lighting. A scale within one percent
    // of 1 counts as unscaled, and normalising is left off only if neither a request nor bone
    // scaling asks for it.
    const bool unit = s >= 0.99f && s <= 1.01f;
    SetRenderState(D3DRS_NORMALIZENORMALS, (unit && !m_bNormalizeRequest && !m_bBoneScale) ? 0 : 1);
}

// The request takes effect only where the flags report W-buffer support; ApplyZBuffer reads the
// result the next time it runs.
void RenderStateCacheBase::SetUseWBuffer(bool use) { m_bUseW = use && (m_uiFlags & WBUFFER); }

void RenderStateCacheBase::SetMaxFogValue(float value)
{
    // Keeps the division below away from zero and from negative factors. A value of 1 gives factor
    // 0, ending fog at the far plane; 0.25 gives 3, pushing the end three fog depths beyond it.
    if (value <= 0.0f)
        value = 0.00001f;
    m_fMaxFogValue = value;
    m_fFogFactor = 1.0f / value - 1.0f;
}

void RenderStateCacheBase::SetCameraNearFar(float nearPlane, float farPlane)
{
    m_fCameraNear = nearPlane;
    m_fCameraFar = farPlane;
    // ApplyFog works from these stored values, so a camera change reaches the fog states only when
    // a fog property is applied afterwards.
    m_fCameraDepthRange = farPlane - nearPlane;
}
