// Font files from arbitrary bytes: the input is a 4-byte little-endian
// length, that many bytes of a font description, and a TGA page after it.
// The description is read as a ".cel" (with the page as its page 0) and as
// an ".nff"; whatever loads then lays out and wraps a fixed text.
#include <cstdint>
#include <cstdlib>

#include "BinaryStream.h"
#include "ZQFont.h"
#include "ZQNiFont.h"

namespace {

const char16_t kText[] = u"Tab  AV\x0644\x0627 \x0628\x0628\x0628 end\n\nline three\x00E9 x";

void Exercise(ZQBaseFont& font)
{
    for (int32_t direction : {FONT_LEFT_TO_RIGHT, FONT_RIGHT_TO_LEFT}) {
        FontTextLayout* layout = font.LayoutText(direction, kText);
        if (layout->m_kLines.empty())
            std::abort();
        layout->SetHorizontalAlignment(FONT_ALIGN_HCENTER);
        layout->SetVerticalAlignment(FONT_ALIGN_BOTTOM, 2);
        layout->WrapToWidth(24);
        layout->WrapToWidth(7);
        layout->Consolidate();
        float w, h;
        layout->GetSize(w, h);
        for (const auto& line : layout->m_kLines)
            for (const auto& word : line->m_kWords)
                for (const auto& p : word->m_kPlacements)
                    if (!p->m_pkGlyph)
                        std::abort();
        delete layout;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    uint32_t length = static_cast<uint32_t>(size);
    const uint8_t* description = data;
    if (size >= 4) {
        length = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
        description = data + 4;
        if (length > size - 4)
            length = static_cast<uint32_t>(size - 4);
    }
    const uint8_t* page = description + length;
    const uint32_t pageLength = static_cast<uint32_t>(data + size - page);

    {
        ZQFont font(nullptr);
        MemoryOutputStream cel(description, length);
        if (font.ReadCel(cel)) {
            MemoryOutputStream tga(page, pageLength);
            font.ReadPage(tga, 0);
            Exercise(font);
        }
    }
    {
        ZQNiFont font(nullptr);
        MemoryOutputStream nff(description, length);
        if (font.Load(nff))
            Exercise(font);
    }
    return 0;
}
