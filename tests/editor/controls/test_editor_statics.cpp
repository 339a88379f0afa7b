// The editor's shared statics: message numbers, placeholder names, count
// formats.
#include <gtest/gtest.h>

#include "editor/shell/EditorStatics.h"
#include "platform/mfc/MfcDriver.h"

// Checks the values the editor's parts share: registered message numbers, placeholder label names
// and the wording of summary counts. The numbers and texts are compared directly. For delivery, a
// small window with a message map records what it receives, and a posted message has to travel
// through the queue to reach it.
TEST(EditorStatics, MessagesRegisterOnceAndArriveWithZeroParameters)
{
    const UINT messages[] = {g_msgGoToFirstPage, g_msgSetActive, g_msgUpdateCultAttList,
                             g_msgCultAttListDialogClosed};
    // RegisterWindowMessage hands out numbers from 0xC000 up and returns 0 on failure, so this
    // also catches a failed registration.
    for (UINT m : messages)
        EXPECT_GE(m, 0xC000u);
    // Registering the same string again gives the same number, which is how separate parts of a
    // program agree on a message.
    EXPECT_EQ(RegisterWindowMessage("SetActive"), g_msgSetActive);
    EXPECT_NE(g_msgSetActive, g_msgGoToFirstPage);
}

namespace {
class Target : public CWnd {
public:
    DECLARE_MESSAGE_MAP()
    std::vector<std::pair<WPARAM, LPARAM>> got;
    // Records the parameters of each arrival, so that the test can check both the count and the
    // values.
    LRESULT OnSetActive(WPARAM w, LPARAM l)
    {
        got.push_back({w, l});
        return 1;
    }
};
BEGIN_MESSAGE_MAP(Target, CWnd)
    ON_REGISTERED_MESSAGE(g_msgSetActive, &Target::OnSetActive)
END_MESSAGE_MAP()
}  // namespace

TEST(EditorStatics, ARegisteredMessageReachesItsMapEntry)
{
    mfc::ScopedUi ui;
    Target t;
    ASSERT_TRUE(t.Create("", "", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    t.PostMessage(g_msgSetActive, 0, 0);
    // PostMessage only queues the message; nothing may arrive before Pump runs the queue.
    EXPECT_TRUE(t.got.empty());
    ui.Pump();
    EXPECT_EQ(t.got, (std::vector<std::pair<WPARAM, LPARAM>>{{0, 0}}));
}

TEST(EditorStatics, PlaceholderNamesAndCountFormats)
{
    // The numbers in the names count from one, the indexes from zero: index 2 is Religion3.
    EXPECT_STREQ(kPlaceholderLabelNames[2], "Religion3");
    EXPECT_STREQ(kPlaceholderLabelNames[11], "Ethnic6");
    // Zero padding differs by kind: cities and policies fill two digits (5 gives 05), tactics,
    // victory conditions and events three (12 gives 012), and alliances show none. A count that
    // already has its full width, such as 123, stays as it is.
    struct Case {
        SummaryCount which;
        int count;
        const char* text;
    } cases[] = {
        {SummaryCount::Cities, 5, "05 cities exist"},
        {SummaryCount::Alliances, 3, "3 alliances exist"},
        {SummaryCount::Tactics, 12, "012 tactics exist"},
        {SummaryCount::Groups, 123, "123 groups exist"},
        {SummaryCount::VictoryConditions, 7, "007 victory conditions exist"},
        {SummaryCount::Events, 0, "000 events exist"},
        {SummaryCount::ActivePolicies, 9, "09 active policies exist"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatSummaryCount(c.which, c.count), c.text);
}
