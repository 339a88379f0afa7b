// Reading a ".cel" description: header, cells, and groups with their
// kerning pairs and forms. Every count is checked against the bytes left
// before anything is allocated, and every cell index against the cells.
#include <cstring>

#include "FontAssert.h"
#include "FontFileBytes.h"
#include "ZQFont.h"
#include "platform/PictureBound.h"

namespace {

// Reads a cel font description from a stream straight into the font's own cells and groups.
// ReadCel works front to back: signature and version, header, cell records, then groups with
// kerning pairs and forms, and leaves through Fail with an error code at the first bad value.
// Cells come first because forms name them by index; each form then links itself to its cells by
// pointer, and the cells take their code and kerning from it. ExtraCells tells the form loop how
// many further indices follow. Page textures are left as empty slots.
constexpr char kCelMagic[4] = {'Y', 'M', 'A', '\0'};
constexpr uint32_t kCelVersion = 1;
constexpr uint64_t kCellBytes = 44;
constexpr uint64_t kPairBytes = 8;
constexpr uint64_t kFormBytes = 16;  // code, ligature key, joining type, isolated cell
// Code, pair count, form count and one form.
constexpr uint64_t kSmallestGroupBytes = 12 + kFormBytes;

// Cell indices a form adds after its isolated cell, by joining type.
int32_t ExtraCells(int32_t joiningType, int32_t kinds[3])
{
    // The order of the kinds is the order of the indices in the file: a dual form stores isolated,
    // initial, medial, final.
    switch (joiningType) {
    case FONT_JOIN_FOLLOWING:
        kinds[0] = FONT_CELL_INITIAL;
        return 1;
    case FONT_JOIN_DUAL:
        kinds[0] = FONT_CELL_INITIAL;
        kinds[1] = FONT_CELL_MEDIAL;
        kinds[2] = FONT_CELL_FINAL;
        return 3;
    case FONT_JOIN_PRECEDING:
        kinds[0] = FONT_CELL_FINAL;
        return 1;
    // Other types, unknown values included, add no index and leave kinds untouched; the form then
    // has just its isolated cell.
    default:
        return 0;
    }
}

} // namespace

bool ZQFont::ReadCel(BinaryStream& stream)
{
    ReleaseDescription();
    m_uiErrorCode = ZQFONT_OK;
    FontByteReader in(stream);

    char magic[4];
    if (!in.Bytes(magic, 4) || std::memcmp(magic, kCelMagic, 4) != 0)
        return Fail(ZQFONT_BAD_MAGIC);
    uint32_t version = 0;
    if (!in.U32(version))
        return Fail(ZQFONT_DAMAGED);
    if (version != kCelVersion)
        return Fail(ZQFONT_BAD_VERSION);

    int32_t pageCount = 0;
    if (!in.I32(pageCount))
        return Fail(ZQFONT_DAMAGED);
    if (pageCount < 1) {
        FONT_ASSERT(false, "false");
        return Fail(ZQFONT_NO_PAGES);
    }
    if (pageCount > MAX_PAGES)
        return Fail(ZQFONT_DAMAGED);

    uint32_t widest = 0;
    int32_t cellCount = 0;
    if (!in.U32(m_uiPageWidth) || !in.U32(m_uiPageHeight) || !in.U32(m_uiLineHeight) || !in.U32(widest) ||
        !in.I32(cellCount))
        return Fail(ZQFONT_DAMAGED);
    // Pages are pictures: one over the bound refuses the font before any
    // page is read.
    if (!platform::PictureSizeAllowed(m_uiPageWidth, m_uiPageHeight)) {
        platform::RefusePictureSize(m_uiPageWidth, m_uiPageHeight);
        return Fail(ZQFONT_DAMAGED);
    }
    m_fWidestGlyph = static_cast<float>(widest);
    if (cellCount < 1) {
        FONT_ASSERT(false, "false");
        return Fail(ZQFONT_NO_CELLS);
    }
    if (!in.Holds(static_cast<uint64_t>(cellCount), kCellBytes))
        return Fail(ZQFONT_DAMAGED);

    // Sized once, before any address is taken: glyphs and forms below keep pointers into these
    // elements, so growing the array later could leave them dangling.
    m_kCells.resize(static_cast<size_t>(cellCount));
    for (int32_t i = 0; i < cellCount; ++i) {
        FontCell& cell = m_kCells[static_cast<size_t>(i)];
        // The parts stay unsigned so that their sum wraps instead of overflowing: 0xFFFFFFFE and
        // 10 give an advance of 8.
        uint32_t width = 0, unused = 0, partA = 0, partB = 0;
        int32_t offset = 0;
        if (!in.U32(cell.m_auiStored[0]) || !in.U32(cell.m_auiStored[1]) || !in.U32(width) || !in.U32(unused) ||
            !in.I32(offset) || !in.U32(partA) || !in.U32(partB))
            return Fail(ZQFONT_DAMAGED);
        for (float& f : cell.m_afTexRect)
            if (!in.F32(f))
                return Fail(ZQFONT_DAMAGED);
        cell.m_iIndex = i;
        cell.m_kGlyph.m_iWidth = static_cast<int32_t>(width);
        cell.m_kGlyph.m_fOffset = static_cast<float>(offset);
        // The two parts add up as unsigned 32-bit numbers.
        cell.m_kGlyph.m_fAdvance = static_cast<float>(partA + partB);
        cell.m_kGlyph.m_pfTexRect = cell.m_afTexRect;
    }

    int32_t groupCount = 0;
    if (!in.I32(groupCount))
        return Fail(ZQFONT_DAMAGED);
    if (groupCount < 1) {
        FONT_ASSERT(false, "false");
        return Fail(ZQFONT_NO_GROUPS);
    }
    // A group takes at least 28 bytes, so with 100 bytes left a count of 4 is refused, as it needs
    // 112.
    if (!in.Holds(static_cast<uint64_t>(groupCount), kSmallestGroupBytes))
        return Fail(ZQFONT_DAMAGED);
    m_kGroups.resize(static_cast<size_t>(groupCount));

    for (FontGlyphGroup& group : m_kGroups) {
        group.m_pkOwner = this;
        int32_t pairCount = 0;
        if (!in.I32(group.m_iCode) || !in.I32(pairCount))
            return Fail(ZQFONT_DAMAGED);
        // Zero or a negative count means no kerning and is not an error.
        if (pairCount > 0) {
            if (!in.Holds(static_cast<uint64_t>(pairCount), kPairBytes))
                return Fail(ZQFONT_DAMAGED);
            group.m_kKerning.resize(static_cast<size_t>(pairCount));
            for (KerningPair& pair : group.m_kKerning)
                if (!in.I32(pair.m_iCode) || !in.I32(pair.m_iAdjustment))
                    return Fail(ZQFONT_DAMAGED);
        }
        int32_t formCount = 0;
        if (!in.I32(formCount))
            return Fail(ZQFONT_DAMAGED);
        if (formCount < 1) {
            // Without form 0 the character has no glyph to show.
            FONT_ASSERT(false, "m_GroupCount > 0");
            return Fail(ZQFONT_DAMAGED);
        }
        if (!in.Holds(static_cast<uint64_t>(formCount), kFormBytes))
            return Fail(ZQFONT_DAMAGED);
        group.m_kForms.resize(static_cast<size_t>(formCount));

        for (int32_t f = 0; f < formCount; ++f) {
            FontGlyphForm& form = group.m_kForms[static_cast<size_t>(f)];
            // Shaping stores this index in a glyph to find the form again. It looks for ligatures
            // from form 1 on, so form 0 is the plain character.
            form.m_iIndex = f;
            form.m_pkOwner = &group;
            int32_t isolated = 0;
            if (!in.I32(form.m_iCode) || !in.I32(form.m_iLigatureKey) || !in.I32(form.m_iJoiningType) ||
                !in.I32(isolated))
                return Fail(ZQFONT_DAMAGED);
            int32_t kinds[4] = {FONT_CELL_ISOLATED};
            int32_t indices[4] = {isolated};
            // For a dual form with cells 5, 6, 7 and 8, n is 4: cell 5 becomes isolated, 6
            // initial, 7 medial and 8 final.
            const int32_t n = 1 + ExtraCells(form.m_iJoiningType, kinds + 1);
            for (int32_t k = 1; k < n; ++k)
                if (!in.I32(indices[k]))
                    return Fail(ZQFONT_DAMAGED);
            for (int32_t k = 0; k < n; ++k) {
                // The isolated index is checked here too, so each form of a loaded font has that
                // cell, which shaping falls back to without a null check.
                if (indices[k] < 0 || indices[k] >= cellCount)
                    return Fail(ZQFONT_DAMAGED);
                FontCell& cell = m_kCells[static_cast<size_t>(indices[k])];
                // A cell named by several forms keeps the owner, kind, code and kerning of the
                // last one read, while all of those forms still point to it.
                cell.m_pkOwner = &form;
                cell.m_iKind = kinds[k];
                cell.m_kGlyph.m_iCode = form.m_iCode;
                cell.m_kGlyph.m_iKerningCount = static_cast<int32_t>(group.m_kKerning.size());
                cell.m_kGlyph.m_pkKerning = group.m_kKerning.empty() ? nullptr : group.m_kKerning.data();
                form.m_apkCells[kinds[k]] = &cell;
            }
        }
    }
    // Set only once everything was read; each page starts as a null texture.
    m_iPageCount = pageCount;
    m_kPages.assign(static_cast<size_t>(pageCount), NiPointer<NiTexture>());
    return true;
}
