// Line ends between the model ("\n") and multi-line edits ("\r\n"), and
// texts of any length passing whole.
#include <gtest/gtest.h>

#include <algorithm>

#include "editor/controls/MultilineText.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcDriver.h"

using mfc::ScopedUi;

namespace {
// Checks the two helpers that carry text between a model string and a multi-line edit. EditHost
// supplies a real edit inside a popup; it needs a ScopedUi opened before it. The tests set a text,
// look at what the edit holds, and read it back, expecting the model's own line ends to return
// unchanged.
struct EditHost {
    CWnd top;
    CEdit edit;
    EditHost()
    {
        top.Create("", "host", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200), nullptr, 0);
        edit.Create("EDIT", "", WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN, CRect(0, 0, 280, 180), &top, 7);
    }
};
}  // namespace

TEST(MultilineText, ShowsCrLfAndReadsBackTheModelText)
{
    // Only "\n" is widened to "\r\n". A lone "\r" passes through both ways as it is, even at the
    // end of the text.
    struct Case {
        std::string model, shown;
    } cases[] = {
        {"a\nb", "a\r\nb"},
        {"x\ry", "x\ry"},
        {"\n\nend\n", "\r\n\r\nend\r\n"},
        {"", ""},
        {"trailing\r", "trailing\r"},
    };
    for (const Case& c : cases) {
        ScopedUi ui;
        EditHost host;
        SetMultilineText(&host.edit, c.model);
        EXPECT_EQ(ScopedUi::Text(host.edit.m_hWnd), c.shown);
        // Starts with other content, so the empty model also proves that the old text is replaced.
        std::string back = "stale";
        GetMultilineText(&host.edit, back);
        EXPECT_EQ(back, c.model);
    }
}

TEST(MultilineText, EnterTypedIntoTheEditReadsBackAsLineFeed)
{
    ScopedUi ui;
    EditHost host;
    ui.Type(host.edit.m_hWnd, "first line\r\nsecond\r\n");
    std::string back;
    GetMultilineText(&host.edit, back);
    EXPECT_EQ(back, "first line\nsecond\n");
}

TEST(MultilineText, LongTextsComeBackWhole)
{
    // The lengths tried are 16382, one more than that, and 20000, the last made of 1000 lines of
    // 19 letters and a line feed.
    std::string plain(16382, 'q');
    std::string lines;
    for (int i = 0; i < 1000; ++i)
        lines += std::string(19, char('a' + i % 26)) + "\n";
    ASSERT_EQ(lines.size(), 20000u);
    for (const std::string& text : {plain, lines, plain + "z"}) {
        ScopedUi ui;
        EditHost host;
        SetMultilineText(&host.edit, text);
        // The edit holds one extra "\r" for each line feed, so the 20000 characters become 21000
        // there.
        EXPECT_EQ(ScopedUi::Text(host.edit.m_hWnd).size(), text.size() + size_t(std::count(text.begin(), text.end(), '\n')));
        std::string back;
        GetMultilineText(&host.edit, back);
        EXPECT_EQ(back, text);
    }
}

TEST(MultilineText, ANullControlIsIgnored)
{
    std::string out = "old";
    // Setting does nothing without a control, but reading still clears the output: "old" must not
    // survive as if it had been read.
    SetMultilineText(nullptr, "x");
    GetMultilineText(nullptr, out);
    EXPECT_EQ(out, "");
}
