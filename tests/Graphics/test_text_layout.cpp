// Text layout: words, lines, kerning, both directions, alignment, wrapping
// and consolidation, on a font whose metrics the tests set.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FakeFont.h"
#include "ZQBaseFont.h"
#include "platform/win32/Debug.h"

namespace {

using Layout = std::unique_ptr<FontTextLayout>;

// Lays out short texts on a fake font with known metrics and checks positions, widths and line
// breaks against sums worked by hand. Lay puts the raw pointer from LayoutText into a unique_ptr,
// so the layout is freed at the end of its scope; the tests declare the font first, so it outlives
// the layout. A layout holds lines, a line holds words, and a word holds placements that refer to
// the text by index. The sums for plain text rest on three metrics: a letter advances 3, a space
// 2, and a line is 10 high.
Layout Lay(ZQBaseFont& font, const char16_t* text, int32_t direction = FONT_LEFT_TO_RIGHT)
{
    return Layout(font.LayoutText(direction, text));
}

// The text of a word from its placements' string indices.
std::u16string WordText(const FontTextWord& word, const std::u16string& text)
{
    // The text comes from the stored indices, so a placement that refers to a wrong character
    // shows up as wrong text.
    std::u16string out;
    for (const auto& p : word.m_kPlacements)
        out.push_back(text[static_cast<size_t>(p->m_iStringIndex)]);
    return out;
}

} // namespace

TEST(TextLayout, LinesAndWords)
{
    fakes::FakeFont font;
    // A line break belongs to no word, so "a\n" gives a line with one word and an empty second
    // line whose first index is 2, the text's length. A run of spaces is one word, as in "ab  cd".
    struct Row {
        const char16_t* text;
        std::vector<std::vector<std::u16string>> lines;  // words per line
        std::vector<int32_t> firstIndex;
    } rows[] = {
        {u"", {{}}, {0}},
        {u"a\n", {{u"a"}, {}}, {0, 2}},
        {u"ab  cd", {{u"ab", u"  ", u"cd"}}, {0}},
        {u" x", {{u" ", u"x"}}, {0}},
        {u"ab cd\nef", {{u"ab", u" ", u"cd"}, {u"ef"}}, {0, 6}},
        {u"\n\n", {{}, {}, {}}, {0, 1, 2}},
    };
    for (const Row& row : rows) {
        // Narrowing each char16_t to a char loses nothing here because the rows hold ASCII text.
        SCOPED_TRACE(std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text)));
        const std::u16string text = row.text;
        Layout layout = Lay(font, row.text);
        // Stops the test on a wrong count, since the loop below indexes the lines by the expected
        // size.
        ASSERT_EQ(layout->m_kLines.size(), row.lines.size());
        for (size_t l = 0; l < row.lines.size(); ++l) {
            const FontTextLine& line = *layout->m_kLines[l];
            EXPECT_EQ(line.m_pkOwner, layout.get());
            EXPECT_EQ(line.m_iFirstIndex, row.firstIndex[l]);
            ASSERT_EQ(line.m_kWords.size(), row.lines[l].size());
            for (size_t w = 0; w < row.lines[l].size(); ++w) {
                EXPECT_EQ(WordText(*line.m_kWords[w], text), row.lines[l][w]);
                // A word is either all spaces or free of them, so its first character decides the
                // expected flag.
                EXPECT_EQ(line.m_kWords[w]->m_bSpace, row.lines[l][w][0] == u' ' ? 1 : 0);
            }
        }
    }
}

TEST(TextLayout, EmptyTextSize)
{
    fakes::FakeFont font;
    Layout layout = Lay(font, u"");
    EXPECT_EQ(layout->m_fWidth, 0.0f);
    // Even without characters there is one line, so the height is 10 for that line plus the
    // spacing of 3.
    layout->SetVerticalAlignment(FONT_ALIGN_TOP, 3);
    // Both start at values no size can have, so the checks prove that GetSize writes them.
    float w = -1, h = -1;
    layout->GetSize(w, h);
    EXPECT_EQ(w, 0.0f);
    EXPECT_EQ(h, 13.0f);
}

TEST(TextLayout, NullTextAssertsAndLaysOutEmpty)
{
    fakes::FakeFont font;
    // The record of asserts is shared by the whole program; emptying it first makes the count of 1
    // below this test's own.
    platform::ClearRecordedAsserts();
    Layout layout = Lay(font, nullptr);
    const auto asserts = platform::RecordedAsserts();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].expression, "pString != NULL");
    ASSERT_EQ(layout->m_kLines.size(), 1u);
    EXPECT_TRUE(layout->m_kLines[0]->m_kWords.empty());
    platform::ClearRecordedAsserts();
}

TEST(TextLayout, LeftToRightPlacesWithOffsetsAndKerning)
{
    fakes::FakeFont font;
    // After the code and a first number come the offset and the advance, then the kerning pairs in
    // ascending order of code.
    font.Set('A', 4, 1.0f, 4.0f, {{'T', -1}, {'V', -2}});
    font.Set('V', 4, -1.0f, 5.0f);
    Layout layout = Lay(font, u"AVa");
    const FontTextWord& word = *layout->m_kLines[0]->m_kWords[0];
    ASSERT_EQ(word.m_kPlacements.size(), 3u);
    EXPECT_EQ(word.m_kPlacements[0]->m_fX, 1.0f);             // A's offset
    // The pen keeps the offset of the glyph before: 1 + 4 is 5, kerning takes it to 3, and V's
    // offset of -1 puts V at 2.
    EXPECT_EQ(word.m_kPlacements[1]->m_fX, 1.0f + 4 - 2 - 1);  // + A's advance, kerning, V's offset
    EXPECT_EQ(word.m_kPlacements[2]->m_fX, 2.0f + 5 + 0);
    // Truncated offset + advance per glyph; kerning does not count.
    EXPECT_EQ(word.m_fWidth, 5.0f + 4.0f + 3.0f);
}

TEST(TextLayout, RightToLeftPlacesLeftwards)
{
    fakes::FakeFont font;
    font.Set('x', 4, 0.0f, 3.5f);
    Layout layout = Lay(font, u"xa x", FONT_RIGHT_TO_LEFT);
    const FontTextLine& line = *layout->m_kLines[0];
    const FontTextWord& word = *line.m_kWords[0];
    // Going left, a glyph sits its own width of 4 to the left of the pen at 0. The next one is
    // counted from the pen again: 3.5 for x's advance and 3 for a's width give -6.5.
    EXPECT_EQ(word.m_kPlacements[0]->m_fX, -4.0f);
    EXPECT_EQ(word.m_kPlacements[1]->m_fX, -4.0f + 4 - 3.5f - 3);
    EXPECT_EQ(word.m_fWidth, 3.0f + 3.0f);  // truncated advances
    ASSERT_EQ(line.m_kWords.size(), 3u);
    EXPECT_EQ(line.m_kWords[1]->m_fX, -6.0f);
    EXPECT_EQ(line.m_kWords[2]->m_fX, -8.0f);
    EXPECT_EQ(line.m_fWidth, 11.0f);
}

TEST(TextLayout, OtherDirectionPlacesNothing)
{
    fakes::FakeFont font;
    // 7 stands for neither direction, so the line gets no width and aligning it right moves it by
    // nothing.
    Layout layout = Lay(font, u"ab c", 7);
    const FontTextLine& line = *layout->m_kLines[0];
    EXPECT_EQ(line.m_fWidth, 0.0f);
    for (const auto& word : line.m_kWords)
        for (const auto& p : word->m_kPlacements)
            EXPECT_EQ(p->m_fX, 0.0f);
    layout->SetHorizontalAlignment(FONT_ALIGN_RIGHT);
    EXPECT_EQ(line.m_iX, 0);
}

TEST(TextLayout, KerningStopsAtFirstGreaterCode)
{
    // The search walks the list and gives up at the first code greater than the one sought. For 3
    // it meets 5 at once and answers 0; for 9 it passes 5 and 3 and finds 4. A table must
    // therefore be in ascending order to be found in full.
    const KerningPair pairs[] = {{5, 1}, {3, 7}, {9, 4}};
    FontGlyph g;
    g.m_iKerningCount = 3;
    g.m_pkKerning = pairs;
    EXPECT_EQ(g.GetKerning(5), 1);
    EXPECT_EQ(g.GetKerning(3), 0);  // out of order behind a greater code
    EXPECT_EQ(g.GetKerning(9), 4);
    EXPECT_EQ(g.GetKerning(11), 0);
    FontGlyph none;
    EXPECT_EQ(none.GetKerning(5), 0);
}

TEST(TextLayout, HorizontalAlignment)
{
    fakes::FakeFont font;
    // An odd width shows the rounding: half of 7 is 3.5, and centring moves by 3. Right to left,
    // the same shifts start from 7 instead of 0, which gives 7, 4 and 0.
    font.Set('w', 7, 0.0f, 7.0f);
    struct Row {
        int32_t direction, kind, x;
    } rows[] = {
        {FONT_LEFT_TO_RIGHT, FONT_ALIGN_LEFT, 0},  {FONT_LEFT_TO_RIGHT, FONT_ALIGN_HCENTER, -3},
        {FONT_LEFT_TO_RIGHT, FONT_ALIGN_RIGHT, -7}, {FONT_LEFT_TO_RIGHT, 9, 0},
        {FONT_RIGHT_TO_LEFT, FONT_ALIGN_LEFT, 7},  {FONT_RIGHT_TO_LEFT, FONT_ALIGN_HCENTER, 4},
        {FONT_RIGHT_TO_LEFT, FONT_ALIGN_RIGHT, 0}, {FONT_RIGHT_TO_LEFT, 9, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.direction << " " << row.kind);
        Layout layout = Lay(font, u"w", row.direction);
        // No row expects 99, so a kind that left m_iX untouched would fail; kind 9 has to write 0
        // as well.
        layout->m_kLines[0]->m_iX = 99;
        layout->SetHorizontalAlignment(row.kind);
        EXPECT_EQ(layout->m_iHorizontalAlign, row.kind);
        EXPECT_EQ(layout->m_kLines[0]->m_iX, row.x);
    }
}

TEST(TextLayout, VerticalAlignment)
{
    fakes::FakeFont font;
    // Each line takes 10 plus the spacing, the last one included. With spacing 2 three lines make
    // 36, so centring starts at -18 and steps by 12; bottom with spacing 0 starts at -30. Kind 5
    // is placed as top is.
    struct Row {
        int32_t kind, spacing;
        std::vector<int32_t> y;
    } rows[] = {
        {FONT_ALIGN_VCENTER, 2, {-18, -6, 6}},
        {FONT_ALIGN_TOP, 2, {0, 12, 24}},
        {FONT_ALIGN_BOTTOM, 0, {-30, -20, -10}},
        {5, 1, {0, 11, 22}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Layout layout = Lay(font, u"a\nb\nc");
        layout->SetVerticalAlignment(row.kind, row.spacing);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(layout->m_kLines[i]->m_iY, row.y[i]);
        float w, h;
        layout->GetSize(w, h);
        EXPECT_EQ(h, float(3 * (10 + row.spacing)));
    }
}

TEST(TextLayout, WrapKeepsTrailingSpacesOnTheFirstLine)
{
    fakes::FakeFont font;
    Layout layout = Lay(font, u"abcd efgh");  // 12 + 2 + 12
    // "abcd" and the space make 14; "efgh" would bring the line to 26, more than 20, so it opens a
    // second line.
    layout->WrapToWidth(20);
    ASSERT_EQ(layout->m_kLines.size(), 2u);
    const FontTextLine& first = *layout->m_kLines[0];
    const FontTextLine& second = *layout->m_kLines[1];
    ASSERT_EQ(first.m_kWords.size(), 2u);
    EXPECT_EQ(first.m_kWords[1]->m_bSpace, 1);
    EXPECT_EQ(first.m_fWidth, 12.0f);  // the space run's width taken off
    EXPECT_EQ(first.m_bContinuation, 0);
    EXPECT_EQ(second.m_bContinuation, 1);
    EXPECT_EQ(second.m_iFirstIndex, 5);
    EXPECT_EQ(second.m_fWidth, 12.0f);
    EXPECT_EQ(second.m_kWords[0]->m_fX, 0.0f);
    EXPECT_EQ(layout->m_fWidth, 14.0f);  // measured before the trim
    // Wrapping also places the lines vertically, so the new line sits 10 lower without an
    // alignment call after it.
    EXPECT_EQ(second.m_iY, 10);
}

TEST(TextLayout, WrapEdgeCases)
{
    fakes::FakeFont font;
    // At 8, "ab" and its space fill the line exactly and "cd" would reach 14, so it moves down. At
    // 14, "cd ef" is 6 + 2 + 6 and still fits.
    struct Row {
        const char16_t* text;
        uint32_t width;
        std::vector<float> lineWidths;
    } rows[] = {
        {u"abcd efgh", 0, {26}},          // 0: nothing happens
        {u"abcd efgh", 26, {26}},         // fits exactly
        {u"abcdefgh ab", 5, {24, 6}},     // a wider word stays alone
        {u"ab cd ef", 8, {6, 6, 6}},      // every word on its own line
        {u"ab\ncd ef gh", 14, {6, 14, 6}},
        {u"ab        ", 4, {6}},          // spaces never start a line
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.width);
        Layout layout = Lay(font, row.text);
        layout->WrapToWidth(row.width);
        ASSERT_EQ(layout->m_kLines.size(), row.lineWidths.size());
        for (size_t i = 0; i < row.lineWidths.size(); ++i)
            EXPECT_EQ(layout->m_kLines[i]->m_fWidth, row.lineWidths[i]) << i;
    }
}

TEST(TextLayout, TwoWrapsEqualOneAtTheSecondWidth)
{
    fakes::FakeFont font;
    // Width 8 leaves one word on each line. If the second wrap merely split those lines, nothing
    // would join up again; it has to start from the unwrapped lines, which at 15 gives "ab cd",
    // "ef gh", "ij" and "kl mn".
    const char16_t* text = u"ab cd ef gh ij\nkl mn";
    for (int32_t direction : {FONT_LEFT_TO_RIGHT, FONT_RIGHT_TO_LEFT}) {
        Layout twice = Lay(font, text, direction);
        // The alignment is set before the wrap, so the wrap itself must apply it to the lines it
        // makes.
        twice->SetHorizontalAlignment(FONT_ALIGN_HCENTER);
        twice->SetVerticalAlignment(FONT_ALIGN_BOTTOM, 1);
        twice->WrapToWidth(8);
        twice->WrapToWidth(15);
        Layout once = Lay(font, text, direction);
        once->SetHorizontalAlignment(FONT_ALIGN_HCENTER);
        once->SetVerticalAlignment(FONT_ALIGN_BOTTOM, 1);
        once->WrapToWidth(15);
        ASSERT_EQ(twice->m_kLines.size(), once->m_kLines.size());
        EXPECT_EQ(twice->m_fWidth, once->m_fWidth);
        for (size_t i = 0; i < once->m_kLines.size(); ++i) {
            const FontTextLine& a = *twice->m_kLines[i];
            const FontTextLine& b = *once->m_kLines[i];
            EXPECT_EQ(a.m_kWords.size(), b.m_kWords.size());
            EXPECT_EQ(a.m_fWidth, b.m_fWidth);
            EXPECT_EQ(a.m_iX, b.m_iX);
            EXPECT_EQ(a.m_iY, b.m_iY);
            EXPECT_EQ(a.m_iFirstIndex, b.m_iFirstIndex);
            EXPECT_EQ(a.m_bContinuation, b.m_bContinuation);
            // The word counts were compared without stopping the test, so the loop keeps to the
            // shorter list.
            for (size_t w = 0; w < a.m_kWords.size() && w < b.m_kWords.size(); ++w)
                EXPECT_EQ(a.m_kWords[w]->m_fX, b.m_kWords[w]->m_fX);
        }
    }
}

TEST(TextLayout, ConsolidateUndoesTheWrap)
{
    fakes::FakeFont font;
    Layout layout = Lay(font, u"ab cd ef");
    layout->WrapToWidth(6);
    ASSERT_EQ(layout->m_kLines.size(), 3u);
    layout->Consolidate();
    ASSERT_EQ(layout->m_kLines.size(), 1u);
    const FontTextLine& line = *layout->m_kLines[0];
    EXPECT_EQ(line.m_kWords.size(), 5u);
    // The spaces trimmed by the wrap count again: 6 + 2 + 6 + 2 + 6.
    EXPECT_EQ(line.m_fWidth, 22.0f);
    EXPECT_EQ(layout->m_fWidth, 22.0f);
    EXPECT_EQ(line.m_kWords[4]->m_fX, 16.0f);
}

TEST(TextLayout, ConsolidateWithALeadingContinuationKeepsItAsALine)
{
    fakes::FakeFont font;
    Layout layout = Lay(font, u"ab\ncd\nef");
    // A first line marked as a continuation has no line before it to join. It raises the assert
    // and stays a line, while the third line joins the second.
    layout->m_kLines[0]->m_bContinuation = 1;
    layout->m_kLines[2]->m_bContinuation = 1;
    platform::ClearRecordedAsserts();
    layout->Consolidate();
    const auto asserts = platform::RecordedAsserts();
    ASSERT_EQ(asserts.size(), 1u);
    EXPECT_EQ(asserts[0].expression, "pLineConsolidate");
    ASSERT_EQ(layout->m_kLines.size(), 2u);
    EXPECT_EQ(layout->m_kLines[0]->m_kWords.size(), 1u);
    EXPECT_EQ(layout->m_kLines[1]->m_kWords.size(), 2u);  // "cd" took "ef"
    // Leaves no recorded assert behind for the tests that follow.
    platform::ClearRecordedAsserts();
}

TEST(TextLayout, MeasureTextIgnoresKerningAndWraps)
{
    fakes::FakeFont font;
    font.Set('A', 4, 1.0f, 4.0f, {{'V', -2}});
    font.Set('V', 4, -1.0f, 5.0f);
    float w = 0, h = 0;
    font.MeasureText(FONT_LEFT_TO_RIGHT, "AV", w, h);
    // Offset plus advance gives 5 and 4; the kerning of -2 would make it 7 if it counted.
    EXPECT_EQ(w, 5.0f + 4.0f);
    EXPECT_EQ(h, 10.0f);
    font.MeasureText(FONT_LEFT_TO_RIGHT, "ab\nabcd", w, h);
    EXPECT_EQ(w, 12.0f);
    EXPECT_EQ(h, 20.0f);
    // A byte above 127 is the character of that value.
    font.Set(0xE9, 9, 0.0f, 9.0f);
    // As a signed char this byte is -23, so it has to be widened as unsigned to reach the glyph
    // set above.
    font.MeasureText(FONT_LEFT_TO_RIGHT, "\xE9", w, h);
    EXPECT_EQ(w, 9.0f);
}

TEST(TextLayout, ClearAndHelpersOnEmptyThings)
{
    fakes::FakeFont font;
    // A word or line made without a layout is empty, and taking from it or splitting it answers
    // null.
    FontTextWord word;
    EXPECT_EQ(word.RemoveLastGlyph(FONT_LEFT_TO_RIGHT), nullptr);
    FontTextLine line;
    EXPECT_EQ(line.RemoveLastWord(), nullptr);
    EXPECT_EQ(line.SplitAtWidth(FONT_LEFT_TO_RIGHT, 5.0f), nullptr);
    Layout layout = Lay(font, u"a\nb");
    layout->Clear();
    EXPECT_TRUE(layout->m_kLines.empty());
    layout->WrapToWidth(3);  // no lines: nothing happens
    layout->SetHorizontalAlignment(FONT_ALIGN_RIGHT);
    // With no lines the call does not even store the kind, so it is still left.
    EXPECT_EQ(layout->m_iHorizontalAlign, FONT_ALIGN_LEFT);
}
