/*
 * Keeps the state that drawables share and passes each change on to the scene objects that show
 * it. Most setters compare with the stored value, store the new one and then touch the node,
 * material or texturing property if it exists. Changes to the clip rectangle, to flags other than
 * the shadow's, or to the reference height in unit mode set m_dirty and call the subclass's
 * UpdateGeometry. The node has two fixed slots, 0 for the main geometry and 1 for the shadow,
 * which are emptied and refilled around a rebuild.
 */
#include "gbuiDrawable.h"

#include <cmath>

#include "gbuiScreenMetrics.h"

const NiTypeRecord gbuiDrawable::ms_RTTI("gbuiDrawable", nullptr);

gbuiDrawable::gbuiDrawable() = default;

gbuiDrawable::~gbuiDrawable()
{
    // The data object is reference-counted and can outlive this drawable through geometries still
    // held by a node, so it is emptied before the reference is dropped.
    if (m_spScreenData)
        m_spScreenData->RemoveAllElements();
    m_spScreenGeometry = nullptr;
    m_spShadowGeometry = nullptr;
    m_spScreenData = nullptr;
    m_spNode = nullptr;
}

// Null before the geometry is built, and also for a vertex-coloured main geometry, which gets no
// material in BuildGeometries. The colour setters then only store their values.
NiMaterialProperty* gbuiDrawable::GetMaterial() const
{
    return m_spScreenGeometry
               ? static_cast<NiMaterialProperty*>(m_spScreenGeometry->FindPropertyByType(NiProperty::MATERIAL))
               : nullptr;
}

NiMaterialProperty* gbuiDrawable::GetShadowMaterial() const
{
    return m_spShadowGeometry
               ? static_cast<NiMaterialProperty*>(m_spShadowGeometry->FindPropertyByType(NiProperty::MATERIAL))
               : nullptr;
}

NiTexturingProperty* gbuiDrawable::GetTexturing() const
{
    return m_spScreenGeometry
               ? static_cast<NiTexturingProperty*>(m_spScreenGeometry->FindPropertyByType(NiProperty::TEXTURING))
               : nullptr;
}

void gbuiDrawable::SetClampMode(uint32_t mode)
{
    NiTexturingProperty* texturing = GetTexturing();
    if (!texturing)
        return;
    NiTexturingProperty::Map* base = texturing->GetBaseMap();
    // A missing map counts as wrapping both ways, so asking for that mode creates no map. Modes
    // out of range are ignored.
    const uint32_t current = base ? uint32_t(base->m_eClamp) : uint32_t(NiTexturingProperty::WRAP_S_WRAP_T);
    if (current == mode || mode >= NiTexturingProperty::CLAMP_MAX_MODES)
        return;
    if (!base) {
        base = new NiTexturingProperty::Map;
        texturing->SetBaseMap(base);
    }
    // BuildGeometries gives both geometries the same texturing property, so the shadow's clamping
    // changes as well.
    base->m_eClamp = NiTexturingProperty::ClampMode(mode);
}

void gbuiDrawable::SetUnitFilter(int32_t filter)
{
    // m_createdRelative doubles as the record of the current filter: BuildGeometries sets it from
    // the unit flag and picks bilinear when it is 1. A later BuildGeometries therefore replaces
    // the choice made here.
    if (filter == m_createdRelative)
        return;
    m_createdRelative = filter;
    NiTexturingProperty* texturing = GetTexturing();
    if (!texturing)
        return;
    NiTexturingProperty::Map* base = texturing->GetBaseMap();
    if (!base) {
        base = new NiTexturingProperty::Map;
        texturing->SetBaseMap(base);
    }
    base->m_eFilter = filter ? NiTexturingProperty::FILTER_BILERP : NiTexturingProperty::FILTER_NEAREST;
}

void gbuiDrawable::SetPosition(float x, float y, float z, bool force)
{
    // In unit mode the pixel position also depends on the screen size, so force is needed to place
    // the node again when the size has changed but the shares have not.
    if (!force && x == m_position.x && y == m_position.y && z == m_position.z)
        return;
    m_position = NiPoint3(x, y, z);
    if (IsRelative()) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        // Rounded to the nearest whole pixel: 0.3 of a width of 1024 is 307.2 and gives 307. Only
        // the local x and y are converted, while m_position keeps the shares and z passes through
        // as it is.
        x = std::floor(m->width * x + 0.5f);
        y = std::floor(m->height * y + 0.5f);
    }
    if (!m_spNode)
        return;
    m_spNode->SetTranslate(NiPoint3(x, y, z));
    m_spNode->UpdateDownward(0.0f, false);
}

void gbuiDrawable::SetPosition2D(float x, float y, bool force) { SetPosition(x, y, m_position.z, force); }

void gbuiDrawable::SetGeometryOffset(float x, float y, float z, bool force)
{
    if (!force && x == m_shadowOffset.x && y == m_shadowOffset.y && z == m_shadowOffset.z)
        return;
    m_shadowOffset = NiPoint3(x, y, z);
    if (!m_spShadowGeometry)
        return;
    m_spShadowGeometry->SetTranslate(m_shadowOffset);
    if (m_spNode)
        m_spNode->UpdateDownward(0.0f, false);
}

void gbuiDrawable::SetFlags(uint32_t flags)
{
    if (flags == m_flags)
        return;
    // The XOR leaves the bits that differ. Going from 0x5 to 0x1 changes only the shadow bit and
    // needs no rebuild; going from 0x5 to 0x8 does.
    if (((flags ^ m_flags) & ~kShadow) == 0) {
        // m_flags must still hold the old value here, or SetShadowVisible would see no change and
        // return at once.
        SetShadowVisible((flags & kShadow) != 0);
        return;
    }
    m_flags = flags;
    m_dirty = 1;
    UpdateGeometry();
}

void gbuiDrawable::SetShadowVisible(bool visible)
{
    if (((m_flags & kShadow) != 0) == visible)
        return;
    if (visible) {
        m_flags |= kShadow;
        if (m_spNode && m_spShadowGeometry)
            m_spNode->ReplaceChildAt(1, m_spShadowGeometry);
    } else {
        m_flags &= ~kShadow;
        // m_spShadowGeometry keeps its reference, so the shadow can be put back without being
        // built again.
        if (m_spNode)
            m_spNode->RemoveChildAt(1);
    }
}

void gbuiDrawable::SetShadowAlpha(float alpha)
{
    if (alpha == m_shadowAlpha)
        return;
    m_shadowAlpha = alpha;
    if (NiMaterialProperty* material = GetShadowMaterial())
        material->SetAlpha(alpha);
}

void gbuiDrawable::SetClipRect(const ScreenRect& rect)
{
    if (!(rect != m_clipRect))
        return;
    m_clipRect = rect;
    m_dirty = 1;
    UpdateGeometry();
}

void gbuiDrawable::SetColor(const ColorRGB& color)
{
    if (color.r == m_color.r && color.g == m_color.g && color.b == m_color.b)
        return;
    m_color.r = color.r;
    m_color.g = color.g;
    m_color.b = color.b;
    if (NiMaterialProperty* material = GetMaterial())
        material->SetEmittance(color);
}

void gbuiDrawable::SetColorA(const NiColorA& color)
{
    if (color.r == m_color.r && color.g == m_color.g && color.b == m_color.b && color.a == m_color.a)
        return;
    NiMaterialProperty* material = GetMaterial();
    // Both tests compare with the old colour, so m_color may be overwritten only after them.
    if (material && (color.r != m_color.r || color.g != m_color.g || color.b != m_color.b))
        material->SetEmittance(ColorRGB(color.r, color.g, color.b));
    if (material && color.a != m_color.a)
        material->SetAlpha(color.a);
    m_color = color;
}

void gbuiDrawable::SetAlpha(float alpha)
{
    if (alpha == m_color.a)
        return;
    m_color.a = alpha;
    if (NiMaterialProperty* material = GetMaterial())
        material->SetAlpha(alpha);
}

void gbuiDrawable::SetReferencePixelHeight(float height)
{
    if (height == m_referencePixelHeight)
        return;
    m_referencePixelHeight = height;
    // In pixel mode the value is only stored.
    if (IsRelative()) {
        m_dirty = 1;
        UpdateGeometry();
    }
}

void gbuiDrawable::DetachGeometries()
{
    if (!m_spNode)
        return;
    // The indexes name slots, not positions in a list: emptying slot 0 must leave the shadow at
    // index 1.
    m_spNode->RemoveChildAt(0);
    m_spNode->RemoveChildAt(1);
}

void gbuiDrawable::AttachGeometries()
{
    if (!m_spNode)
        return;
    if (m_spScreenGeometry)
        m_spNode->ReplaceChildAt(0, m_spScreenGeometry);
    if ((m_flags & kShadow) && m_spShadowGeometry)
        m_spNode->ReplaceChildAt(1, m_spShadowGeometry);
}
