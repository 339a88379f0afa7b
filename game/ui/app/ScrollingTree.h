// The in-game screens' scrolling trees (the tactic and target selectors',
// the estimate's demographics trees): their items and scroll parts are set
// up, and the tree joins its pane's layout, in one way.
#pragma once

#include <cstdint>

#include "ScreenRect.h"

class BasicControlStyle;
class gbuiBasicControl;
class gbuiGUIPartition;
class gbuiScrollableTreeControl;

struct ScrollingTreeLook {
    BasicControlStyle* tree = nullptr;   // the tree's and its scroll track's style
    BasicControlStyle* items = nullptr;  // every entry's style
    BasicControlStyle* open = nullptr;   // its foreground glyph draws the open buttons
    float itemWidth = 0.0f;
    float itemHeight = 0.0f;
    float indent = 0.0f;
    BasicControlStyle* thumb = nullptr;
    BasicControlStyle* up = nullptr;
    BasicControlStyle* down = nullptr;
    // In the tree's own frame.
    ScreenRect scroller;
    ScreenRect upButton;
    ScreenRect downButton;
};

// A tree at (x, y), w by h, of the look, scrolling by 0.01; under `parent`
// when not null, shown, raising selection (25) and double-click (4) events
// into the layout's queue, and owned by the layout. Missing styles leave
// those parts plain or absent, as the toolkit does.
gbuiScrollableTreeControl* MakeScrollingTree(gbuiGUIPartition& layout, gbuiBasicControl* parent, int32_t id,
                                             float x, float y, float w, float h, const ScrollingTreeLook& look);
