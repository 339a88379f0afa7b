// The tree pages' two state icons as pixel tables: 161 "has values" (a
// filled green disc) and 162 "no values" (a hollow grey circle), on white.
#include "editor/resources/TreeIcons.h"

#include "platform/mfc/MfcResources.h"

namespace {

// '.' white, 'g' green, 'd' dark green edge, 'o' grey ring.
const char* const kHasValues[16] = {
    "................",
    ".....dddddd.....",
    "...ddggggggdd...",
    "..dggggggggggd..",
    "..dggggggggggd..",
    ".dggggggggggggd.",
    ".dggggggggggggd.",
    ".dggggggggggggd.",
    ".dggggggggggggd.",
    ".dggggggggggggd.",
    ".dggggggggggggd.",
    "..dggggggggggd..",
    "..dggggggggggd..",
    "...ddggggggdd...",
    ".....dddddd.....",
    "................",
};
const char* const kNoValues[16] = {
    "................",
    ".....oooooo.....",
    "...oo......oo...",
    "..o..........o..",
    "..o..........o..",
    ".o............o.",
    ".o............o.",
    ".o............o.",
    ".o............o.",
    ".o............o.",
    ".o............o.",
    "..o..........o..",
    "..o..........o..",
    "...oo......oo...",
    ".....oooooo.....",
    "................",
};

uint32_t TreeIconColour(char c)
{
    switch (c) {
    case 'g': return kTreeIconGreen;
    case 'd': return 0x006A1E;
    case 'o': return kTreeIconGrey;
    default: return kTreeIconBackground;
    }
}

mfc::Pixels TreeIconPixels(const char* const rows[16])
{
    mfc::Pixels p;
    p.width = p.height = 16;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            p.rgb.push_back(TreeIconColour(rows[y][x]));
    return p;
}

const mfc::Registration treeIconRegistration([] {
    mfc::RegisterBitmap(IDB_HAS_VALUES, TreeIconPixels(kHasValues));
    mfc::RegisterBitmap(IDB_NO_VALUES, TreeIconPixels(kNoValues));
});

}  // namespace
