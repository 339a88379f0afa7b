// What the tactic and target selectors share: their frame centred at the top
// of the screen, and the scrolling tree of the same size and scroll parts
// inside it.
#pragma once

#include <cstdint>

class gbuiBasicControl;
class gbuiGUIPartition;
class gbuiScrollableTreeControl;

// Puts the frame under the layout's root, centred across at the selectors'
// height, and shows the root; false when the frame or the root is missing
// (nothing is moved then).
bool PlaceSelectorFrame(gbuiGUIPartition& layout, gbuiBasicControl* frame);

// The selectors' tree under `frame` (when not null), shown, raising 25 and 4
// into the layout's queue and added to the layout (which owns it): items of
// the style `itemStyleId` indented by `indent`, the open buttons of style
// 60, scroll bar, up and down buttons of styles 20, 18 and 22, all found in
// the layout.
gbuiScrollableTreeControl* MakeSelectorTree(gbuiGUIPartition& layout, gbuiBasicControl* frame, int32_t treeId,
                                            int32_t itemStyleId, float indent);
