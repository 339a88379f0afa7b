// Textures the renderer draws into: a plain one and a six-faced one whose
// current face is the one drawn into. Their size and format wishes are
// fixed at creation; the renderer's data holds the surfaces.
#pragma once

#include <cstdint>

#include "NiTexture.h"
#include "PixelFormat.h"

class NiRenderer;

class NiRenderedTexture : public NiTexture {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }

    // Unreferenced (the caller holds it), or null when the renderer cannot
    // make its data.
    static NiRenderedTexture* Create(uint32_t width, uint32_t height, NiRenderer* renderer,
                                     const FormatPrefs& prefs = FormatPrefs{});

    uint32_t GetWidth() const override { return m_uiWidth; }
    uint32_t GetHeight() const override { return m_uiHeight; }

    // The engine's default render-target pixel format: the renderer sets it
    // from the colour formats its device renders into.
    static const PixelFormat& GetDefaultPixelFormat();
    static void SetDefaultPixelFormat(const PixelFormat& format);

protected:
    NiRenderedTexture(uint32_t width, uint32_t height) : m_uiWidth(width), m_uiHeight(height) {}

    uint32_t m_uiWidth;
    uint32_t m_uiHeight;
};

class NiRenderedCubeMap : public NiRenderedTexture {
public:
    static const NiTypeRecord ms_RTTI;
    const NiTypeRecord* GetTypeRecord() const override { return &ms_RTTI; }
    static constexpr uint32_t FACES = 6;

    static NiRenderedCubeMap* Create(uint32_t edge, NiRenderer* renderer, const FormatPrefs& prefs = FormatPrefs{});

    uint32_t GetCurrentFace() const { return m_uiCurrentFace; }
    // Ignored past the last face.
    void SetCurrentFace(uint32_t face)
    {
        if (face < FACES)
            m_uiCurrentFace = face;
    }

private:
    explicit NiRenderedCubeMap(uint32_t edge) : NiRenderedTexture(edge, edge) {}

    uint32_t m_uiCurrentFace = 0;
};
