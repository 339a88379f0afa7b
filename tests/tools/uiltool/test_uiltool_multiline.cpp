// The text-area fixture built from its text: both boxes load set up, draw
// their selection over the lines the text drawable laid out, and write the
// bytes they were built from.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "GbuiTestSupport.h"
#include "UilText.h"
#include "gbuiGUIPartition.h"
#include "gbuiSimpleMultilineEditBox.h"

namespace {

// Builds the text-area layout from its text source, loads the binary back as a game would, and
// checks both edit boxes through to selection drawing. BuildFixture writes its file into the
// "Fonts" folder that the constructor makes the root, so the layout can be loaded by bare name.
// Its returned bytes are then compared with what Saved reads back, which makes the test a full
// round trip from text to binary to objects to binary.
class MultilineFixture : public gbuitest::ToolkitTest {
protected:
    MultilineFixture()
    {
        AddShippedFont("Fonts/DejaVuSans.cel");
        SetGbuiRootFolder("Fonts", nullptr);
    }

    // The fixture's text built to binary bytes, written under the folder.
    std::string BuildFixture()
    {
        gbuiGUIPartition built;
        std::string why, bytes;
        const std::string text = std::string(VLTR_TEST_DATA) + "/uil/multiline.txt";
        EXPECT_TRUE(uiltool::ReadLayoutFile(text, true, built, &why)) << why;
        EXPECT_TRUE(uiltool::WriteLayout(built, false, &bytes, &why)) << why;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything loads it.
        std::ofstream(m_root / "Fonts" / "multiline.uil", std::ios::binary) << bytes;
        return bytes;
    }
    std::string Saved(gbuiGUIPartition& layout)
    {
        const auto path = m_root / "Fonts" / "saved.uil";
        EXPECT_TRUE(layout.Save(path.string().c_str()));
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(MultilineFixture, LoadsSetUpDrawsItsLinesAndWritesItsBytes)
{
    const std::string bytes = BuildFixture();
    gbuiGUIPartition layout;
    m_debug.Clear();
    ASSERT_TRUE(layout.Load("multiline.uil", nullptr, true));
    EXPECT_FALSE(Logged("Can't load"));
    auto* area = dynamic_cast<gbuiSimpleMultilineEditBox*>(layout.GetControlById(1));
    auto* internal = dynamic_cast<gbuiInternalSimpleMultilineEditBox*>(layout.GetControlById(2));
    ASSERT_NE(area, nullptr);
    ASSERT_NE(internal, nullptr);
    // The cast gives both pointers one type, which the braced list needs.
    for (gbuiSimpleMultilineEditBox* box : {area, static_cast<gbuiSimpleMultilineEditBox*>(internal)}) {
        ASSERT_TRUE(box->GetTextDrawable());
        EXPECT_TRUE(box->GetTextDrawable()->m_flags & gbuiDrawable::kWrap);
        // 194 is the width of 200 less an inset of 3 on both sides.
        EXPECT_EQ(box->m_wordWrapWidth, 194.0f);
        EXPECT_TRUE(box->m_selectionRectLast && box->m_selectionRectMiddle);
    }
    EXPECT_EQ(Saved(layout), bytes);

    // The first paragraph wraps: selecting everything spans three lines or
    // more, the middle ones whole.
    area->Show(true);
    area->Activate();
    // Character 1 is Ctrl+A, which selects all and leaves the caret at the end.
    area->OnChar(1, 0);
    const float h = area->LineHeight();
    ASSERT_GT(h, 0.0f);
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
    area->CaretPosition(0, x0, y0);
    area->CaretPosition(area->GetCaretPos(), x1, y1);
    EXPECT_EQ(y0, 3.0f);
    const float lines = (y1 - y0) / h;
    // Holds only when the caret moved down by a whole number of lines.
    EXPECT_EQ(lines, float(int(lines)));
    EXPECT_GE(lines, 2.0f);
    for (gbuiRectangle* part : {area->m_spSelectionBar.Get(), area->m_selectionRectLast.Get(),
                                area->m_selectionRectMiddle.Get()})
        EXPECT_EQ(part->GetNode()->GetParent(), area->GetScreenNode());
    EXPECT_EQ(area->m_spSelectionBar->m_position.x, x0);
    EXPECT_EQ(area->m_spSelectionBar->m_width, 200.0f - x0);
    EXPECT_EQ(area->m_selectionRectMiddle->m_position.x, 3.0f);
    EXPECT_EQ(area->m_selectionRectMiddle->m_position.y, 3.0f + h);
    // With lines = 3, this bar starts at 3 + h and is 2h high, ending at 3 + 3h, where the last
    // line's bar begins.
    EXPECT_EQ(area->m_selectionRectMiddle->m_height, (lines - 1.0f) * h);
    EXPECT_EQ(area->m_selectionRectLast->m_position.y, y1);
    EXPECT_EQ(area->m_selectionRectLast->m_width, x1 - 3.0f);
    area->Deactivate();
}

}  // namespace
