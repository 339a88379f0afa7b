#include "gbuiBatch.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>
#include <utility>
#include <vector>

#include "gbuiBasicControl.h"
#include "gbuiString2D.h"

namespace {
struct gbuiBatchState {
    int depth = 0;
    bool building = false;
    std::vector<NiPointer<gbuiString2D>> texts;
    // May list a node more than once; made unique at the close.
    std::vector<NiPointer<NiNode>> nodes;
    std::vector<gbuiBasicControl*> tops;
};

gbuiBatchState& gbuiBatchCurrent()
{
    thread_local gbuiBatchState state;
    return state;
}

// The bounds of the nodes and of all their ancestors, each once, deeper
// nodes first, so that every node merges its children's final bounds.
// Refreshing each listed node up to the root would merge a list's n rows
// once per row.
void gbuiRefreshBoundsOnce(const std::vector<NiPointer<NiNode>>& nodes)
{
    std::vector<std::pair<uint32_t, NiNode*>> byDepth;
    std::unordered_set<NiNode*> seen;
    for (const NiPointer<NiNode>& start : nodes) {
        for (NiNode* node = start.Get(); node && seen.insert(node).second; node = node->GetParent())
            byDepth.emplace_back(0u, node);
    }
    for (auto& [depth, node] : byDepth) {
        for (const NiNode* up = node->GetParent(); up; up = up->GetParent())
            ++depth;
    }
    std::stable_sort(byDepth.begin(), byDepth.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [depth, node] : byDepth)
        node->UpdateWorldBound();
}
}  // namespace

gbuiBatch::gbuiBatch() { ++gbuiBatchCurrent().depth; }

gbuiBatch::~gbuiBatch()
{
    gbuiBatchState& state = gbuiBatchCurrent();
    if (state.depth > 1) {
        --state.depth;
        return;
    }
    // The texts first, still batched, so their bounds join the others; a
    // text only the batch holds belonged to a deleted control. The list
    // keeps its room for the next batch.
    state.building = true;
    for (const NiPointer<gbuiString2D>& text : state.texts) {
        text->m_geometryDeferred = false;
        if (text->GetRefCount() > 1)
            text->UpdateGeometry();
    }
    state.building = false;
    state.texts.clear();
    --state.depth;
    // Rebuilding a tab order can show nothing new, but take the lists first
    // so that anything the close triggers runs unbatched.
    std::vector<NiPointer<NiNode>> nodes;
    nodes.swap(state.nodes);
    std::vector<gbuiBasicControl*> tops = std::move(state.tops);
    state.tops.clear();
    gbuiRefreshBoundsOnce(nodes);
    for (gbuiBasicControl* top : tops)
        top->RebuildTopmostTabOrder();
    // The list keeps its room for the next batch.
    nodes.clear();
    if (state.nodes.empty())
        state.nodes.swap(nodes);
}

bool gbuiBatch::IsOpen() { return gbuiBatchCurrent().depth > 0; }

void gbuiBatch::RefreshBoundUpward(NiNode* node)
{
    if (!node)
        return;
    gbuiBatchState& state = gbuiBatchCurrent();
    if (state.depth == 0) {
        node->RefreshBoundUpward();
        return;
    }
    // A list filled under one parent names it over and over.
    if (state.nodes.empty() || state.nodes.back() != node)
        state.nodes.emplace_back(node);
}

void gbuiBatch::UpdateAtTime(NiAVObject* object)
{
    if (!object)
        return;
    if (!IsOpen()) {
        object->UpdateAtTime(0.0f, false);
        return;
    }
    object->UpdateDownward(0.0f, false);
    RefreshBoundUpward(object->GetParent());
}

void gbuiBatch::RebuildTopmostTabOrder(gbuiBasicControl* control)
{
    if (!control)
        return;
    gbuiBatchState& state = gbuiBatchCurrent();
    if (state.depth == 0) {
        control->RebuildTopmostTabOrder();
        return;
    }
    gbuiBasicControl* top = control->GetTopmostParent();
    if (top && std::find(state.tops.begin(), state.tops.end(), top) == state.tops.end())
        state.tops.push_back(top);
}

bool gbuiBatch::DeferGeometry(gbuiString2D* text)
{
    gbuiBatchState& state = gbuiBatchCurrent();
    if (state.depth == 0 || state.building || !text)
        return false;
    if (!text->m_geometryDeferred) {
        text->m_geometryDeferred = true;
        state.texts.emplace_back(text);
    }
    return true;
}

void gbuiBatch::Forget(gbuiBasicControl* control)
{
    gbuiBatchState& state = gbuiBatchCurrent();
    if (state.depth == 0)
        return;
    for (gbuiBasicControl* top : state.tops)
        top->m_tabOrder.Remove(control);
    state.tops.erase(std::remove(state.tops.begin(), state.tops.end(), control), state.tops.end());
}
