// Drawing a loaded scene into pixels headless: the scene made ready (a root,
// a camera and a light when the file has none, updated at time 0), and the
// renderer on the OpenGL back end drawing off screen into a back buffer the
// size of a hidden window, read back as RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "NiCamera.h"
#include "NiNode.h"
#include "NiPointer.h"
#include "NiStream.h"
#include "platform/d3d9/PngFile.h"

class NiDirectionalLight;
class NiDX9Renderer;
class NiPixelData;
class ImageFileConverter;

// A scene ready to draw.
struct PreparedScene {
    NiPointer<NiNode> m_spRoot;
    NiPointer<NiCamera> m_spCamera;
    bool m_bAddedCamera = false;
    bool m_bAddedLight = false;
};

// The file's top-level scene objects under one root (the single top node
// itself when there is one), its first camera or one that frames the
// scene's bound with the given aspect, and a white directional light
// when the file holds no light. Controllers start and the scene is
// updated at time 0 with its property and effect state refreshed. False
// when the file holds no scene object.
bool PrepareScene(NiStream& stream, float aspect, PreparedScene& scene, std::string& error);
// The same for scene objects made in code.
bool PrepareSceneObjects(const std::vector<NiAVObject*>& tops, float aspect, PreparedScene& scene, std::string& error);

// A white directional light from over the viewer's left shoulder, with a
// quarter of white as ambient; the camera's world frame must be current.
NiDirectionalLight* MakeDefaultLight(const NiCamera& camera);

// RGBA pixels of an uncompressed masked 16- or 32-bit image; formats
// without alpha give 255. False for anything else.
bool PixelDataToRgba(const NiPixelData& pixels, platform::d3d9::RgbaImage& image);

// The renderer on the OpenGL back end, off screen through EGL with no
// display. One at a time per process; the engine modules must have started.
class OffscreenSceneRenderer {
public:
    OffscreenSceneRenderer();
    ~OffscreenSceneRenderer();
    OffscreenSceneRenderer(const OffscreenSceneRenderer&) = delete;
    OffscreenSceneRenderer& operator=(const OffscreenSceneRenderer&) = delete;

    // A back buffer of the given size; false with the reason when OpenGL
    // cannot start off screen or the renderer cannot be made.
    bool Start(uint32_t width, uint32_t height, std::string& error);
    NiDX9Renderer* GetRenderer() const;

    // One frame: the clear to the background, the scene culled and drawn
    // through the camera (sorted by the renderer's alpha sorter), the
    // frame shown, and the back buffer read back.
    bool Draw(NiAVObject* scene, NiCamera* camera, platform::d3d9::RgbaImage& image, std::string& error);
    // Drops what the renderer holds for a scene that is about to go (its
    // buffers, materials and lights), for a scene that may outlive it.
    void ReleaseScene(NiAVObject* scene);

private:
    void Stop();

    NiPointer<NiObject> m_spRenderer;
    NiPointer<ImageFileConverter> m_spPreviousConverter;
    void* m_hMain = nullptr;
    void* m_hChild = nullptr;
    bool m_bStarted = false;
};
