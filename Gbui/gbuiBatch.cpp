#include "gbuiBatch.h"

#include <algorithm>

#include "gbuiBasicControl.h"

namespace {
struct gbuiBatchState {
    int depth = 0;
    std::vector<NiPointer<NiNode>> nodes;
    std::vector<gbuiBasicControl*> tops;
};

gbuiBatchState& gbuiBatchCurrent()
{
    thread_local gbuiBatchState state;
    return state;
}
}  // namespace

gbuiBatch::gbuiBatch() { ++gbuiBatchCurrent().depth; }

gbuiBatch::~gbuiBatch()
{
    gbuiBatchState& state = gbuiBatchCurrent();
    if (--state.depth > 0)
        return;
    // Rebuilding a tab order can show nothing new, but take the lists first
    // so that anything the close triggers runs unbatched.
    std::vector<NiPointer<NiNode>> nodes = std::move(state.nodes);
    std::vector<gbuiBasicControl*> tops = std::move(state.tops);
    state.nodes.clear();
    state.tops.clear();
    for (const NiPointer<NiNode>& node : nodes)
        node->RefreshBoundUpward();
    for (gbuiBasicControl* top : tops)
        top->RebuildTopmostTabOrder();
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
    if (std::find(state.nodes.begin(), state.nodes.end(), node) == state.nodes.end())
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

void gbuiBatch::Forget(gbuiBasicControl* control)
{
    gbuiBatchState& state = gbuiBatchCurrent();
    if (state.depth == 0)
        return;
    for (gbuiBasicControl* top : state.tops)
        top->m_tabOrder.Remove(control);
    state.tops.erase(std::remove(state.tops.begin(), state.tops.end(), control), state.tops.end());
}
