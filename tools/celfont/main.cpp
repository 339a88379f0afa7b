// celfont: makes a cell font (".cel" and its TGA pages) from a TrueType
// font through FreeType, for the Latin-1 characters the font has.
//
//   celfont [--size PIXELS] [--page SIDE] FONT.ttf OUT_BASE
//   celfont --nff [--size PIXELS] [--page SIDE] FONT.ttf OUT.nff
//
// writes OUT_BASE.cel and OUT_BASE_Image_<n>.tga, or with --nff one engine
// bitmap font (characters 32 to 255 in one texture SIDE wide, each glyph
// as wide as its advance). Each cell is one line high with the baseline at
// the font's ascender, so glyphs placed at one y line up; white pixels
// carry the coverage in their alpha.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/TerminalText.h"
#include "CelFontFile.h"
#include "NffFontFile.h"
#include "platform/ProgramGuard.h"
#include "platform/ProgramOptions.h"

namespace {

// Main checks both numbers before storing them, size from 4 to 256 and page from 16 to 4096. The
// narrowing to 16 bits for the TGA pages relies on the upper bound.
struct Options {
    int size = 16;
    int page = 256;
    bool nff = false;
    std::string font;
    std::string out;
};

// Asked for (--help): on the output, exit 0; else a usage error.
int Usage(bool asked = false)
{
    std::fputs("usage: celfont [--size PIXELS] [--page SIDE] FONT.ttf OUT_BASE\n"
               "       celfont --nff [--size PIXELS] [--page SIDE] FONT.ttf OUT.nff\n",
               asked ? stdout : stderr);
    return asked ? 0 : 2;
}

// Latin-1 without the control characters.
std::vector<int32_t> Latin1Codes()
{
    // The codes come out ascending, 32 to 126 and then 160 to 255, 191 in total. Cells, groups and
    // kerning pairs keep this order later.
    std::vector<int32_t> codes;
    for (int32_t c = 32; c <= 255; ++c)
        if (c < 127 || c >= 160)
            codes.push_back(c);
    return codes;
}

// Turns FreeType's 1/64 pixels into whole ones, halves going away from zero. Division truncates
// toward zero, so the half added must follow the sign: 96 gives 128 / 64 = 2 and -96 gives -2,
// where adding 32 to -96 would give -1.
int32_t Pixels26_6(FT_Pos v) { return static_cast<int32_t>((v + (v >= 0 ? 32 : -32)) / 64); }

// One rendered glyph, copied so that it outlives FreeType's slot. The coverage is width × rows
// bytes without padding, and both are 0 for a glyph with no ink, such as a space.
struct Bitmap {
    int32_t width = 0;
    int32_t top = 0;  // rows above the baseline
    int32_t left = 0;
    int32_t advance = 0;
    int32_t rows = 0;
    std::vector<uint8_t> coverage;
};

// Characters 32 to 255 in order, each cell as wide as its advance (a
// character the font lacks shows as a space), rows of one line height a
// pixel apart in one texture.
int WriteNff(const Options& o, const std::vector<int32_t>& codes, const std::vector<Bitmap>& glyphs, int32_t ascender,
             int32_t lineHeight)
{
    const Bitmap* space = nullptr;
    for (size_t n = 0; n < codes.size(); ++n)
        if (codes[n] == ' ')
            space = &glyphs[n];
    // Used when even the space did not load. Placed keeps pointers to it, so it has to live as
    // long as the placed list.
    const Bitmap blank;
    const int32_t side = o.page;
    struct Placed {
        const Bitmap* glyph;
        int32_t x, y, width;
    };
    std::vector<Placed> placed;
    int32_t x = 1, y = 1;
    // No code may be skipped here, since glyph i is later given the code 32 + i.
    for (int32_t code = 32; code <= 255; ++code) {
        const Bitmap* g = space ? space : &blank;
        for (size_t n = 0; n < codes.size(); ++n)
            if (codes[n] == code)
                g = &glyphs[n];
        // Wide enough for both the pen advance and the ink, so a neighbour's ink is not cut into:
        // advance 8, left 1 and width 9 give 10. The floor of 1 keeps a blank cell from having an
        // empty rectangle.
        const int32_t width = std::max({g->advance, std::max(0, g->left) + g->width, 1});
        // The 2 is the free pixel on either side; without this test a too wide glyph would wrap to
        // a new row and still run over the edge.
        if (width + 2 > side) {
            platform::PrintTerminal(stderr, "celfont: a glyph does not fit a texture %d wide\n", side);
            return 1;
        }
        // In a texture 256 wide at x = 240, a width of 15 ends exactly at the edge with its gap
        // and stays, while 16 starts the next row.
        if (x + width + 1 > side) {
            x = 1;
            y += lineHeight + 1;
        }
        placed.push_back({g, x, y, width});
        x += width + 1;
    }
    // Doubles from 16 until the last row and the gap under it fit: y = 69 with a line height of 16
    // needs 86 and gets 128. The limit is tested before the pixels are allocated.
    int32_t height = 16;
    while (height < y + lineHeight + 1)
        height *= 2;
    if (height > 4096) {
        platform::PrintTerminal(stderr, "celfont: the glyphs do not fit a texture %d wide\n", side);
        return 1;
    }
    celfont::NffDescription font;
    font.height = static_cast<uint32_t>(o.size);
    font.lineHeight = static_cast<uint32_t>(lineHeight);
    font.textureWidth = static_cast<uint32_t>(side);
    font.textureHeight = static_cast<uint32_t>(height);
    // Zero leaves the gaps and the space around the ink fully transparent.
    font.rgba.assign(static_cast<size_t>(side) * height * 4, 0);
    for (size_t i = 0; i < placed.size(); ++i) {
        const Placed& p = placed[i];
        const Bitmap& g = *p.glyph;
        for (int32_t row = 0; row < g.rows; ++row) {
            // The baseline lies ascender rows below the cell's top. With the cell at y = 1, an
            // ascender of 13 and a top of 10, the first bitmap row lands at 4.
            const int32_t py = p.y + ascender - g.top + row;
            // Ink above the ascender or below the line is cut off; written out, it would run into
            // the neighbouring row or outside the buffer.
            if (py < p.y || py >= p.y + lineHeight)
                continue;  // outside the line box
            for (int32_t col = 0; col < g.width; ++col) {
                // A positive left bearing is built into the picture, as the glyph record has no
                // field for it. A negative one starts at the cell's edge, so the ink stays within
                // the width computed above.
                uint8_t* px = &font.rgba[(static_cast<size_t>(py) * side + p.x + std::max(0, g.left) + col) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = g.coverage[static_cast<size_t>(row) * g.width + col];
            }
        }
        celfont::NffGlyph glyph;
        glyph.code = static_cast<uint8_t>(32 + i);
        // The rectangle spans the whole advance and line height, not just the ink. Shares of x
        // divide by the side and shares of y by the height, which may differ.
        glyph.rect[0] = static_cast<float>(p.x) / static_cast<float>(side);
        glyph.rect[1] = static_cast<float>(p.y) / static_cast<float>(height);
        glyph.rect[2] = static_cast<float>(p.x + p.width) / static_cast<float>(side);
        glyph.rect[3] = static_cast<float>(p.y + lineHeight) / static_cast<float>(height);
        font.glyphs.push_back(glyph);
    }
    std::string error;
    if (!celfont::WriteBytes(o.out, celfont::NffBytes(font), &error)) {
        platform::PrintTerminal(stderr, "celfont: %s: %s\n", o.out.c_str(), error.c_str());
        return 1;
    }
    std::printf("%s: %zu characters, a texture of %d x %d, line height %d\n", o.out.c_str(), font.glyphs.size(), side,
                height, lineHeight);
    return 0;
}

int Main(int argc, char** argv)
{
    Options o;
    int i = 1;
    // Each option takes a value, so the step is two. The loop stops at the first argument without
    // a double dash, leaving i at the font name.
    for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; i += 2) {
        if (std::strcmp(argv[i], "--help") == 0)
            return Usage(true);
        if (std::strcmp(argv[i], "--nff") == 0) {
            o.nff = true;
            // --nff has no value; taking one back here makes the loop's step of two a net step of
            // one.
            --i;
            continue;
        }
        const std::string option = argv[i];
        if (option != "--size" && option != "--page") {
            platform::SayUnknownOption("celfont", option);
            return Usage();
        }
        if (i + 1 >= argc) {
            platform::PrintTerminal(stderr, "celfont: %s needs a value\n", option.c_str());
            return Usage();
        }
        const bool size = option == "--size";
        // The bounds are inclusive and serve both the check and the message, so the two cannot
        // drift apart.
        const int64_t low = size ? 4 : 16, high = size ? 256 : 4096;
        int64_t value = 0;
        if (!platform::ParseWholeNumber(argv[i + 1], low, high, &value))
            return platform::RefuseOption("celfont", option, argv[i + 1],
                                          "not a whole number from " + std::to_string(low) + " to " + std::to_string(high));
        (size ? o.size : o.page) = static_cast<int>(value);
    }
    // A name that looks like an option is a mistyped option.
    if (const char* option = platform::FirstOption(argc, argv, i)) {
        platform::SayUnknownOption("celfont", option);
        return Usage();
    }
    if (argc - i != 2)
        return Usage();
    o.font = argv[i];
    o.out = argv[i + 1];
    if (const std::string problem = platform::InputFileProblem(o.font); !problem.empty()) {
        platform::PrintTerminal(stderr, "celfont: %s: %s\n", o.font.c_str(), problem.c_str());
        return 1;
    }
    if (const std::string problem = platform::OutputFileProblem(o.out); !problem.empty()) {
        platform::PrintTerminal(stderr, "celfont: %s: %s\n", o.out.c_str(), problem.c_str());
        return 1;
    }

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0) {
        platform::PrintTerminal(stderr, "celfont: FreeType did not start\n");
        return 1;
    }
    // A width of 0 tells FreeType to use the height for both. When either call fails, releasing
    // the library also frees a face that did open.
    if (FT_New_Face(library, o.font.c_str(), 0, &face) != 0 || FT_Set_Pixel_Sizes(face, 0, o.size) != 0) {
        platform::PrintTerminal(stderr, "celfont: %s: not a usable font\n", o.font.c_str());
        FT_Done_FreeType(library);
        return 1;
    }
    const int32_t ascender = Pixels26_6(face->size->metrics.ascender);
    // At least 1, because rows advance by this value and it is also the height of each cell.
    const int32_t lineHeight = std::max<int32_t>(1, Pixels26_6(face->size->metrics.height));

    std::vector<int32_t> codes;
    std::vector<Bitmap> glyphs;
    for (int32_t code : Latin1Codes()) {
        const FT_UInt index = FT_Get_Char_Index(face, static_cast<FT_ULong>(code));
        // Index 0 means the font has no glyph for the code. The character is left out, except the
        // space, which goes on with glyph 0.
        if (index == 0 && code != ' ')
            continue;
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0)
            continue;
        // The slot belongs to the face and is overwritten by the next FT_Load_Glyph, so whatever
        // is needed later is copied out now.
        const FT_GlyphSlot slot = face->glyph;
        Bitmap g;
        g.width = static_cast<int32_t>(slot->bitmap.width);
        g.rows = static_cast<int32_t>(slot->bitmap.rows);
        g.top = slot->bitmap_top;
        g.left = slot->bitmap_left;
        g.advance = Pixels26_6(slot->advance.x);
        g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
        // FreeType's rows lie pitch bytes apart, which can be more than the width; copying row by
        // row drops the padding.
        for (int32_t y = 0; y < g.rows; ++y)
            std::memcpy(&g.coverage[static_cast<size_t>(y) * g.width], slot->bitmap.buffer + y * slot->bitmap.pitch,
                        static_cast<size_t>(g.width));
        // Pushed together and only after a good load, so codes[n] always names glyphs[n]; the code
        // below relies on it.
        codes.push_back(code);
        glyphs.push_back(std::move(g));
    }

    if (o.nff) {
        const int result = WriteNff(o, codes, glyphs, ascender, lineHeight);
        // WriteNff works on the copied bitmaps alone, so the face can be closed on success and
        // failure alike.
        FT_Done_Face(face);
        FT_Done_FreeType(library);
        return result;
    }

    // Cells in rows of one line height, a pixel apart, pages as needed.
    const int32_t side = o.page;
    if (lineHeight + 1 > side) {
        platform::PrintTerminal(stderr, "celfont: a line does not fit a page of %d\n", side);
        return 1;
    }
    struct Spot {
        int32_t page, x, y;
    };
    std::vector<Spot> spots;
    int32_t page = 0, x = 1, y = 1, usedHeight = 0;
    for (const Bitmap& g : glyphs) {
        if (g.width + 1 > side) {
            platform::PrintTerminal(stderr, "celfont: a glyph does not fit a page of %d\n", side);
            return 1;
        }
        // The row break comes before the page break, because it moves y down and may be what
        // pushes the line past the bottom.
        if (x + g.width + 1 > side) {
            x = 1;
            y += lineHeight + 1;
        }
        if (y + lineHeight + 1 > side) {
            ++page;
            x = 1;
            y = 1;
        }
        // One spot per glyph in the same order; the drawing loop finds it by the index n.
        spots.push_back({page, x, y});
        x += g.width + 1;
        usedHeight = std::max(usedHeight, y + lineHeight + 1);
    }
    const int32_t pageCount = page + 1;
    int32_t pageHeight = side;
    // A single page shrinks to the smallest power of two from 16 up that holds its rows, so 70
    // used rows give 128. With several pages each keeps the full side, as they share one height.
    if (pageCount == 1) {
        pageHeight = 16;
        while (pageHeight < usedHeight)
            pageHeight *= 2;
    }

    celfont::Description font;
    font.pageCount = pageCount;
    font.pageWidth = static_cast<uint32_t>(side);
    font.pageHeight = static_cast<uint32_t>(pageHeight);
    font.lineHeight = static_cast<uint32_t>(lineHeight);
    std::vector<std::vector<uint8_t>> pages(static_cast<size_t>(pageCount),
                                            std::vector<uint8_t>(static_cast<size_t>(side) * pageHeight * 4, 0));
    for (size_t n = 0; n < glyphs.size(); ++n) {
        const Bitmap& g = glyphs[n];
        const Spot& s = spots[n];
        std::vector<uint8_t>& pixels = pages[static_cast<size_t>(s.page)];
        for (int32_t row = 0; row < g.rows; ++row) {
            const int32_t py = s.y + ascender - g.top + row;
            if (py < s.y || py >= s.y + lineHeight)
                continue;  // outside the line box
            for (int32_t col = 0; col < g.width; ++col) {
                // The ink starts at the cell's left edge without the bearing, unlike in WriteNff,
                // because cell.offset carries it here.
                uint8_t* p = &pixels[(static_cast<size_t>(py) * side + s.x + col) * 4];
                p[0] = p[1] = p[2] = 255;
                p[3] = g.coverage[static_cast<size_t>(row) * g.width + col];
            }
        }
        celfont::Cell cell;
        cell.width = static_cast<uint32_t>(g.width);
        cell.offset = g.left;
        // The advance from the image start is the pen advance less the
        // left bearing, split as the image width and what follows it.
        cell.advanceA = static_cast<uint32_t>(g.width);
        // An advance of 9, a left bearing of 1 and a width of 7 leave 1 here, so A and B sum to 8.
        cell.advanceB = static_cast<uint32_t>(g.advance - g.left - g.width);
        cell.rect[0] = static_cast<float>(s.x) / static_cast<float>(side);
        cell.rect[1] = static_cast<float>(s.y) / static_cast<float>(pageHeight);
        cell.rect[2] = static_cast<float>(s.x + g.width) / static_cast<float>(side);
        cell.rect[3] = static_cast<float>(s.y + lineHeight) / static_cast<float>(pageHeight);
        font.cells.push_back(cell);
        font.widestGlyph = std::max(font.widestGlyph, static_cast<uint32_t>(std::max(0, g.advance)));

        celfont::Group group;
        group.code = codes[n];
        celfont::Form form;
        form.code = codes[n];
        // Each character gets a group of its own with one form, whose number is the index of the
        // cell just pushed. Cells and groups must therefore grow in step.
        form.isolated = static_cast<int32_t>(n);
        group.forms.push_back(form);
        const FT_UInt left = FT_Get_Char_Index(face, static_cast<FT_ULong>(codes[n]));
        // Tries each listed character as the right neighbour, and keeps a pair only when its
        // kerning rounds to a whole pixel or more: 20/64 is dropped, 40/64 is kept as 1.
        for (int32_t next : codes) {
            FT_Vector k{0, 0};
            if (FT_Get_Kerning(face, left, FT_Get_Char_Index(face, static_cast<FT_ULong>(next)), FT_KERNING_DEFAULT,
                               &k) == 0 &&
                Pixels26_6(k.x) != 0)
                group.kerning.push_back({next, Pixels26_6(k.x)});
        }
        font.groups.push_back(std::move(group));
    }
    // The face has to stay open until here, since the loop above still asks it for kerning.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    std::string error;
    if (!celfont::WriteBytes(o.out + ".cel", celfont::CelBytes(font), &error)) {
        platform::PrintTerminal(stderr, "celfont: %s.cel: %s\n", o.out.c_str(), error.c_str());
        return 1;
    }
    for (int32_t p = 0; p < pageCount; ++p) {
        const std::string path = celfont::PagePath(o.out, p);
        // Both sizes fit 16 bits: the side is at most 4096, and a shrunk page height stops at the
        // first power of two that holds the used rows.
        const auto bytes = celfont::TgaPageBytes(static_cast<uint16_t>(side), static_cast<uint16_t>(pageHeight),
                                                 pages[static_cast<size_t>(p)]);
        if (!celfont::WriteBytes(path, bytes, &error)) {
            platform::PrintTerminal(stderr, "celfont: %s: %s\n", path.c_str(), error.c_str());
            return 1;
        }
    }
    std::printf("%s.cel: %zu characters, %d page(s) of %d x %d, line height %d\n", o.out.c_str(), glyphs.size(),
                pageCount, side, pageHeight, lineHeight);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return platform::RunGuarded("celfont", [&] { return Main(argc, argv); });
}
