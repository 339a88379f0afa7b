// A saved list of tiles with files and streams of its own.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "CTileBase.h"
#include "ZQSerialize.h"

class ZQFileStream;

// Version ladder: 1 the count and the item records.
class CTileSet : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(CTileSet)
public:
    CTileSet() = default;
    ~CTileSet() override;
    CTileSet(const CTileSet&) = delete;
    CTileSet& operator=(const CTileSet&) = delete;

    // False when the file cannot be opened or its content is refused; a
    // refused read leaves the set empty.
    virtual bool LoadFile(const std::string& path);
    virtual bool Load(ZQFileStream& stream);
    // Written through a temporary file; false when any write failed (the
    // old file is kept).
    virtual bool SaveFile(const std::string& path);
    virtual bool Save(ZQFileStream& stream);
    // "[i] ", the item's own description and a line break per item, then
    // one more line break.
    virtual void Dump(std::ostream& out);

    // Deletes every item.
    void Clear();

    std::vector<CTileBase*> m_kItems;  // owned
};
