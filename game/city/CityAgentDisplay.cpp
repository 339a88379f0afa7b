// The agent's debug display: its path as a line strip, a marker box at the
// target and a line from the agent to the target, shown in the city scene.
#include "CityAgent.h"
#include "CityDebugShapes.h"
#include "NiLines.h"
#include "NiNode.h"
#include "platform/crt/CrtRand.h"

namespace {

constexpr float kAgentLineHeight = 0.5f;

// One channel of the path colour: 0.5 + (rand() % 512) / 1024.
float DrawPathChannel()
{
    // The remainder runs from 0 to 511, so a channel runs from 0.5 to just under 1.0 (511 gives
    // about 0.999). Each path built takes three draws from the generator.
    const int draw = crt::rand();
    return 0.5f + static_cast<float>(draw % 512) / 1024.0f;
}

void DetachDisplayNode(ICitySceneHost* scene, NiPointer<NiNode>& node, CityObjectHandle& handle)
{
    // Without a scene the detach is skipped, but the handle and node are still cleared below, so a
    // second call finds nothing left to do.
    if (scene && handle != kNoCityObject)
        scene->DetachSceneNode(handle);
    handle = kNoCityObject;
    node = nullptr;
}

void AttachDisplayNode(ICitySceneHost* scene, NiPointer<NiNode> built, NiPointer<NiNode>& node,
                       CityObjectHandle& handle)
{
    // A null node leaves both outputs as they were, so the caller must have cleared them first.
    if (!built)
        return;
    node = built;
    handle = scene->AttachSceneNode(node, 0);
}

}  // namespace

NiPointer<NiNode> CCityAgent::BuildPathLine() const
{
    SparseGraphVLTR* graph = GetNavGraph();
    // The point count is held in 16 bits: 65536 points would wrap to 0, leaving empty arrays for
    // the end-point writes below.
    if (path.empty() || !graph || path.size() > 0xFFFF)
        return nullptr;
    const float r = DrawPathChannel();
    const float g = DrawPathChannel();
    const float b = DrawPathChannel();
    const auto count = static_cast<uint16_t>(path.size());
    auto* points = new NiPoint3[count];
    auto* colours = new NiColorA[count];
    auto* connect = new uint8_t[count];
    for (uint16_t i = 0; i < count; ++i) {
        const GraphPoint p = graph->GetPosition(path[i]);
        points[i] = NiPoint3(p.x, p.y, kAgentLineHeight);
        colours[i] = NiColorA(r, g, b, 1.0f);
        // Each flag joins a point to the next one, so three points get 1, 1, 0 and the strip stays
        // open.
        connect[i] = i + 1 < count ? 1 : 0;
    }
    // The start is green and the end red. A path of one point ends up red, because the second
    // write lands on the same element.
    colours[0] = NiColorA(0.0f, 1.0f, 0.0f, 1.0f);
    colours[count - 1] = NiColorA(1.0f, 0.0f, 0.0f, 1.0f);
    return MakeDebugLineNode(new NiLines(count, points, colours, nullptr, 0, 0, connect), false);
}

NiPointer<NiNode> CCityAgent::BuildTargetMarker(float x, float y) const
{
    return MakeDebugBoxNode(x - 0.25f, y - 0.25f, 0.0f, x + 0.25f, y + 0.25f, 0.5f, NiColorA(1.0f, 1.0f, 1.0f, 0.5f));
}

NiPointer<NiNode> CCityAgent::BuildTargetLine() const
{
    const NiPoint3 at = GetWorldPosition();
    const NiPoint3 to = GetTarget();
    auto* points = new NiPoint3[2]{{at.x, at.y, at.z + kAgentLineHeight}, {to.x, to.y, to.z + kAgentLineHeight}};
    auto* colours = new NiColorA[2]{{1.0f, 1.0f, 1.0f, 0.5f}, {1.0f, 1.0f, 1.0f, 0.5f}};
    NiPointer<NiNode> line = MakeDebugLineNode(new NiLines(2, points, colours, nullptr, 0, 0, new uint8_t[2]{1, 0}), true);
    NiPointer<NiNode> marker = BuildTargetMarker(to.x, to.y);
    // As a child of the line, this marker comes and goes with it under one handle, apart from the
    // marker that ShowPathDisplay attaches itself.
    line->AddChildNode(marker);
    line->UpdateAtTime(0.0f, false);
    return line;
}

void CCityAgent::ShowPathDisplay()
{
    ICitySceneHost* scene = GetSceneHost();
    if (!scene)
        return;
    // Attaching overwrites the stored handles, so the old nodes must leave the scene first or they
    // could no longer be detached.
    HidePathDisplay();
    const NiPoint3 to = GetTarget();
    AttachDisplayNode(scene, BuildPathLine(), pathLineNode, pathLineHandle);
    AttachDisplayNode(scene, BuildTargetMarker(to.x, to.y), markerNode, markerHandle);
    AttachDisplayNode(scene, BuildTargetLine(), targetLineNode, targetLineHandle);
}

void CCityAgent::HidePathDisplay()
{
    ICitySceneHost* scene = GetSceneHost();
    DetachDisplayNode(scene, pathLineNode, pathLineHandle);
    DetachDisplayNode(scene, markerNode, markerHandle);
    DetachDisplayNode(scene, targetLineNode, targetLineHandle);
}

void CCityAgent::SetShowPath(bool on)
{
    // The display is built only when the flag changes; setting true again does not redraw a path
    // or target that has moved on.
    if (on == showPath)
        return;
    showPath = on;
    if (on)
        ShowPathDisplay();
    else
        HidePathDisplay();
}
