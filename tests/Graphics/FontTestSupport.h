// Shared steps of the font tests: fonts from bytes, files in the scratch
// folder, and which cell a placed glyph shows.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BinaryStream.h"
#include "EngineFiles.h"
#include "EngineTestFiles.h"
#include "FakeRenderer.h"
#include "FileHandle.h"
#include "FontTestFiles.h"
#include "ZQFont.h"
#include "platform/win32/Debug.h"

inline std::string AsString(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

// A cell font read from description bytes; no pages.
inline std::unique_ptr<ZQFont> CelFont(const std::vector<uint8_t>& bytes, bool* ok = nullptr)
{
    auto font = std::make_unique<ZQFont>(nullptr);
    MemoryOutputStream stream(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const bool read = font->ReadCel(stream);
    if (ok)
        *ok = read;
    return font;
}

// The cell a placement shows, -1 for none of the font's.
inline int32_t CellOf(const ZQFont& font, const GlyphPlacement& p)
{
    for (int32_t i = 0; i < font.GetCellCount(); ++i)
        if (&font.GetCell(i).m_kGlyph == p.m_pkGlyph)
            return i;
    return -1;
}

// The cells of a layout's words, in text order, words separated by -1.
inline std::vector<int32_t> CellsOf(const ZQFont& font, const FontTextLayout& layout)
{
    std::vector<int32_t> out;
    for (const auto& line : layout.m_kLines)
        for (const auto& word : line->m_kWords) {
            if (!out.empty())
                out.push_back(-1);
            for (const auto& p : word->m_kPlacements)
                out.push_back(CellOf(font, *p));
        }
    return out;
}

// A catalog over a file of the given entries laid end to end after a
// four-byte header; the archive stays open on that file.
class FontCatalog {
public:
    FontCatalog(const std::filesystem::path& path, const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::string bytes = "HEAD";
        std::vector<CatalogEntry> index;
        for (const auto& [name, content] : entries) {
            CatalogEntry e{};
            std::strncpy(e.name, name.c_str(), sizeof e.name);
            e.offset = static_cast<int32_t>(bytes.size());
            e.size = static_cast<uint32_t>(content.size());
            std::strncpy(e.storedName, name.c_str(), sizeof e.storedName - 1);
            index.push_back(e);
            bytes += content;
        }
        std::ofstream(path, std::ios::binary) << bytes;
        m_kArchive.Open(path.c_str());
        auto* block = static_cast<CatalogEntry*>(std::malloc(sizeof(CatalogEntry) * index.size()));
        std::memcpy(block, index.data(), sizeof(CatalogEntry) * index.size());
        m_kArchive.SetIndex(block, static_cast<uint32_t>(index.size()));
    }
    CatalogArchive m_kArchive;
};
