// Screen elements: one 2D polygon of screen geometry data with its own
// arrays, and the process-wide pool they are taken from, so rebuilding an
// overlay every frame allocates nothing once the pool has grown.
#pragma once
#include <cstdint>
#include <vector>
#include "NiGeometryData.h"
#include "NiPoint3.h"
// A position on the screen: pixels, or fractions of the screen.
struct ScreenPoint {
    float x = 0.0f;
    float y = 0.0f;
};
class ScreenElement {
public:
    ScreenElement() = default;
    // Frees the three arrays.
    virtual ~ScreenElement();
    ScreenElement(const ScreenElement&) = delete;
    ScreenElement& operator=(const ScreenElement&) = delete;
    // The element owns every array handed to it (new[] blocks). A count
    // that differs frees all three held arrays first; then each held array
    // other than the one passed is freed and replaced. Texture coordinates
    // hold `sets` sets of `count` pairs, set after set.
    void Reset(uint16_t count, ScreenPoint* positions, NiColorA* colors, NiTexCoord* textures, uint16_t sets);
    // Corners (x, y), (x, y + height), (x + width, y + height), (x + width, y);
    // the position array is reused when the element already has four.
    void SetRectangle(float x, float y, float width, float height, NiColorA* colors, NiTexCoord* textures,
                      uint16_t sets);
    uint16_t GetVertexCount() const { return m_usVertices; }
    uint16_t GetTextureSets() const { return m_usTextureSets; }
    ScreenPoint* GetPositions() const { return m_pkPositions; }
    NiColorA* GetColors() const { return m_pkColors; }
    NiTexCoord* GetTextures() const { return m_pkTextures; }
private:
    uint16_t m_usVertices = 0;
    uint16_t m_usTextureSets = 0;
    ScreenPoint* m_pkPositions = nullptr;
    NiColorA* m_pkColors = nullptr;
    NiTexCoord* m_pkTextures = nullptr;
};
// One pool per process, made by the main module's start-up and destroyed by
// its shutdown (with every element still in it: nothing may hold one by
// then). Used on the scene thread only; nothing is locked.
class ScreenElementPool {
public:
    static void Create();
    static void Destroy();
    // An element with count 0 and no arrays. Without a pool (outside the
    // module's life) one is made first.
    static ScreenElement* Take();
    // Frees the element's arrays and keeps it for the next Take.
    static void GiveBack(ScreenElement* element);
    // --- For tests and diagnostics: 0 and empty without a pool.
    static uint32_t FreeCount();
    // The blocks' sizes, newest first.
    static std::vector<uint32_t> BlockSizes();
};
