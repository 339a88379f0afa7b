// Scene objects for the collision data and box-tree tests: the main and
// collision modules for a scope, triangle shapes and strips built from
// point lists, and grids of triangles.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "NiCollisionData.h"
#include "NiCollisionModule.h"
#include "NiModules.h"
#include "NiPoint3.h"
#include "NiTriShape.h"
#include "SceneBytes.h"

// Holds the main and collision modules open for a scope and builds small meshes for the tests to
// collide with. The collision module starts after the main one and is shut down before it, so
// scene objects must be released before this object goes. The builders copy point and index lists
// into new arrays, hand those to the geometry data and return raw pointers for the caller to hold.
class ScopedCollisionScene {
public:
    ScopedCollisionScene()
    {
        NiMainModuleStartup();
        NiCollisionModuleStartup();
    }
    ~ScopedCollisionScene()
    {
        NiCollisionModuleShutdown();
        NiMainModuleShutdown();
    }
    // A copy would shut both modules down a second time.
    ScopedCollisionScene(const ScopedCollisionScene&) = delete;
    ScopedCollisionScene& operator=(const ScopedCollisionScene&) = delete;
};

// Expects three indices a triangle and counts that fit in 16 bits.
inline NiTriShapeData* MakeShapeData(const std::vector<NiPoint3>& points, const std::vector<uint16_t>& indices)
{
    NiPoint3* positions = new NiPoint3[points.size()];
    for (size_t i = 0; i < points.size(); ++i)
        positions[i] = points[i];
    uint16_t* list = new uint16_t[indices.size()];
    for (size_t i = 0; i < indices.size(); ++i)
        list[i] = indices[i];
    return new NiTriShapeData(static_cast<uint16_t>(points.size()), positions, nullptr, nullptr, nullptr, 0, 0,
                              static_cast<uint16_t>(indices.size() / 3), list);
}

inline NiTriShape* MakeShape(const std::vector<NiPoint3>& points, const std::vector<uint16_t>& indices)
{
    return new NiTriShape(MakeShapeData(points, indices));
}

// One strip over the points.
inline NiTriStrips* MakeStrip(const std::vector<NiPoint3>& points, const std::vector<uint16_t>& strip)
{
    NiPoint3* positions = new NiPoint3[points.size()];
    for (size_t i = 0; i < points.size(); ++i)
        positions[i] = points[i];
    uint16_t* lengths = new uint16_t[1]{static_cast<uint16_t>(strip.size())};
    uint16_t* list = new uint16_t[strip.size()];
    for (size_t i = 0; i < strip.size(); ++i)
        list[i] = strip[i];
    // A strip of n indices makes n - 2 triangles, so 5 indices give 3; at least three are needed.
    return new NiTriStrips(new NiTriStripsData(static_cast<uint16_t>(points.size()), positions, nullptr, nullptr,
                                               nullptr, 0, 0, static_cast<uint16_t>(strip.size() - 2), 1, lengths,
                                               list));
}

// A flat grid in z = height of columns × rows unit squares from (x0, y0),
// two triangles a square.
struct TriangleGrid {
    std::vector<NiPoint3> m_kPoints;
    std::vector<uint16_t> m_kIndices;

    // The step is the side of a square, so the grid is columns * step wide.
    TriangleGrid(uint32_t columns, uint32_t rows, float x0, float y0, float height, float step = 1.0f)
    {
        // Both loops include the last value, as a row of n squares has n + 1 points.
        for (uint32_t r = 0; r <= rows; ++r)
            for (uint32_t c = 0; c <= columns; ++c)
                m_kPoints.emplace_back(x0 + step * static_cast<float>(c), y0 + step * static_cast<float>(r), height);
        for (uint32_t r = 0; r < rows; ++r) {
            for (uint32_t c = 0; c < columns; ++c) {
                // With 2 columns, the square at r = 1, c = 0 has a = 3, b = 4, d = 6 and e = 7,
                // giving the triangles 3 4 7 and 3 7 6. With a positive step both run
                // counter-clockwise seen from above.
                const uint16_t a = static_cast<uint16_t>(r * (columns + 1) + c);
                const uint16_t b = static_cast<uint16_t>(a + 1);
                const uint16_t d = static_cast<uint16_t>(a + columns + 1);
                const uint16_t e = static_cast<uint16_t>(d + 1);
                m_kIndices.insert(m_kIndices.end(), {a, b, e, a, e, d});
            }
        }
    }
    uint16_t TriangleCount() const { return static_cast<uint16_t>(m_kIndices.size() / 3); }
};
