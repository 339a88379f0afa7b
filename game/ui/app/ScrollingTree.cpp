/*
 * Builds a scrolling tree from a look, setting up the inner tree's items first, then the scroll
 * parts and range, and only then joining it to its parent, the event queue and the layout.
 */
#include "ScrollingTree.h"

#include "TextFit.h"
#include "gbuiBasicControl.h"
#include "gbuiGUIPartition.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStyles.h"

gbuiScrollableTreeControl* MakeScrollingTree(gbuiGUIPartition& layout, gbuiBasicControl* parent, int32_t id,
                                             float x, float y, float w, float h, const ScrollingTreeLook& look)
{
    auto* tree = new gbuiScrollableTreeControl(id, look.tree, x, y, w, h, nullptr, nullptr);
    if (gbuiSimpleTreeControl* inner = tree->GetInternalTree()) {
        inner->SetStyleOfTreeItems(look.items);
        inner->SetTreeFlag(false);
        inner->SetWidthOfTreeItems(look.itemWidth);
        inner->SetHeightOfTreeItems(look.itemHeight);
        // Just the glyph of the open style is used; without that style the buttons get a null one.
        inner->SetOpenButtonStyle(look.open ? look.open->m_foregroundGlyphStyle : nullptr);
        inner->SetIndent(look.indent);
        // An item's name ends at a word where the tree shows no more of it.
        inner->m_afterLayout = FitTreeItems;
    }
    tree->SetVerticalScroller(look.scroller, look.tree, look.thumb);
    tree->SetUpButton(look.upButton, look.up);
    tree->SetDownButton(look.downButton, look.down);
    tree->SetScrollStep(0.01f);
    tree->UpdateScrollRange();
    if (parent)
        tree->SetParent(parent);
    tree->Show(false);
    tree->EnableEvent(25);
    tree->EnableEvent(4);
    // The sink is this layout's own queue, so the tree's events are handled with the layout's
    // others.
    tree->SetEventSink(&layout.GetEventQueue());
    layout.AddControl(tree);
    return tree;
}
