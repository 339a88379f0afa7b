// A batch of tree changes: while one is open, adding, removing, showing and
// hiding controls leave the bound refresh up to the root and the tab-order
// rebuild of the tree to the batch's close, once per node and per tree.
// Texts set or clipped meanwhile build their geometry once at the close,
// with their last text and clip, and not at all if deleted by then.
// Filling a list of n rows otherwise walks every sibling n times. Batches
// nest; the outermost close does the work. Nothing in between reads the
// deferred bounds; a deleted control leaves the pending tab orders at once.
#pragma once

#include <vector>

#include "NiNode.h"

class gbuiBasicControl;
class gbuiString2D;

class gbuiBatch {
public:
    gbuiBatch();
    ~gbuiBatch();
    gbuiBatch(const gbuiBatch&) = delete;
    gbuiBatch& operator=(const gbuiBatch&) = delete;

    static bool IsOpen();
    // The node's bound and its ancestors', now or at the close.
    static void RefreshBoundUpward(NiNode* node);
    // The object's own update and its parent's bounds (UpdateAtTime).
    static void UpdateAtTime(NiAVObject* object);
    // The tab order of the control's tree, now or at the close.
    static void RebuildTopmostTabOrder(gbuiBasicControl* control);
    // A control being deleted: out of every pending tab order and list.
    static void Forget(gbuiBasicControl* control);
    // A text whose geometry is due: true when a batch takes it (built at
    // the close), false when it must be built now.
    static bool DeferGeometry(gbuiString2D* text);
};

// Deletes the controls last first inside one batch (the last child leaves
// the top slot of its parent's node, which keeps no hole behind) and
// empties the list.
template <class Control>
void gbuiDeleteControls(std::vector<Control*>& controls)
{
    gbuiBatch batch;
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        delete *it;
    controls.clear();
}
