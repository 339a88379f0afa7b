#pragma once
#include <cstdint>
class SE1B_DemographicsPage {
public:
    struct GlyphOffset { float x; float y; };
    static GlyphOffset GetLevelGlyphOffset(int32_t level) { return {153.0f, 16.0f * (level < 0 ? 0 : level)}; }
};
