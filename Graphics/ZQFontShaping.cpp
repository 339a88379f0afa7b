// Right-to-left shaping of the cell font: ligatures, and the initial,
// medial and final forms of joining letters, decided as each letter joins
// its word. A form lacking the cell the rule picks shows its isolated cell.
#include "ZQFont.h"

namespace {

FontGlyph* CellGlyph(FontGlyphForm& form, int32_t kind)
{
    FontCell* cell = form.m_apkCells[kind];
    if (!cell)
        cell = form.m_apkCells[FONT_CELL_ISOLATED];
    return &cell->m_kGlyph;
}

bool JoinsPreceding(int32_t type)
{
    return type == FONT_JOIN_SINGLE || type == FONT_JOIN_DUAL || type == FONT_JOIN_PRECEDING;
}

bool JoinsFollowing(int32_t type)
{
    return type == FONT_JOIN_SINGLE || type == FONT_JOIN_FOLLOWING || type == FONT_JOIN_DUAL;
}

constexpr int32_t kNoKind = -1;

// The new kind of the last letter Q, from its joining type and whether the
// new letter joins back to it and the letter before it joins forward.
int32_t NewKind(int32_t type, bool newJoinsBack, bool beforeJoinsForward)
{
    switch (type) {
    case FONT_JOIN_FOLLOWING:
        return newJoinsBack ? FONT_CELL_INITIAL : kNoKind;
    case FONT_JOIN_DUAL:
        if (newJoinsBack)
            return beforeJoinsForward ? FONT_CELL_MEDIAL : FONT_CELL_INITIAL;
        return beforeJoinsForward ? FONT_CELL_FINAL : kNoKind;
    case FONT_JOIN_PRECEDING:
        return beforeJoinsForward ? FONT_CELL_FINAL : kNoKind;
    default:
        return kNoKind;
    }
}

} // namespace

FontGlyphForm& ZQFont::FormOf(const FontGlyph& glyph)
{
    FontGlyphGroup& group = *FindGroup(glyph.m_iCode);
    // A cell shared by forms of several groups may carry another group's
    // form index: such an index shows the group's own form 0.
    const int32_t index = glyph.m_iFormIndex;
    if (index < 0 || static_cast<size_t>(index) >= group.m_kForms.size())
        return group.m_kForms[0];
    return group.m_kForms[static_cast<size_t>(index)];
}

void ZQFont::ShapeRightToLeft(FontTextWord& word, GlyphPlacement& placement)
{
    if (m_kGroups.empty())
        return;
    placement.m_pkGlyph->m_iFormIndex = 0;
    const size_t n = word.m_kPlacements.size();
    if (n == 0)
        return;

    GlyphPlacement& q = *word.m_kPlacements[n - 1];
    FontGlyphGroup& groupQ = *FindGroup(q.m_pkGlyph->m_iCode);
    FontGlyphForm& formQ = FormOf(*q.m_pkGlyph);
    FontGlyphForm* formR = n >= 2 ? &FormOf(*word.m_kPlacements[n - 2]->m_pkGlyph) : nullptr;
    FontGlyphForm& formN = FindGroup(placement.m_pkGlyph->m_iCode)->m_kForms[0];

    // The last letter and the new one may make a ligature together.
    for (size_t f = 1; f < groupQ.m_kForms.size(); ++f) {
        FontGlyphForm& ligature = groupQ.m_kForms[f];
        if (ligature.m_iLigatureKey != placement.m_pkGlyph->m_iCode)
            continue;
        word.RemoveLastGlyph(FONT_RIGHT_TO_LEFT);
        placement.m_pkGlyph = CellGlyph(ligature, n >= 2 ? FONT_CELL_FINAL : FONT_CELL_ISOLATED);
        placement.m_pkGlyph->m_iFormIndex = ligature.m_iIndex;
        return;
    }

    const bool newJoinsBack = JoinsPreceding(formN.m_iJoiningType);
    const bool beforeJoinsForward = formR && JoinsFollowing(formR->m_iJoiningType);
    const int32_t kind = NewKind(formQ.m_iJoiningType, newJoinsBack, beforeJoinsForward);
    if (kind == FONT_CELL_INITIAL || kind == FONT_CELL_MEDIAL)
        placement.m_pkGlyph = CellGlyph(formN, FONT_CELL_FINAL);
    if (kind != kNoKind) {
        std::unique_ptr<GlyphPlacement> last = word.RemoveLastGlyph(FONT_RIGHT_TO_LEFT);
        last->m_pkGlyph = CellGlyph(formQ, kind);
        word.AddGlyph(FONT_RIGHT_TO_LEFT, std::move(last));
    }
}
