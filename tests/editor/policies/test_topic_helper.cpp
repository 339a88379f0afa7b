// The topic helper in an actor's preferences, with a fake host dialog: the
// limit of eight key policies, visited topics, the " (Active)" mark and the
// host's alliance and allegiance updates.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "editor/policies/PolicyTopicPages.h"
#include "game/model/GameData.h"
#include "game/model/Group.h"
#include "game/model/PoliticalOrg.h"
#include "platform/mfc/MfcDriver.h"

namespace {

using mfc::ScopedUi;
using policy_ids::TopicRow;

// Drives a policy topic page inside a modal property sheet and checks what its helper writes back.
// FakeHost stands in for the dialog that owns the page: a test sets its pending flag, group and
// model, then reads edited and allegiance to learn which host calls were made. ActorPage points
// the helper at its own table, values, keys, flags and visited set, so a click or drag shows
// directly in those members. State the page reads on opening must be set before ActorPage::Run,
// whose body executes while the sheet is up.
struct FakeHost : IPolicyTopicHost {
    int index = 2;
    bool pending = false;
    Group* group = nullptr;
    GameData* model = nullptr;
    std::string allegiance = "unset";
    int edited = 0;
    int SelectedIndex() const override { return index; }
    bool PendingFirstPage() const override { return pending; }
    Group* CurrentGroup() const override { return group; }
    GameData* Model() const override { return model; }
    void SetAllegianceText(const std::string& text) override { allegiance = text; }
    void MarkSelectedAllianceEdited() override { ++edited; }
};

// Sized for 37 policies, with five level texts apiece in one flat list of 185. All policies are
// included, and actor mode is on.
PolicyTable ActorTable()
{
    PolicyTable t;
    t.m_names.resize(37);
    t.m_included.assign(37, 1);
    t.m_categories.assign(37, 0);
    t.m_tooltips.resize(37);
    t.m_levelTexts.resize(37 * 5);
    t.m_bActorMode = true;
    return t;
}

// An actor's preferences on the Economics page in a sheet of its own.
struct ActorPage {
    ScopedUi ui;
    PolicyTable table = ActorTable();
    std::vector<int> values = std::vector<int>(37, 5);
    std::vector<uint8_t> keys = std::vector<uint8_t>(37, 0);
    std::set<int32_t> visited;
    bool modified = false, changed = false;
    FakeHost host;
    // Declared last so that it is destroyed first, while the table, vectors and host its helper
    // points to still exist.
    CEconPolicy page;

    explicit ActorPage(int kind)
    {
        CPolicyTopicHelper& h = page.m_helper;
        h.m_pTable = &table;
        h.m_pValues = &values;
        h.m_pKeyBits = &keys;
        h.m_pModified = &modified;
        h.m_pChanged = &changed;
        h.m_pVisited = &visited;
        h.m_hostKind = kind;
        h.m_pHost = &host;
    }
    // Opens the sheet and runs the body from the modal callback, when the page's controls can be
    // reached.
    void Run(const std::function<void()>& body)
    {
        CPropertySheet sheet("Manifesto");
        sheet.AddPage(&page);
        // Catches a sheet that never reached the callback: the body's expectations would be
        // skipped and the test would pass without checking them.
        bool ran = false;
        ui.OnModal(0, [&](CWnd& w) {
            ran = true;
            body();
            // Closes the sheet, so that DoModal returns.
            ui.Cancel(w);
        });
        sheet.DoModal();
        EXPECT_TRUE(ran);
    }
    // The member pointer chooses the control within the row: &TopicRow::key yields the id of the
    // key box, &TopicRow::slider that of the slider.
    HWND Row(int row, int TopicRow::*which) const { return ScopedUi::Item(page, page.Definition().rows[row].*which); }
};

TEST(PolicyTopicHelper, ANinthKeyIsRefusedUntilOneIsCleared)
{
    ActorPage a(CPolicyTopicHelper::kAllianceHost);
    // Eight keys, which is the limit, all in slots other than the one clicked below: row 0 of this
    // page is slot 3.
    for (int slot : {0, 1, 2, 8, 9, 10, 11, 12})
        a.keys[size_t(slot)] = 1;
    a.Run([&] {
        for (int r = 0; r < 5; ++r)
            EXPECT_TRUE(ScopedUi::Visible(a.Row(r, &TopicRow::key))) << r;
        const std::vector<uint8_t> before = a.keys;
        // Arranged ahead of the click, because the message box has to be answered while the click
        // is being handled.
        a.ui.AnswerMessageBox(IDOK, "Only 8 key policies are allowed per Alliance, Group, or Character.");
        a.ui.Click(a.Row(0, &TopicRow::key));
        // The refusal must also undo the tick in the box itself, or the screen would disagree with
        // the unchanged key list.
        EXPECT_EQ(ScopedUi::Check(a.Row(0, &TopicRow::key)), UINT(BST_UNCHECKED));
        EXPECT_EQ(a.keys, before);
        EXPECT_FALSE(a.modified);
        EXPECT_FALSE(a.changed);
        EXPECT_EQ(a.host.edited, 0);
        const std::vector<std::string>& calls = a.ui.Calls();
        bool captioned = false;
        for (const std::string& c : calls)
            captioned = captioned || c.find("Policy Preferences") != std::string::npos;
        EXPECT_TRUE(captioned);
        // One key fewer, and the ninth is taken.
        a.keys[12] = 0;
        // Seven keys are left, so slot 3 becomes the eighth.
        a.ui.Click(a.Row(0, &TopicRow::key));
        EXPECT_EQ(a.keys[3], 1);
        EXPECT_TRUE(a.modified);
        EXPECT_TRUE(a.changed);
        EXPECT_EQ(a.host.edited, 1);
        // Clearing a key is allowed with the list at its limit.
        a.ui.Click(a.Row(0, &TopicRow::key));
        EXPECT_EQ(a.keys[3], 0);
    });
}

TEST(PolicyTopicHelper, VisitsAreRecordedUnlessTheFirstPageIsPending)
{
    ActorPage a(CPolicyTopicHelper::kGroupHost);
    // Set before Run, so that the activation on opening already finds the first page pending.
    a.host.pending = true;
    a.Run([&] {
        EXPECT_TRUE(a.visited.empty());
        a.host.pending = false;
        // Activates the page again by hand; with the flag down, this visit is the one recorded, as
        // 2 * 8 + 2 = 18.
        a.page.OnSetActive();
        EXPECT_EQ(a.visited, (std::set<int32_t>{2 * 8 + 2}));
    });
}

TEST(PolicyTopicHelper, StatusQuoHostRecordsNoVisit)
{
    ActorPage a(CPolicyTopicHelper::kNoHost);
    a.Run([&] { EXPECT_TRUE(a.visited.empty()); });
}

TEST(PolicyTopicHelper, ActiveMarkOnceAndActorRowsDisabledWithoutMark)
{
    ActorPage a(CPolicyTopicHelper::kAllianceHost);
    // Slot 4 is row 1 of the page. Excluding it disables that row's slider and key box, but in
    // actor mode the label stays plain.
    a.table.m_included[4] = 0;
    a.Run([&] {
        CPolicyTopicPage& p = a.page;
        EXPECT_FALSE(ScopedUi::Enabled(a.Row(1, &TopicRow::slider)));
        EXPECT_FALSE(ScopedUi::Enabled(a.Row(1, &TopicRow::key)));
        EXPECT_EQ(ScopedUi::Text(a.Row(1, &TopicRow::label)), "Monetary Policy");
        EXPECT_EQ(ScopedUi::Text(a.Row(0, &TopicRow::label)), "Land Ownership");
        // The same row in the status quo: the mark once.
        a.table.m_bActorMode = false;
        // Run twice on row 0, slot 3: appending blindly would give the mark a second time.
        for (int i = 0; i < 2; ++i)
            p.m_helper.UpdatePolicyRow(p.m_sliders, p.m_gauges, p.m_keys, p.m_labels, 0, 3);
        EXPECT_EQ(ScopedUi::Text(a.Row(0, &TopicRow::label)), "Land Ownership (Active)");
    });
}

TEST(PolicyTopicHelper, AnAllianceChangeMarksItEdited)
{
    ActorPage a(CPolicyTopicHelper::kAllianceHost);
    a.Run([&] {
        // Position 1 stores 9: the value is 10 less the slider position.
        a.ui.DragSlider(a.Row(2, &TopicRow::slider), 1);
        EXPECT_EQ(a.values[5], 9);
        EXPECT_EQ(a.host.edited, 1);
        EXPECT_EQ(a.host.allegiance, "unset");
    });
}

TEST(PolicyTopicHelper, AGroupChangeUpdatesTheAllegianceText)
{
    // Declared before the page, so the model outlives the host that points to it.
    GameData g;
    auto* regime = new PoliticalOrg();
    regime->Name = "Regime";
    regime->my_GameData = &g;
    g.PoliticalOrgs.push_back(regime);
    auto* workers = new Group();
    workers->Name = "Workers";
    workers->my_GameData = &g;
    g.Groups.push_back(workers);
    ActorPage a(CPolicyTopicHelper::kGroupHost);
    a.host.group = workers;
    a.host.model = &g;
    a.Run([&] {
        a.ui.DragSlider(a.Row(0, &TopicRow::slider), 2);
        EXPECT_EQ(a.values[3], 8);
        // Two checks are needed: this one proves that the host was called, since an empty text is
        // a valid result when the group ends with no allegiance.
        EXPECT_NE(a.host.allegiance, "unset");
        EXPECT_EQ(a.host.allegiance, workers->Allegiance ? workers->Allegiance->Name : std::string());
        EXPECT_EQ(a.host.edited, 0);
    });
}

TEST(PolicyTopicHelper, NoValuesDisablesEveryRow)
{
    ActorPage a(CPolicyTopicHelper::kCharacterHost);
    // Cleared before Run, so the page opens without values; it must then record no visit either,
    // though the host kind is not kNoHost.
    a.page.m_helper.m_pValues = nullptr;
    a.Run([&] {
        for (int r = 0; r < a.page.RowCount(); ++r) {
            EXPECT_FALSE(ScopedUi::Enabled(a.Row(r, &TopicRow::slider))) << r;
            EXPECT_FALSE(ScopedUi::Enabled(a.Row(r, &TopicRow::key))) << r;
        }
        EXPECT_TRUE(a.visited.empty());
    });
}

TEST(PolicyTopicHelper, AShortValueListIsNeverWrittenPast)
{
    ActorPage a(CPolicyTopicHelper::kAllianceHost);
    // Only slots 0 to 3 exist. Row 4 lies past the end, so its drag must change nothing, while row
    // 0 is slot 3, the last valid one, and takes 10.
    a.values.assign(4, 5);
    a.Run([&] {
        a.ui.DragSlider(a.Row(4, &TopicRow::slider), 0);
        EXPECT_EQ(a.values.size(), 4u);
        EXPECT_FALSE(a.modified);
        a.ui.DragSlider(a.Row(0, &TopicRow::slider), 0);
        EXPECT_EQ(a.values[3], 10);
    });
}

}  // namespace
