// The root of the tiles a tile set holds.
#pragma once

#include <ostream>

#include "ZQSerialize.h"

class CTileSet;

// Version ladder: 1 the version alone.
class CTileBase : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CTileBase)
public:
    CTileBase() = default;
    ~CTileBase() override = default;

    // A tile's own description; the base and the tile data write nothing.
    virtual void Dump(std::ostream& out);

    // The set that read the tile; not saved, not owning.
    CTileSet* m_pOwner = nullptr;
};
