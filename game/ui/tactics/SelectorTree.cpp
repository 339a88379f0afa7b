#include "SelectorTree.h"

#include "ScreenRect.h"
#include "gbuiBasicControl.h"
#include "gbuiGUIPartition.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStyles.h"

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
    frame->SetPosition((1.0f - frame->m_w) * 0.5f, 0.0383333f, false);
    root->Show(false);
    return true;
}

gbuiScrollableTreeControl* MakeSelectorTree(gbuiGUIPartition& layout, gbuiBasicControl* frame, int32_t treeId,
                                            int32_t itemStyleId, float indent)
{
    BasicControlStyle* treeStyle = layout.FindStyleById(kSelectorTreeStyle);
    BasicControlStyle* openStyle = layout.FindStyleById(kSelectorOpenStyle);
    auto* tree = new gbuiScrollableTreeControl(treeId, treeStyle, 0.01875f, 0.116667f, 0.3125f, 0.6f, nullptr, nullptr);
    if (gbuiSimpleTreeControl* inner = tree->GetInternalTree()) {
        inner->SetStyleOfTreeItems(layout.FindStyleById(itemStyleId));
        inner->SetTreeFlag(false);
        inner->SetWidthOfTreeItems(0.2625f);
        inner->SetHeightOfTreeItems(0.033333f);
        inner->SetOpenButtonStyle(openStyle ? openStyle->m_foregroundGlyphStyle : nullptr);
        inner->SetIndent(indent);
    }
    tree->SetVerticalScroller(ScreenRect(0.315f, 0.32875f, 0.025f, 0.575f), treeStyle,
                              layout.FindStyleById(kSelectorBarStyle));
    tree->SetUpButton(ScreenRect(0.315f, 0.32875f, 0.0f, 0.02f), layout.FindStyleById(kSelectorUpStyle));
    tree->SetDownButton(ScreenRect(0.315f, 0.32875f, 0.58f, 0.6f), layout.FindStyleById(kSelectorDownStyle));
    tree->SetScrollStep(0.01f);
    tree->UpdateScrollRange();
    if (frame)
        tree->SetParent(frame);
    tree->Show(false);
    tree->EnableEvent(25);
    tree->EnableEvent(4);
    tree->SetEventSink(&layout.GetEventQueue());
    layout.AddControl(tree);
    return tree;
}
