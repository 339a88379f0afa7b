// Drawing national maps into pixels off screen: the renderer on the OpenGL
// back end, a screen-space camera and the UI toolkit's root node, with the
// map's root node hung under it for each frame. maprender and the tests
// draw through it.
#pragma once

#include <cstdint>
#include <string>

#include "NiPointer.h"
#include "NiScreenSpaceCamera.h"
#include "SceneRender.h"

class CVectorMap;

class MapSceneDrawer {
public:
    MapSceneDrawer() = default;
    // Releases the toolkit library: every map drawn must be gone first.
    ~MapSceneDrawer();
    MapSceneDrawer(const MapSceneDrawer&) = delete;
    MapSceneDrawer& operator=(const MapSceneDrawer&) = delete;

    // A screen of the given size; false with the reason when OpenGL cannot
    // start off screen.
    bool Start(uint32_t width, uint32_t height, std::string& error);
    // One frame of the map's scene over black; the map's root node is
    // taken out of the screen again afterwards.
    bool Draw(CVectorMap& map, platform::d3d9::RgbaImage& image, std::string& error);

private:
    OffscreenSceneRenderer m_offscreen;
    NiPointer<NiScreenSpaceCamera> m_spCamera;
    NiPointer<NiAVObject> m_spScene;
};
