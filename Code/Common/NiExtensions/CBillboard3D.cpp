// CBillboard3D: the quad and its properties, the atlas set-up with its frame
// keys, the choice of the row, and the turn towards the camera at cull time.
#include "CBillboard3D.h"

#include <cmath>

#include "AnimKeys.h"
#include "Matrix3x3.h"
#include "NiCamera.h"
#include "NiExtensionsAssert.h"
#include "NiGeometryData.h"
#include "NiKeyInterpolators.h"
#include "NiMathConstants.h"
#include "NiSystem.h"
#include "NiTexture.h"
#include "NiTextureTransformController.h"
#include "NiTriShape.h"

// Shows one cell of a texture atlas on a four-vertex quad. SetAtlas checks its input, sizes the
// quad, gives it the texture coordinates of the first cell and builds step keys that move u from
// frame to frame. SetDirectionRow moves v, so controller and row share one texture transform
// without touching each other's axis. At cull time CullChildren picks the row from the camera,
// turns the node towards it and updates the children with the time saved by the last update. The
// quad stays culled unless an atlas is set.
const NiTypeRecord CBillboard3D::ms_RTTI("CBillboard3D", &NiBillboardNode::ms_RTTI);

namespace {
constexpr uint16_t kQuadChanged = NiGeometryData::VERTEX_MASK | NiGeometryData::NORMAL_MASK |
                                  NiGeometryData::TEXTURE_MASK;
}  // namespace

CBillboard3D::CBillboard3D()
{
    SetMode(RIGID_FACE_CAMERA);
    SetFlags(static_cast<uint16_t>(GetFlags() | SELECTIVE_UPDATE | SELECTIVE_XFORMS | SELECTIVE_PROP_CTLR |
                                   SELECTIVE_RIGID));
    BuildQuad();
}

CBillboard3D::~CBillboard3D()
{
    // Others may hold the controller too, as CActor2D does in its map, so it must let go of this
    // billboard's map and property before the reference is dropped.
    if (m_spController) {
        m_spController->SelectMap(nullptr);
        m_spController->AttachToTarget(nullptr);
        m_spController = nullptr;
    }
}

void CBillboard3D::BuildQuad()
{
    NiPoint3* positions = new NiPoint3[4];
    NiColorA* colors = new NiColorA[4];
    for (uint32_t i = 0; i < 4; ++i)
        colors[i] = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
    NiTexCoord* uvs = new NiTexCoord[4];
    // The two triangles share the edge from vertex 0 to 2, so SetAtlas must keep its corner order,
    // which runs round the quad.
    uint16_t* triangles = new uint16_t[6]{3, 0, 2, 2, 0, 1};
    NiTriShape* quad = new NiTriShape(4, positions, nullptr, colors, uvs, 1, 0, 2, triangles);
    NiGeometryData* data = quad->GetModelData();
    // SetAtlas rewrites positions and texture coordinates for every sequence played.
    data->SetConsistency(NiGeometryData::VOLATILE);
    uint16_t flags = quad->GetFlags();
    flags = static_cast<uint16_t>((flags | SELECTIVE_UPDATE | SELECTIVE_PROP_CTLR | SELECTIVE_RIGID) &
                                  ~SELECTIVE_XFORMS);
    quad->SetFlags(flags);

    NiVertexColorProperty* vertexColors = new NiVertexColorProperty;
    vertexColors->SetSourceMode(NiVertexColorProperty::SOURCE_EMISSIVE);
    vertexColors->SetLightingMode(NiVertexColorProperty::LIGHTING_E);
    quad->AttachProperty(vertexColors);

    m_pkAlphaProp = new NiAlphaProperty;
    m_pkAlphaProp->SetFlags(0x00ED);
    m_pkAlphaProp->SetTestRef(0);
    quad->AttachProperty(m_pkAlphaProp);

    m_pkTexProp = new NiTexturingProperty;
    m_pkTexProp->SetApplyMode(2);
    NiTexturingProperty::Map* base = new NiTexturingProperty::Map;
    // SetDirectionRow writes the row into this transform and asserts when the map has none.
    base->SetTextureTransform(new NiTextureTransform({0.0f, 0.0f}, 0.0f, {1.0f, 1.0f}, {0.5f, 0.5f}, 0));
    base->GetTextureTransform()->SetTranslate({0.0f, 0.0f});
    m_pkTexProp->SetBaseMap(base);
    quad->AttachProperty(m_pkTexProp);

    // GetQuad expects the quad as child 0, so it has to be the first child attached.
    AddChildNode(quad);
    RefreshPropertyState();
    RefreshEffectState();
    UpdateAtTime(0.0f, true);
    SetAppCulled(true);
}

NiTriShape* CBillboard3D::GetQuad() const
{
    return static_cast<NiTriShape*>(NiObject::CastIfKindOf(&NiTriShape::ms_RTTI, GetAt(0)));
}

float CBillboard3D::WrapAngle(float x)
{
    // Infinity would never leave the loops below, and NaN would pass through both unchanged.
    // Otherwise whole turns are added or taken off: 7 becomes about 0.717, and -1 about 5.283.
    if (!std::isfinite(x))
        return 0.0f;
    while (x >= NI_TWO_PI)
        x -= NI_TWO_PI;
    while (x < 0.0f)
        x += NI_TWO_PI;
    return x;
}

// --- The atlas

void CBillboard3D::DetachController()
{
    if (m_spController) {
        m_spController->SelectMap(nullptr);
        m_spController->AttachToTarget(nullptr);
        m_spController = nullptr;
    }
    SetAppCulled(true);
}

bool CBillboard3D::SetAtlas(NiTexture* texture, uint32_t frameCount, uint32_t dirCount, uint32_t frameWidth,
                            uint32_t frameHeight, int32_t xOffset, int32_t yOffset, float width, float height,
                            NiTextureTransformController* controller)
{
    // Held through the refusals below, which may drop the caller's last
    // reference to nothing else.
    NiPointer<NiTextureTransformController> given = controller;
    bool ok = texture != nullptr;
    NIX_ASSERT(ok, "pkTexture");
    if (ok) {
        NIX_ASSERT(frameCount != 0, "uiFrameCount");
        NIX_ASSERT(dirCount != 0, "uiDirCount");
        const bool widthOk = frameWidth != 0 && static_cast<uint64_t>(frameWidth) <=
                                                    static_cast<uint64_t>(texture->GetWidth()) * frameCount;
        NIX_ASSERT(widthOk, "uiFrameWidth && uiFrameWidth <= (pkTexture->GetWidth() * uiFrameCount)");
        const bool heightOk = frameHeight != 0 && static_cast<uint64_t>(frameHeight) <=
                                                      static_cast<uint64_t>(texture->GetHeight()) * dirCount;
        NIX_ASSERT(heightOk, "uiFrameHeight && uiFrameHeight <= (pkTexture->GetHeight() * uiDirCount)");
        ok = frameCount != 0 && dirCount != 0 && widthOk && heightOk;
    }
    NiTriShape* shape = GetQuad();
    NIX_ASSERT(shape, "pkShape");
    NiGeometryData* data = shape ? shape->GetModelData() : nullptr;
    ok = ok && data;
    if (ok) {
        NIX_ASSERT(data->GetVertices(), "pkVerts");
        NIX_ASSERT(data->GetVertexCount() == 4, "pkShape->GetVertexCount() == 4");
        NIX_ASSERT(data->TextureSetCoords(0), "pkTUVs");
        ok = data->GetVertices() && data->GetVertexCount() == 4 && data->TextureSetCoords(0);
    }
    if (!ok) {
        DetachController();
        return false;
    }

    // The old controller is unhooked before the new atlas goes in. It may be the very one passed
    // in, which the local reference keeps alive.
    DetachController();
    m_pkTexProp->GetBaseMap()->SetTexture(texture);

    m_uiFrameCount = frameCount;
    m_uiFrameHeight = frameHeight;
    m_uiFrameWidth = frameWidth;
    m_uiDirCount = dirCount;
    // The steps are the size of a cell in texture coordinates: a 64 by 64 frame in a 256 by 512
    // atlas gives 0.25 and 0.125.
    m_fUStep = static_cast<float>(frameWidth) / static_cast<float>(texture->GetWidth());
    m_fVStep = static_cast<float>(frameHeight) / static_cast<float>(texture->GetHeight());
    m_fRowsPerRadian = static_cast<float>(dirCount) / NI_TWO_PI;
    // Half the angle one row covers: 8 directions give 2 pi / 16, about 0.393.
    m_fHalfSector = NI_TWO_PI / static_cast<float>(dirCount * 2u);

    // The quad's x axis is its vertical, its y axis its horizontal.
    const float w = height * static_cast<float>(yOffset);
    // Half the frame's extent around the offset centre. With height 1, a 64 high frame and a y
    // offset of 16, the quad runs from 16 - 32 = -16 to 16 + 32 = 48.
    const float a = height * static_cast<float>(frameHeight) * 0.5f;
    const float b = width * static_cast<float>(xOffset);
    const float c = width * static_cast<float>(frameWidth) * 0.5f;
    NiPoint3* v = data->GetVertices();
    v[0] = NiPoint3(w - a, b - c, 0.0f);
    v[1] = NiPoint3(w + a, b - c, 0.0f);
    v[2] = NiPoint3(w + a, b + c, 0.0f);
    v[3] = NiPoint3(w - a, b + c, 0.0f);
    NiTexCoord* uv = data->TextureSetCoords(0);
    // The coordinates cover just the cell at frame 0, row 0; the texture transform shifts them to
    // the others. Vertices 0 and 3 are the lower edge and take the larger v.
    uv[0] = {m_fUStep, m_fVStep};
    uv[1] = {m_fUStep, 0.0f};
    uv[2] = {0.0f, 0.0f};
    uv[3] = {0.0f, m_fVStep};
    NiBound bound;
    bound.ComputeFromPoints(4, v);
    data->SetBound(bound);
    data->MarkAsChanged(kQuadChanged);

    // Forced, because the row may be the same while the v step has changed.
    SetDirectionRow(m_uiCurrentRow, true);

    m_spController = given ? given.Get()
                           : new NiTextureTransformController(nullptr, nullptr,
                                                              NiTextureTransformController::TT_TRANSLATE_U);

    const uint8_t size = AnimKeyRegistry::KeySize[AnimKeyKind(KEY_FLOAT, STEPKEY)];
    AnimKey* keys = AnimKeyRegistry::CreateKeys[AnimKeyKind(KEY_FLOAT, STEPKEY)](frameCount);
    // One pass through the frames takes one unit of key time, which the controller's frequency
    // then scales. With 8 frames and a u step of 0.125, frame 2 has time 0.25 and value 0.25. Step
    // keys hold each value until the next key, so the picture jumps between cells instead of
    // sliding.
    for (uint32_t i = 0; i < frameCount; ++i) {
        FloatKey* key = static_cast<FloatKey*>(KeyAt(keys, i, size));
        key->m_fTime = static_cast<float>(i) / static_cast<float>(frameCount);
        key->m_fValue = static_cast<float>(i) * m_fUStep;
    }
    NiPointer<NiFloatInterpolator> interpolator = new NiFloatInterpolator;
    interpolator->ReplaceKeys(keys, frameCount, STEPKEY);

    // The old map is let go before the target changes, and the new one is selected once its
    // property is the target. The key times are refreshed last, when the new keys are in place.
    m_spController->SelectMap(nullptr);
    m_spController->ForgetControllerId();
    m_spController->AttachToTarget(m_pkTexProp);
    m_spController->SelectMap(m_pkTexProp->GetBaseMap());
    m_spController->SetInterpolatorAt(interpolator, 0);
    m_spController->RefreshKeyTimes();

    SetAppCulled(false);
    UpdateAtTime(0.0f, true);
    return true;
}

void CBillboard3D::SetDirectionRow(uint32_t row, bool force)
{
    if (row != m_uiCurrentRow || force) {
        NiTexturingProperty::Map* base = m_pkTexProp ? m_pkTexProp->GetBaseMap() : nullptr;
        NiTextureTransform* transform = base ? base->GetTextureTransform() : nullptr;
        NIX_ASSERT(transform, "pkTT");
        if (transform) {
            const NiTextureTransform::UV old = transform->GetTranslate();
            // u is carried over because it belongs to the frame controller. Row 3 with a v step of
            // 0.125 gives v = 0.375.
            const NiTextureTransform::UV now{old.u, m_fVStep * static_cast<float>(row)};
            if (!(now == old))
                transform->SetTranslate(now);
        }
    }
    m_uiCurrentRow = row;
}

// --- Facing the camera

NiTransform CBillboard3D::ComposedWorld() const
{
    // The world transform is composed afresh because CullChildren overwrites the stored world
    // rotation; reading that back would feed the last turn into the next one.
    NiTransform parent;
    parent.SetIdentity();
    if (GetParent())
        parent = GetParent()->GetWorldTransform();
    NiTransform out;
    NiTransform::Compose(out, parent, GetLocalTransform());
    return out;
}

uint32_t CBillboard3D::SelectDirection(NiCamera* camera)
{
    NIX_ASSERT(camera, "pCamera");
    if (!camera || m_uiDirCount < 2)
        return m_uiCurrentRow;
    const NiTransform t = ComposedWorld();
    float ax = 0.0f;
    float ay = 0.0f;
    float az = 0.0f;
    t.m_Rotate.ExtractEulerAngles(ax, ay, az);
    const float z = WrapAngle(az);
    const NiPoint3& dir = camera->GetWorldDirection();
    const float e = PseudoAngle(dir.y, dir.x);
    // The half sector puts the change of row midway between two directions. With 8 of them, a sum
    // of 0.3 before it gives 0.693 * 1.273 = 0.88, row 0, and 0.5 gives 1.14, row 1.
    const float angle = WrapAngle(NI_HALF_PI + m_fHalfSector + e + z);
    // A count that is not a power of two wraps by modulo rather than masking
    // rows away.
    const uint32_t row = static_cast<uint32_t>(angle * m_fRowsPerRadian);
    return row % m_uiDirCount;
}

void CBillboard3D::UpdateDownward(float time, bool runControllers)
{
    // Culling is given no time, so CullChildren takes it and the controller flag from here. The
    // other two updates save only the time and leave the flag as it was.
    m_fUpdateTime = time;
    m_bUpdateControllers = runControllers;
    NiBillboardNode::UpdateDownward(time, runControllers);
}

void CBillboard3D::UpdateSelectedDownward(float time)
{
    m_fUpdateTime = time;
    NiBillboardNode::UpdateSelectedDownward(time);
}

void CBillboard3D::UpdateRigidDownward(float time)
{
    m_fUpdateTime = time;
    NiBillboardNode::UpdateRigidDownward(time);
}

void CBillboard3D::CullChildren(NiCamera* camera)
{
    const uint32_t row = SelectDirection(camera);
    if (row != m_uiCurrentRow)
        SetDirectionRow(row, false);

    const NiTransform world = ComposedWorld();
    const NiPoint3& cam = camera->GetWorldLocation();
    const NiPoint3 d(cam.x - world.m_Translate.x, cam.y - world.m_Translate.y, cam.z - world.m_Translate.z);
    const Matrix3x3& r = world.m_Rotate;
    const float scale = world.m_fScale != 0.0f ? world.m_fScale : 1.0f;
    // The dot products with the columns of the rotation bring the camera offset into the node's
    // own axes. The local z part is left out, so the quad turns about that axis and does not tilt.
    const float x = (d.x * r.m[0][0] + d.y * r.m[1][0] + d.z * r.m[2][0]) / scale;
    const float y = (d.x * r.m[0][1] + d.y * r.m[1][1] + d.z * r.m[2][1]) / scale;
    const float l = std::sqrt(x * x + y * y);
    Matrix3x3 turned = r;
    // With the camera on the local z axis there is no direction to turn to; the rotation stays as
    // composed and the division by zero is avoided.
    if (l >= 1e-12f) {
        const float xh = x / l;
        const float yh = y / l;
        // Maps the quad's x axis to the node's z, which keeps it upright, and its normal to the
        // camera's direction in the plane. For a camera along local x, xh is 1 and yh 0, so the
        // normal becomes local x.
        const Matrix3x3 face(0.0f, yh, xh, 0.0f, -xh, yh, 1.0f, 0.0f, 0.0f);
        r.Multiply(turned, face);
    }
    SetWorldRotate(turned);

    // The children take their world transforms from this node, so they are updated after the turn
    // and before they are culled.
    for (uint32_t i = 0; i < GetArrayCount(); ++i)
        if (NiAVObject* child = GetAt(i))
            child->UpdateDownward(m_fUpdateTime, m_bUpdateControllers);
    NiNode::CullChildren(camera);
}

void CBillboard3D::OnVisible(NiCamera* camera)
{
    // CullChildren reads the camera's location, so it must not be reached without a camera.
    if (camera)
        CullChildren(camera);
}
