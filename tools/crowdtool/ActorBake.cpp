// Posing, drawing and reducing a figure into actor atlases.
#include "ActorBake.h"

#include <cmath>
#include <cstring>

#include "NiControllerManager.h"
#include "NiControllerSequence.h"
#include "NiDX9Renderer.h"
#include "NiFrustum.h"
#include "NiLight.h"
#include "NiMathConstants.h"
#include "NiRenderProperties.h"
#include "NiStream.h"
#include "NifSceneText.h"

namespace crowdtool {

namespace {

// One cell is drawn 32 * 4 = 128 pixels wide and high, so that each atlas pixel is averaged from a
// 4 x 4 block.
constexpr uint32_t kDrawnSide = kActorCell * kActorSupersample;

// Depth first, an object before its children. Empty child slots come in as null and are skipped,
// so the visitor never gets a null object.
template <class Visit>
void VisitTree(NiAVObject* object, const Visit& visit)
{
    if (!object)
        return;
    visit(object);
    if (NiNode* node = NiNode::CastIfNode(object))
        for (uint32_t i = 0; i < node->GetArrayCount(); ++i)
            VisitTree(node->GetAt(i), visit);
}

// The first controller manager in tree order wins: once one is found, the rest of the walk
// searches no more controllers. Null when there is none.
NiControllerManager* FindManager(NiAVObject* root)
{
    NiControllerManager* found = nullptr;
    VisitTree(root, [&](NiAVObject* object) {
        for (NiTimeController* c = object->GetControllers(); c && !found; c = c->GetNext())
            found = static_cast<NiControllerManager*>(NiObject::CastIfKindOf(&NiControllerManager::ms_RTTI, c));
    });
    return found;
}

}  // namespace

// The members are destroyed after this body, so the renderer is still there to release the scene.
ActorBaker::~ActorBaker() { ReleaseFigure(); }

bool ActorBaker::Start(std::string& error)
{
    m_bStarted = m_offscreen.Start(kDrawnSide, kDrawnSide, error);
    return m_bStarted;
}

void ActorBaker::ReleaseFigure()
{
    // The scene is handed back to the renderer while it still holds its objects, and only if the
    // renderer ever started.
    if (m_spScene && m_bStarted)
        m_offscreen.ReleaseScene(m_spScene);
    // The bind list and the manager are raw pointers into the figure, so they are cleared before
    // the references that keep it alive are dropped.
    m_kBind.clear();
    m_pkManager = nullptr;
    m_spLight = nullptr;
    m_spCamera = nullptr;
    m_spFigure = nullptr;
    m_spScene = nullptr;
}

// Any earlier figure is released first. A failure leaves no figure behind, so a later Bake reports
// "no figure" and does not draw the old one.
bool ActorBaker::LoadFigure(const std::string& sceneText, const ActorSpec& spec, std::string& error)
{
    ReleaseFigure();
    NifScene parsed;
    std::vector<uint8_t> bytes;
    if (!ParseNifSceneText(sceneText, parsed, error) || !BuildNifScene(parsed, bytes, error))
        return false;
    NiStream stream;
    if (!stream.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(bytes.size()))) {
        error = "the figure does not load";
        return false;
    }
    // The first top object that is a node becomes the figure; other top objects are passed over.
    // The reference in m_spFigure keeps it when the stream goes out of scope.
    for (uint32_t i = 0; i < stream.GetTopObjectCount() && !m_spFigure; ++i)
        m_spFigure = NiNode::CastIfNode(static_cast<NiAVObject*>(
            NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, stream.GetTopObjectAt(i))));
    if (!m_spFigure) {
        error = "the figure has no root node";
        return false;
    }
    m_pkManager = FindManager(m_spFigure);
    if (!m_pkManager) {
        error = "the figure has no controller sequences";
        // Bake tests only the figure before it uses the manager, so a figure must not be kept
        // without one.
        m_spFigure = nullptr;
        return false;
    }
    for (const ActorTint& tint : spec.tints) {
        // The bytes become fractions of one: 170 92 60 gives about 0.667, 0.361, 0.235.
        const ColorRGB colour(tint.rgb[0] / 255.0f, tint.rgb[1] / 255.0f, tint.rgb[2] / 255.0f);
        bool used = false;
        VisitTree(m_spFigure, [&](NiAVObject* object) {
            for (const NiPropertyList::Node* n = object->GetPropertyList().GetHead(); n; n = n->m_pkNext) {
                auto* material = static_cast<NiMaterialProperty*>(
                    NiObject::CastIfKindOf(&NiMaterialProperty::ms_RTTI, n->m_element));
                // Names must match exactly. Each material of that name in the tree is coloured,
                // not just the first.
                if (material && material->NameText() && tint.material == material->NameText()) {
                    material->SetAmbientColor(colour);
                    material->SetDiffuseColor(colour);
                    used = true;
                }
            }
        });
        if (!used) {
            error = "the figure has no material " + tint.material;
            ReleaseFigure();
            return false;
        }
    }
    // The rest pose is recorded before the first Pose changes it, and before the figure gets its
    // parent, so the list holds the figure's own objects only.
    VisitTree(m_spFigure, [&](NiAVObject* object) { m_kBind.push_back({object, object->GetLocalTransform()}); });
    // An extra root lets DrawCell attach its light beside the figure without touching the figure's
    // tree.
    m_spScene = new NiNode;
    m_spScene->AssignName("actor bake");
    m_spScene->AddChildNode(m_spFigure);
    m_spCamera = new NiCamera;
    return true;
}

// The list is in tree order, so the first of several objects with the same name is taken.
NiAVObject* ActorBaker::FindNamed(const char* name) const
{
    for (const BindPose& bind : m_kBind)
        if (bind.object->NameText() && std::strcmp(bind.object->NameText(), name) == 0)
            return bind.object;
    return nullptr;
}

void ActorBaker::Pose(NiControllerSequence& sequence, float time)
{
    // A sequence need not move every part. Without this reset, a part it leaves alone would keep
    // its place from the frame or sequence posed before.
    for (const BindPose& bind : m_kBind) {
        bind.object->SetTranslate(bind.local.m_Translate);
        bind.object->SetRotate(bind.local.m_Rotate);
        bind.object->SetScale(bind.local.m_fScale);
    }
    for (uint32_t i = 0; i < sequence.GetItemCount(); ++i) {
        // Items are matched to parts by name. One without a name, a matching part, an interpolator
        // or a value is skipped, and its part stays in the rest pose.
        const char* name = sequence.GetIdTagAt(i).ObjectName();
        NiInterpolator* interpolator = sequence.GetItemAt(i).m_spInterpolator;
        NiAVObject* target = name ? FindNamed(name) : nullptr;
        NiQuatTransform value;
        if (!target || !interpolator || !interpolator->GetTransformValue(time, target, value))
            continue;
        // As a transform controller applies it: missing parts stay.
        if (value.IsTranslateValid())
            target->SetTranslate(value.m_kTranslate);
        if (value.IsRotateValid()) {
            Matrix3x3 rotation;
            value.m_kRotate.ToRotationMatrix(rotation);
            target->SetRotate(rotation);
        }
        if (value.IsScaleValid())
            target->SetScale(std::fabs(value.m_fScale));
    }
    // Carries the new local transforms down to the world transforms that drawing uses.
    m_spScene->UpdateAtTime(0.0f, false);
}

bool ActorBaker::Bake(const ActorSequenceSpec& sequence, float pixel, ActorAtlas& atlas, std::string& error)
{
    if (!m_spFigure || !m_bStarted) {
        error = "no figure";
        return false;
    }
    NiControllerSequence* pose = m_pkManager->GetSequenceByName(sequence.pose.c_str());
    if (!pose) {
        error = "the figure has no pose " + sequence.pose;
        return false;
    }
    float begin = pose->GetBeginKeyTime();
    float end = pose->GetEndKeyTime();
    // A key range that is not finite or runs backwards is replaced by time 0, so every frame shows
    // the same pose.
    if (!std::isfinite(begin) || !std::isfinite(end) || end < begin)
        begin = end = 0.0f;
    // Four frames give 128 x 256 pixels, 131072 bytes. The zero fill matters: DrawCell leaves
    // uncovered pixels as they are, transparent black.
    atlas.width = kActorCell * sequence.frames;
    atlas.height = kActorCell * kActorDirections;
    atlas.pixels.assign(size_t(atlas.width) * atlas.height * 4, 0);
    for (uint32_t frame = 0; frame < sequence.frames; ++frame) {
        // Keys from 0 to 1 over 4 frames give 0, 0.25, 0.5 and 0.75. The end time itself is not
        // sampled.
        const float time = begin + (end - begin) * static_cast<float>(frame) / static_cast<float>(sequence.frames);
        Pose(*pose, time);
        for (uint32_t direction = 0; direction < kActorDirections; ++direction)
            if (!DrawCell(direction, pixel, atlas, frame * kActorCell, direction * kActorCell, error))
                return false;
    }
    return true;
}

// Row r shows the figure (facing +x) as seen from the bearing a quarter
// turn plus r eighths round from its front: the billboard turns the camera's
// heading into rows that way.
bool ActorBaker::DrawCell(uint32_t direction, float pixel, ActorAtlas& atlas, uint32_t cellX, uint32_t cellY,
                          std::string& error)
{
    // Direction 0 puts the camera on +y, so the figure faces left in the image; direction 2 shows
    // its back and direction 6 its front.
    const float bearing = NI_HALF_PI + static_cast<float>(direction) * NI_TWO_PI / static_cast<float>(kActorDirections);
    // With a pixel of 0.4 this is 6.4, half the cell's 12.8 world units. The camera then stands
    // 25.6 away, with the depth range from 12.8 to 38.4.
    const float half = 0.5f * static_cast<float>(kActorCell) * pixel;
    const float distance = 4.0f * half;
    const NiPoint3 look(-std::cos(bearing), -std::sin(bearing), 0.0f);
    const NiPoint3 up(0.0f, 0.0f, 1.0f);
    const NiPoint3 right(look.y, -look.x, 0.0f);
    // The columns are the view direction, up and right, in the order of the camera's own axes.
    m_spCamera->SetRotate(Matrix3x3(look.x, up.x, right.x, look.y, up.y, right.y, look.z, up.z, right.z));
    m_spCamera->SetTranslate(NiPoint3(-look.x * distance, -look.y * distance, 0.0f));
    // The feet stand on the cell's middle line, the figure above it.
    m_spCamera->SetViewFrustum(NiFrustum(-half, half, half, -half, distance - 2.0f * half, distance + 2.0f * half, true));
    m_spCamera->UpdateAtTime(0.0f, false);

    // The light comes from over the viewer's shoulder whichever way it looks.
    if (m_spLight) {
        // The previous cell's light is taken off both lists, or lights would add up from cell to
        // cell.
        m_spScene->RemoveDynamicEffect(m_spLight);
        m_spScene->RemoveChildNode(m_spLight);
    }
    m_spLight = MakeDefaultLight(*m_spCamera);
    m_spScene->AddChildNode(m_spLight);
    m_spScene->AddDynamicEffect(m_spLight);
    // The light and the camera have changed, so transforms, properties and effects are brought up
    // to date before drawing.
    m_spScene->UpdateAtTime(0.0f, false);
    m_spScene->RefreshPropertyState();
    m_spScene->RefreshEffectState();

    // Drawn over black and over white: a pixel the figure covers is the
    // same in both.
    platform::d3d9::RgbaImage over[2];
    for (int i = 0; i < 2; ++i) {
        const float shade = static_cast<float>(i);
        m_offscreen.GetRenderer()->SetBackgroundColor(shade, shade, shade);
        if (!m_offscreen.Draw(m_spScene, m_spCamera, over[i], error))
            return false;
        // The sampling below indexes both images by kDrawnSide, so another size would read the
        // wrong pixels or run past the end.
        if (over[i].width != kDrawnSide || over[i].height != kDrawnSide) {
            error = "the drawn image has the wrong size";
            return false;
        }
    }
    constexpr uint32_t s = kActorSupersample;
    for (uint32_t y = 0; y < kActorCell; ++y) {
        for (uint32_t x = 0; x < kActorCell; ++x) {
            uint32_t covered = 0;
            uint32_t sum[3] = {0, 0, 0};
            for (uint32_t dy = 0; dy < s; ++dy) {
                for (uint32_t dx = 0; dx < s; ++dx) {
                    // Byte offset of one sample: x 1, y 2, dx 3, dy 0 gives (8 * 128 + 7) * 4 =
                    // 4124.
                    const size_t at = ((size_t(y) * s + dy) * kDrawnSide + size_t(x) * s + dx) * 4;
                    const uint8_t* a = &over[0].pixels[at];
                    const uint8_t* b = &over[1].pixels[at];
                    // A difference in any channel means the background shows through, so the
                    // sample counts as uncovered.
                    if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
                        continue;
                    ++covered;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += a[c];
                }
            }
            uint8_t* out = &atlas.pixels[((size_t(cellY) + y) * atlas.width + cellX + x) * 4];
            if (!covered)
                continue;
            // The rounded mean takes covered samples only, so the background does not tint the
            // figure's edges.
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<uint8_t>((sum[c] + covered / 2) / covered);
            // Coverage out of 16, rounded: 4 samples give (1020 + 8) / 16 = 64, all 16 give 255.
            out[3] = static_cast<uint8_t>((covered * 255 + s * s / 2) / (s * s));
        }
    }
    return true;
}

}  // namespace crowdtool
