// Making a loaded scene ready to draw and drawing it off screen.
#include "SceneRender.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ImageConverter.h"
#include "NiBackToFrontAccumulator.h"
#include "NiDX9Renderer.h"
#include "NiLight.h"
#include "NiPixelData.h"
#include "NiTimeController.h"
#include "platform/d3d9/D3D9Select.h"
#include "platform/d3d9/GLContext.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

using platform::d3d9::RgbaImage;

namespace {

// Searches depth first, a node before its children and children in slot order, so the first match
// in that order wins. CastIfKindOf also accepts derived types, which lets a search for NiLight
// find a directional light.
template <class T>
T* FindInTree(NiAVObject* object)
{
    // Child slots are passed down unchecked, so a null one ends here.
    if (!object)
        return nullptr;
    if (auto* found = static_cast<T*>(NiObject::CastIfKindOf(&T::ms_RTTI, object)))
        return found;
    if (NiNode* node = NiNode::CastIfNode(object)) {
        for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
            if (T* found = FindInTree<T>(node->GetAt(i)))
                return found;
        }
    }
    return nullptr;
}

// A rotation whose columns are the given axes.
Matrix3x3 FromColumns(const NiPoint3& c0, const NiPoint3& c1, const NiPoint3& c2)
{
    // The constructor takes its nine values row by row, hence the x parts of all three axes first.
    return Matrix3x3(c0.x, c1.x, c2.x, c0.y, c1.y, c2.y, c0.z, c1.z, c2.z);
}

// A zero vector comes back unchanged rather than being divided by zero.
NiPoint3 Normalized(const NiPoint3& p)
{
    const float length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    return length > 0.0f ? NiPoint3(p.x / length, p.y / length, p.z / length) : p;
}

NiPoint3 Cross(const NiPoint3& a, const NiPoint3& b)
{
    return NiPoint3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

// Looking along +Y with +Z up (x to the right), far enough back that the
// bound fits a view whose half height is half the distance.
NiCamera* MakeDefaultCamera(const NiBound& bound, float aspect)
{
    auto* camera = new NiCamera;
    camera->AssignName("default camera");
    // An empty scene can have a bound of radius 0, which would put the camera on the centre with
    // no depth range; 1 stands in for it.
    const float radius = bound.m_fRadius > 0.0f ? bound.m_fRadius : 1.0f;
    const float distance = 2.5f * radius;
    // The columns are the view direction, up and right, in that order.
    camera->SetRotate(FromColumns(NiPoint3(0, 1, 0), NiPoint3(0, 0, 1), NiPoint3(1, 0, 0)));
    camera->SetTranslate(NiPoint3(bound.m_kCenter.x, bound.m_kCenter.y - distance, bound.m_kCenter.z));
    const float halfWidth = 0.5f * (aspect > 0.0f ? aspect : 1.0f);
    // The planes enclose the bound with half a radius to spare on each side: radius 2 gives
    // distance 5, near 2 and far 8.
    NiFrustum frustum(-halfWidth, halfWidth, 0.5f, -0.5f, std::max(0.01f * distance, distance - 1.5f * radius),
                      distance + 1.5f * radius, false);
    camera->SetViewFrustum(frustum);
    return camera;
}

// Counts the zero bits below the mask's lowest set bit: 0x07E0 gives 5. The test for a zero mask
// keeps the loop from running forever.
int Shift(uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Scales one masked field to 0..255, rounding to nearest. With mask 0xF800 a field of 16 has top
// 31 and gives (4080 + 15) / 31 = 132, and 31 gives 255. An eight-bit field comes out unchanged.
uint8_t Channel(uint32_t value, uint32_t mask)
{
    // No mask means no such channel; 255 makes a missing alpha opaque, and the division below
    // never sees a zero top.
    if (!mask)
        return 255;
    const uint32_t field = (value & mask) >> Shift(mask);
    const uint32_t top = mask >> Shift(mask);
    return uint8_t((field * 255u + top / 2) / top);
}

}  // namespace

NiDirectionalLight* MakeDefaultLight(const NiCamera& camera)
{
    auto* light = new NiDirectionalLight;
    light->AssignName("default light");
    const NiPoint3& d = camera.GetWorldDirection();
    const NiPoint3& r = camera.GetWorldRightVector();
    const NiPoint3& u = camera.GetWorldUpVector();
    // Forward twice, right once and down once. For the default camera this is (1, 2, -1) before
    // scaling, about (0.41, 0.82, -0.41).
    const NiPoint3 direction = Normalized(NiPoint3(2 * d.x + r.x - u.x, 2 * d.y + r.y - u.y, 2 * d.z + r.z - u.z));
    // The helper axis must not be nearly parallel to the direction, or the cross product would
    // shrink towards zero and leave no usable side.
    const NiPoint3 other = std::fabs(direction.z) < 0.9f ? NiPoint3(0, 0, 1) : NiPoint3(1, 0, 0);
    const NiPoint3 side = Normalized(Cross(direction, other));
    // The light's direction goes in the first column. Side and direction are perpendicular unit
    // vectors, so their cross product needs no scaling and the three columns form a proper
    // rotation.
    light->SetRotate(FromColumns(direction, Cross(side, direction), side));
    light->SetDimmer(1.0f);
    light->SetAmbientColor(ColorRGB(0.25f, 0.25f, 0.25f));
    light->SetDiffuseColor(ColorRGB(1.0f, 1.0f, 1.0f));
    light->SetSpecularColor(ColorRGB(1.0f, 1.0f, 1.0f));
    return light;
}

// Keeps just the top objects that belong in a scene graph, in stream order; other kinds are
// skipped, and if none remain PrepareSceneObjects reports the error.
bool PrepareScene(NiStream& stream, float aspect, PreparedScene& scene, std::string& error)
{
    std::vector<NiAVObject*> tops;
    for (uint32_t i = 0; i < stream.GetTopObjectCount(); ++i) {
        if (auto* object =
                static_cast<NiAVObject*>(NiObject::CastIfKindOf(&NiAVObject::ms_RTTI, stream.GetTopObjectAt(i))))
            tops.push_back(object);
    }
    return PrepareSceneObjects(tops, aspect, scene, error);
}

bool PrepareSceneObjects(const std::vector<NiAVObject*>& tops, float aspect, PreparedScene& scene, std::string& error)
{
    scene = PreparedScene();
    if (tops.empty()) {
        error = "the file holds no scene object";
        return false;
    }
    // A lone top node serves as root only when it has no parent. A lone object that is not a node
    // gets a new root like a group does.
    NiNode* single = tops.size() == 1 ? NiNode::CastIfNode(tops[0]) : nullptr;
    if (single && !single->GetParent()) {
        scene.m_spRoot = single;
    } else {
        scene.m_spRoot = new NiNode;
        scene.m_spRoot->AssignName("nifrender root");
        for (NiAVObject* object : tops) {
            // An object that already has a parent stays where it is, so a list naming both a node
            // and its child does not pull the child out of that node.
            if (!object->GetParent())
                scene.m_spRoot->AddChildNode(object);
        }
    }
    NiNode* root = scene.m_spRoot;
    // Controllers start before the update that applies them at time 0. That update also yields the
    // world bound and world frames which the camera and light steps below read.
    StartControllersInTree(root, 0.0f);
    root->UpdateAtTime(0.0f, true);
    scene.m_spCamera = FindInTree<NiCamera>(root);
    if (!scene.m_spCamera) {
        scene.m_spCamera = MakeDefaultCamera(root->GetWorldBound(), aspect);
        // The default camera is not attached to the root, so the root's update misses it; its
        // world frame must be current before MakeDefaultLight reads it.
        scene.m_spCamera->UpdateAtTime(0.0f, false);
        scene.m_bAddedCamera = true;
    }
    if (!FindInTree<NiLight>(root)) {
        // Added after the camera framed the scene: a light has no bound.
        NiDirectionalLight* light = MakeDefaultLight(*scene.m_spCamera);
        root->AddChildNode(light);
        // Being a child gives the light its world frame; being registered as an effect is a
        // separate step that makes it light the root's subtree.
        root->AddDynamicEffect(light);
        scene.m_bAddedLight = true;
        root->UpdateAtTime(0.0f, false);
    }
    root->RefreshPropertyState();
    // Comes after the light is attached, so that the refreshed state includes it.
    root->RefreshEffectState();
    return true;
}

// Every refusal comes before the image is touched, so on false the caller's image keeps its old
// contents.
bool PixelDataToRgba(const NiPixelData& pixels, RgbaImage& image)
{
    const PixelFormat& format = pixels.GetPixelFormat();
    const uint32_t stride = pixels.GetPixelStride();
    if (format.IsCompressed() || (format.m_kind != PixelFormat::RGB && format.m_kind != PixelFormat::RGBA) ||
        (stride != 2 && stride != 4) || !format.m_masks[0] || !format.m_masks[1] || !format.m_masks[2])
        return false;
    const uint8_t* source = pixels.GetPixels(0);
    if (!source)
        return false;
    image.width = pixels.GetWidth(0);
    image.height = pixels.GetHeight(0);
    image.pixels.resize(size_t(image.width) * image.height * 4);
    for (size_t i = 0; i < size_t(image.width) * image.height; ++i) {
        uint32_t value = 0;
        // A 16-bit pixel fills the low two bytes on a little-endian machine, and the zeroed rest
        // keeps stale bits out of the masks.
        std::memcpy(&value, source + i * stride, stride);
        for (int c = 0; c < 4; ++c)
            image.pixels[i * 4 + c] = Channel(value, format.m_masks[c]);
    }
    return true;
}

// Defined here because the header only forward declares ImageFileConverter, which one of the smart
// pointers holds.
OffscreenSceneRenderer::OffscreenSceneRenderer() = default;

OffscreenSceneRenderer::~OffscreenSceneRenderer() { Stop(); }

// The member is typed as NiObject, but Start stores nothing except a NiDX9Renderer in it, so the
// downcast holds. Null before a successful Start and after Stop.
NiDX9Renderer* OffscreenSceneRenderer::GetRenderer() const
{
    return static_cast<NiDX9Renderer*>(static_cast<NiObject*>(m_spRenderer));
}

bool OffscreenSceneRenderer::Start(uint32_t width, uint32_t height, std::string& error)
{
    // A second Start first tears down the earlier renderer and windows.
    Stop();
    std::string reason;
    // Checked before any process-wide setting changes, so this failure leaves nothing to undo.
    if (!platform::d3d9::OffscreenGLAvailable(&reason)) {
        error = "no OpenGL off screen: " + reason;
        return false;
    }
    platform::win32::RequestHeadless();
    platform::d3d9::SelectBackend(platform::d3d9::Backend::OpenGL);
    // The smart pointer keeps the previous converter referenced while ours is installed, for Stop
    // to put back.
    m_spPreviousConverter = ImageFileConverter::GetInstance();
    ImageFileConverter::SetInstance(new ImageConverter);
    NiDX9Renderer::AddDefaultAdapterFormats();
    // Set before the steps that can still fail, so that their calls to Stop restore the converter
    // and unload the library.
    m_bStarted = true;

    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "NifRender";
    RegisterClassA(&wc);
    m_hMain = CreateWindowExA(0, "NifRender", "nifrender", WS_OVERLAPPEDWINDOW, 0, 0, int(width) + 64,
                              int(height) + 64, nullptr, nullptr, nullptr, nullptr);
    // The child has no border, so its client area is exactly the requested size. The parameters
    // below name no size, and the back buffer is expected to follow this window.
    m_hChild = CreateWindowExA(0, "NifRender", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, int(width), int(height),
                               static_cast<HWND>(m_hMain), nullptr, nullptr, nullptr);
    if (!m_hMain || !m_hChild) {
        error = "cannot make the hidden window";
        Stop();
        return false;
    }
    NiDX9Renderer::CreateParams params;
    params.flags = NiDX9Renderer::CREATE_STENCIL;
    params.swapKind = NiDX9Renderer::SWAP_FLIP;
    params.backBufferCount = 1;
    params.deviceWindow = static_cast<HWND>(m_hChild);
    params.focusWindow = static_cast<HWND>(m_hMain);
    NiDX9Renderer* renderer = NiDX9Renderer::Create(params);
    if (!renderer) {
        // The error text is fetched before Stop unloads the library.
        error = std::string("cannot make the renderer: ") + NiDX9Renderer::GetLastErrorString();
        Stop();
        return false;
    }
    m_spRenderer = static_cast<NiObject*>(renderer);
    // Draw returns whatever size the back buffer has, so a mismatch is refused here instead of
    // giving a picture of the wrong size.
    if (renderer->GetScreenWidth() != width || renderer->GetScreenHeight() != height) {
        error = "the back buffer is " + std::to_string(renderer->GetScreenWidth()) + " x " +
                std::to_string(renderer->GetScreenHeight());
        Stop();
        return false;
    }
    renderer->SetAccumulator(new NiAlphaAccumulator);
    return true;
}

bool OffscreenSceneRenderer::Draw(NiAVObject* scene, NiCamera* camera, RgbaImage& image, std::string& error)
{
    NiDX9Renderer* renderer = GetRenderer();
    if (!renderer || !camera) {
        error = "no renderer";
        return false;
    }
    camera->SetScene(scene);
    camera->SetRenderer(renderer);
    bool ok = renderer->ClearBuffer(nullptr, NI_CLEAR_COLOR | NI_CLEAR_DEPTH | NI_CLEAR_STENCIL);
    camera->RenderScene();
    // DisplayFrame stands first in the expression so that it runs even after a failed clear, whose
    // failure is still remembered.
    ok = renderer->DisplayFrame() && ok;
    // Detached before the error check, so on either outcome the camera keeps no pointer to a
    // renderer or scene that may go first.
    camera->SetRenderer(nullptr);
    camera->SetScene(nullptr);
    if (!ok) {
        error = std::string("the frame did not draw: ") + NiDX9Renderer::GetLastErrorString();
        return false;
    }
    NiPointer<NiPixelData> pixels = renderer->TakeScreenShot(nullptr);
    if (!pixels || !PixelDataToRgba(*pixels, image)) {
        error = "cannot read the back buffer";
        return false;
    }
    return true;
}

// Does nothing without a renderer, so callers may use it after a failed Start. It has to run
// before Stop, which drops the renderer needed for the purge.
void OffscreenSceneRenderer::ReleaseScene(NiAVObject* scene)
{
    NiDX9Renderer* renderer = GetRenderer();
    if (!renderer || !scene)
        return;
    scene->PurgeRendererData(renderer);
}

void OffscreenSceneRenderer::Stop()
{
    // The renderer's reference is dropped first, while its windows and the Direct3D library are
    // still there.
    m_spRenderer = nullptr;
    if (m_hMain)
        DestroyWindow(static_cast<HWND>(m_hMain));
    // Destroying the main window destroys its child too, so the child's handle is just cleared.
    m_hMain = m_hChild = nullptr;
    // Without this guard, a Stop on an object that never started would replace the current
    // converter with null.
    if (m_bStarted) {
        NiDX9Renderer::UnloadD3D9();
        ImageFileConverter::SetInstance(m_spPreviousConverter);
        m_spPreviousConverter = nullptr;
        ReleaseErrorTextures();
        m_bStarted = false;
    }
}
