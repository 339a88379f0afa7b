/*
 * Places a selector's frame and fills in the look of its scrolling tree. Styles are looked up by
 * id in the layout passed in, so that layout must already hold them, and sizes are fractions
 * rather than pixels.
 */
#include "SelectorTree.h"

#include "ScreenRect.h"
#include "ScrollingTree.h"
#include "gbuiBasicControl.h"
#include "gbuiGUIPartition.h"

namespace {

constexpr int32_t kSelectorTreeStyle = 28;
constexpr int32_t kSelectorOpenStyle = 60;
constexpr int32_t kSelectorBarStyle = 20;
constexpr int32_t kSelectorUpStyle = 18;
constexpr int32_t kSelectorDownStyle = 22;

}  // namespace

bool PlaceSelectorFrame(gbuiGUIPartition& layout, gbuiBasicControl* frame)
{
    gbuiBasicControl* root = layout.GetRootControl();
    if (!root || !frame)
        return false;
    frame->SetParent(root);
    // Half of the width left over goes on each side: a frame 0.3 wide starts at 0.35. The frame's
    // width must therefore be final before this call.
    frame->SetPosition((1.0f - frame->m_w) * 0.5f, 0.0383333f, false);
    root->Show(false);
    return true;
}

gbuiScrollableTreeControl* MakeSelectorTree(gbuiGUIPartition& layout, gbuiBasicControl* frame, int32_t treeId,
                                            int32_t itemStyleId, float indent)
{
    ScrollingTreeLook look;
    look.tree = layout.FindStyleById(kSelectorTreeStyle);
    look.items = layout.FindStyleById(itemStyleId);
    look.open = layout.FindStyleById(kSelectorOpenStyle);
    look.itemWidth = 0.2625f;
    look.itemHeight = 0.033333f;
    look.indent = indent;
    look.thumb = layout.FindStyleById(kSelectorBarStyle);
    look.up = layout.FindStyleById(kSelectorUpStyle);
    look.down = layout.FindStyleById(kSelectorDownStyle);
    // The three parts stack in one strip: up button 0.0 to 0.02, bar 0.025 to 0.575, down button
    // 0.58 to 0.6. The strip ends at the 0.6 also passed to MakeScrollingTree, so change them
    // together.
    look.scroller = ScreenRect(0.315f, 0.32875f, 0.025f, 0.575f);
    look.upButton = ScreenRect(0.315f, 0.32875f, 0.0f, 0.02f);
    look.downButton = ScreenRect(0.315f, 0.32875f, 0.58f, 0.6f);
    return MakeScrollingTree(layout, frame, treeId, 0.01875f, 0.116667f, 0.3125f, 0.6f, look);
}
