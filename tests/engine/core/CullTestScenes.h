// Small scenes for the culling, accumulator and camera tests: meshes with a
// bound of a chosen centre and radius, blended and textured meshes, and a
// camera looking along +X that draws with the recording renderer.
#pragma once

#include <string>
#include <vector>

#include "FakeRenderer.h"
#include "NiCamera.h"
#include "NiNode.h"
#include "NiRenderProperties.h"
#include "NiSourceTexture.h"
#include "NiTexturingProperty.h"
#include "NiTriShape.h"

// A shape whose model bound is centred on its origin with the radius, at
// the position: two points on the X axis, one triangle-less shape.
inline NiPointer<NiTriShape> MeshAt(const NiPoint3& position, float radius)
{
    NiPoint3* points = new NiPoint3[2]{{-radius, 0.0f, 0.0f}, {radius, 0.0f, 0.0f}};
    NiPointer<NiTriShape> shape =
        new NiTriShape(new NiTriShapeData(2, points, nullptr, nullptr, nullptr, 0, 0, 0, nullptr));
    shape->SetTranslate(position);
    return shape;
}

inline void MakeBlended(NiAVObject* object, bool noSorter = false)
{
    NiAlphaProperty* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    alpha->SetNoSorter(noSorter);
    object->AttachProperty(alpha);
}

inline void GiveBaseTexture(NiAVObject* object, NiTexture* texture)
{
    NiTexturingProperty* texturing = new NiTexturingProperty;
    if (texture)
        texturing->SetBaseMap(new NiTexturingProperty::Map(texture));
    object->AttachProperty(texturing);
}

// Updates the tree and pushes its property state down.
inline void Refresh(NiAVObject* root)
{
    root->UpdateAtTime(0.0f, false);
    root->RefreshPropertyState();
}

// A camera at the origin looking along +X with a wide perspective frustum
// (far 100), drawing with the renderer.
inline NiPointer<NiCamera> WideCamera(NiRenderer* renderer)
{
    NiPointer<NiCamera> camera = new NiCamera;
    camera->SetViewFrustum(NiFrustum(-2.0f, 2.0f, 2.0f, -2.0f, 1.0f, 100.0f, false));
    camera->SetRenderer(renderer);
    return camera;
}

// The objects the renderer drew as shapes, by the names given them.
inline std::vector<std::string> DrawnShapes(const fakes::RecordingRenderer& renderer,
                                            const std::vector<std::pair<std::string, NiObject*>>& names)
{
    std::vector<std::string> drawn;
    for (const std::string& call : renderer.CallsNamed("RenderShape")) {
        std::string name = call;
        for (const auto& [label, object] : names) {
            if (call == "RenderShape(" + fakes::RecordingRenderer::Ptr(object) + ")")
                name = label;
        }
        drawn.push_back(name);
    }
    return drawn;
}
