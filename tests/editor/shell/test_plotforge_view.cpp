// The main form: filling from the model, the general data's handlers, the
// bold captions, the national map choice, city-only mode and the counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "ViewFixture.h"
#include "Code/Common/NationalMap/CVectorMap.h"
#include "editor/resources/PlotforgeIds.h"
#include "game/model/GameNationalMap.h"
#include "game/model/Scenario.h"

namespace {

using namespace plotforge_ids;
using plotforge_fixture::AddAlliance;
using plotforge_fixture::AddCharacter;
using view_fixture::StartedEditor;

// Asks the picker itself for its date, by message, so a test sees what is shown and not what the
// model holds. The structure starts zeroed, so fields the control does not fill read as 0.
SYSTEMTIME DateOf(HWND picker)
{
    SYSTEMTIME st{};
    mfc::Send(picker, DTM_GETSYSTEMTIME, 0, LPARAM(&st));
    return st;
}

// The box shows the title kept: a comma dropped is told beside it.
TEST(PlotforgeView, TheTitleLosesItsCommasAndLeadingBlanks)
{
    StartedEditor e("view-title");
    ASSERT_NE(e.view, nullptr);
    // Commas are dropped with a note, leading blanks without one. The last case drops both its
    // commas, which leaves an empty title and still tells of it.
    struct Case {
        const char* typed;
        const char* stored;
        bool told;
    } cases[] = {{"a, b", "a b", true}, {" x", "x", false}, {"plain", "plain", false}, {",,", "", true}};
    for (const Case& c : cases) {
        // Cleared for each case, so the check at the end of the loop shows that this typing marked
        // the document and not the one before.
        e.doc->SetModifiedFlag(FALSE);
        // A note left open by the case before would be found again: "a, b" is told, and " x" after
        // it must not be.
        mfc::Send(e.Item(kTitleEdit), EM_HIDEBALLOONTIP, 0, 0);
        e.ui.Type(e.Item(kTitleEdit), c.typed);
        EXPECT_EQ(e.Model().Title, c.stored) << c.typed;
        EXPECT_EQ(e.Text(kTitleEdit), c.stored) << c.typed;
        EXPECT_EQ(mfc::ScopedUi::Note(e.Item(kTitleEdit)).find("No Commas") == 0, c.told) << c.typed;
        EXPECT_TRUE(e.doc->IsModified()) << c.typed;
    }
}

TEST(PlotforgeView, PlaceholdersAreShownNeverStored)
{
    StartedEditor e("view-placeholder");
    ASSERT_NE(e.view, nullptr);
    EXPECT_EQ(e.Text(kTitleEdit), "[enter title of scenario]");
    EXPECT_EQ(e.Text(kDescriptionEdit), "[enter scenario description (for main menu screen)]");
    EXPECT_EQ(e.Model().Title, "");
    EXPECT_EQ(e.Model().Description, "");
    // Showing a placeholder is not an edit: the model's strings stay empty and the document
    // unmarked, here and after the focus has cleared the boxes.
    EXPECT_FALSE(e.doc->IsModified());

    // The first focus after start-up keeps the placeholder, the next clears it.
    e.ui.Focus(e.Item(kTitleEdit));
    EXPECT_EQ(e.Text(kTitleEdit), "[enter title of scenario]");
    e.ui.Focus(e.Item(kDescriptionEdit));
    EXPECT_EQ(e.Text(kDescriptionEdit), "");
    e.ui.Focus(e.Item(kTitleEdit));
    EXPECT_EQ(e.Text(kTitleEdit), "");
    EXPECT_EQ(e.Model().Title, "");
    EXPECT_EQ(e.Model().Description, "");
    EXPECT_FALSE(e.doc->IsModified());

    // An author's own text in brackets survives every focus.
    e.ui.Type(e.Item(kTitleEdit), "[Draft]");
    e.ui.Type(e.Item(kDescriptionEdit), "[Notes]");
    // Takes the focus out of the description first, so that both boxes lose it and gain it again
    // with bracketed text in them. Telling a placeholder by its brackets alone would wipe
    // "[Draft]" here.
    e.ui.Focus(e.Item(kStartDate));
    e.ui.Focus(e.Item(kTitleEdit));
    e.ui.Focus(e.Item(kDescriptionEdit));
    EXPECT_EQ(e.Text(kTitleEdit), "[Draft]");
    EXPECT_EQ(e.Model().Title, "[Draft]");
    EXPECT_EQ(e.Model().Description, "[Notes]");
}

TEST(PlotforgeView, FillingShowsTheModelAndMarksNothing)
{
    StartedEditor e("view-fill");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    g.Title = "Spring";
    g.Description = "Line one\nLine two";
    g.StartDate = sDate(28, 2, 2024);
    // 2024 is a leap year: two days after 28 February is 1 March, by way of the 29th. An end
    // worked out without the leap day would show 2 March.
    g.MaxDays = 2;
    // The flag is cleared after the model is set, so that if it is up after the filling, the
    // filling raised it.
    e.doc->SetModifiedFlag(FALSE);
    e.view->OnInitialUpdate();
    EXPECT_FALSE(e.doc->IsModified());
    EXPECT_EQ(e.Text(kTitleEdit), "Spring");
    // The edit box needs "\r\n" to break a line, while the model keeps a bare "\n". The conversion
    // is made for the box, and filling must not write it back into the model.
    EXPECT_EQ(e.Text(kDescriptionEdit), "Line one\r\nLine two");
    EXPECT_EQ(g.Description, "Line one\nLine two");
    const SYSTEMTIME end = DateOf(e.Item(kEndDate));
    EXPECT_EQ(end.wYear, 2024);
    EXPECT_EQ(end.wMonth, 3);
    EXPECT_EQ(end.wDay, 1);
    // The blanks are quoted so that they are taken as literal text between day, month and year.
    EXPECT_EQ(mfc::FindWindow(e.Item(kStartDate))->dateFormat, "dd' 'MMM' 'yyyy");
    EXPECT_FALSE(mfc::ScopedUi::Visible(e.Item(kEventsButton)));
    EXPECT_FALSE(mfc::ScopedUi::Visible(e.Item(kEventCount)));
    // The events button and its count are hidden, yet the count's text is still filled in.
    EXPECT_EQ(e.Text(kEventCount), "000 events exist");
}

// Saves a scenario with one kept worklist entry and opens it again through the app. The entry has
// to come back from the file once, beside the entries the form makes for itself, and neither step
// may leave the document marked as changed.
TEST(PlotforgeView, AnOpenedScenarioKeepsItsEntriesOnceAndStaysUnmodified)
{
    StartedEditor e("view-open");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    plotforge_fixture::AddGroup(g, "Workers", 1);
    g.sScenPath = e.folder.ScenarioDir();
    g.Title = "Kept";
    const std::string kept = editor::CustomPolicyText(7, "Custom", "Workers");
    // The same text serves as the entry and as what is looked for after the opening, so a change
    // of wording or a second copy shows up in the count below.
    e.doc->WorklistEntries().Add({7, kept, "", "Workers", "Custom"});
    ASSERT_TRUE(e.doc->SaveScenario("Open.scn", e.folder.ScenarioDir()));
    ASSERT_NE(e.app->OpenDocumentFile((e.folder.ScenarioDir() + "Open.scn").c_str()), nullptr);
    EXPECT_FALSE(e.doc->IsModified());
    // The model is asked for anew here and not read through g, which was taken before the opening.
    EXPECT_EQ(e.Model().Description, "");
    EXPECT_EQ(e.Text(kTitleEdit), "Kept");
    EXPECT_EQ(e.Text(kDescriptionEdit), "[enter scenario description (for main menu screen)]");
    const std::vector<std::string> shown = mfc::ScopedUi::Items(e.Item(kWorklist));
    EXPECT_EQ(std::count(shown.begin(), shown.end(), kept), 1);
    // The list box and the document's worklist must agree in length, so an entry added to one
    // without the other is caught.
    EXPECT_EQ(shown.size(), e.doc->WorklistEntries().Size());
    // The kept entry comes after the form's first update's (the alliances'
    // symbols and short names).
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), kept);
    EXPECT_NE(std::find(shown.begin(), shown.end(), "No symbol selected for Regime"), shown.end());
}

TEST(PlotforgeView, AnEndlessScenarioShowsItsStartAsItsEndAndAnEndCanBeChosen)
{
    StartedEditor e("view-endless");
    ASSERT_NE(e.view, nullptr);
    struct Case {
        int32_t maxDays;
        WORD year, month, day;
    };
    // 99999 and -1 both stand for a game without end, shown with its end on the start day. 10 is
    // an ordinary length: 5 June and ten days is 15 June.
    for (const Case& c : {Case{99999, 2020, 6, 5}, Case{-1, 2020, 6, 5}, Case{10, 2020, 6, 15}}) {
        e.Model().StartDate = sDate(5, 6, 2020);
        e.Model().MaxDays = c.maxDays;
        e.Refill();
        const SYSTEMTIME end = DateOf(e.Item(kEndDate));
        EXPECT_EQ(end.wYear, c.year) << c.maxDays;
        EXPECT_EQ(end.wMonth, c.month) << c.maxDays;
        EXPECT_EQ(end.wDay, c.day) << c.maxDays;
    }
    // A new start keeps an endless game endless, its end shown on the start.
    e.Model().MaxDays = 99999;
    e.Refill();
    e.ui.SetDate(e.Item(kStartDate), 2020, 7, 1);
    EXPECT_EQ(e.Model().MaxDays, 99999);
    EXPECT_EQ(DateOf(e.Item(kEndDate)).wMonth, 7);
    // Back to the first start, so that the ends chosen next give lengths counted from 5 June: the
    // 9th gives 4 and the 5th gives 0.
    e.ui.SetDate(e.Item(kStartDate), 2020, 6, 5);
    // An end chosen is kept; the end set on the start day: a game of that
    // one day.
    e.ui.SetDate(e.Item(kEndDate), 2020, 6, 9);
    EXPECT_EQ(e.Model().MaxDays, 4);
    e.ui.SetDate(e.Item(kEndDate), 2020, 6, 5);
    EXPECT_EQ(e.Model().MaxDays, 0);
    // A new start date is the day the game begins; past the end, it is
    // told that the end follows it.
    e.ui.SetDate(e.Item(kStartDate), 2021, 6, 5);
    EXPECT_NE(e.ui.Note(e.Item(kStartDate)).find("The end date moves to 06/05/2021, the start date."),
              std::string::npos);
    EXPECT_EQ(e.Model().CurrentDate.year, 2021);
    EXPECT_EQ(e.Model().StartDate.year, 2021);
}

// The model holds a start and a length, not an end, so an edit of either box has to be turned into
// those two. A new end changes the length. A new start that is not past the end keeps the end and
// changes the length; one past the end keeps the length and moves the end.
TEST(PlotforgeView, DatesSetTheLengthAndAnEndBeforeTheStartIsToldAndNotStored)
{
    StartedEditor e("view-dates");
    ASSERT_NE(e.view, nullptr);
    e.Model().StartDate = sDate(1, 1, 2021);
    e.Model().MaxDays = 10;
    e.Refill();
    e.ui.SetDate(e.Item(kEndDate), 2021, 3, 1);
    // From 1 January to 1 March 2021 is 31 + 28 = 59 days; the start day itself is not counted.
    EXPECT_EQ(e.Model().MaxDays, 59);
    EXPECT_TRUE(e.doc->IsModified());
    e.ui.SetDate(e.Item(kStartDate), 2021, 2, 1);
    EXPECT_EQ(e.Model().StartDate.month, 2);
    // The end stayed on 1 March, so the start's move to 1 February cuts the length from 59 to 28.
    EXPECT_EQ(e.Model().MaxDays, 28);
    // An end before the start is told, and the game keeps its length: the
    // end shown goes back to where it was.
    // Told beside the box, which keeps the keys typed after the date.
    e.ui.SetDate(e.Item(kEndDate), 2020, 12, 31);
    EXPECT_NE(e.ui.Note(e.Item(kEndDate))
                  .find("Dates: The end date cannot come before the start date. The end date stays 03/01/2021"),
              std::string::npos);
    // The refused date reaches neither the model nor, in the end, the box: the picker is set back
    // to start plus length, 1 February and 28 days, which is 1 March.
    EXPECT_EQ(e.Model().MaxDays, 28);
    SYSTEMTIME end = DateOf(e.Item(kEndDate));
    EXPECT_EQ(end.wYear, 2021);
    EXPECT_EQ(end.wMonth, 3);
    EXPECT_EQ(end.wDay, 1);
    // A start moved past the end is told too, the message saying the end
    // moved with it.
    e.ui.SetDate(e.Item(kStartDate), 2021, 4, 2);
    EXPECT_NE(e.ui.Note(e.Item(kStartDate)).find("The end date moves to 04/30/2021, 28 days after the start date."),
              std::string::npos);
    // 2 April is past 1 March, so here the length is what is kept: 2 April and 28 days is 30
    // April.
    EXPECT_EQ(e.Model().MaxDays, 28);
    end = DateOf(e.Item(kEndDate));
    EXPECT_EQ(end.wMonth, 4);
    EXPECT_EQ(end.wDay, 30);
}

TEST(PlotforgeView, AStartDateTheControlCannotGiveChangesNothing)
{
    StartedEditor e("view-nodate");
    ASSERT_NE(e.view, nullptr);
    // Day and month differ, so a date written back with the two swapped would be noticed.
    e.Model().StartDate = sDate(3, 4, 2022);
    e.Model().MaxDays = 7;
    e.Refill();
    // Asks the picker to hold no date, so the handler finds nothing it can store.
    e.view->m_startDate.SetTime(nullptr);
    // Called directly with null for both arguments, so the handler has to work from the picker
    // alone and must not read the notification's data.
    e.view->OnStartDateChange(nullptr, nullptr);
    EXPECT_EQ(e.Model().StartDate.day, 3);
    EXPECT_EQ(e.Model().StartDate.month, 4);
    EXPECT_EQ(e.Model().StartDate.year, 2022);
    EXPECT_EQ(e.Model().MaxDays, 7);
    EXPECT_FALSE(e.doc->IsModified());
}

// The slider runs from 0 to 10 and the model holds even values from -2 to 6, with the place three
// above the value: 4 shows at 7, and 7 stores 4. The ends of the slider have no value of their own
// and store the same as their neighbours, 0 as 1 does and 10 as 9 does.
TEST(PlotforgeView, InflationShowsAndStoresByTheTable)
{
    StartedEditor e("view-inflation");
    ASSERT_NE(e.view, nullptr);
    const struct {
        int32_t inflation;
        int position;
    } shown[] = {{-2, 1}, {0, 3}, {4, 7}, {6, 9}, {2, 5}, {3, 5}};
    // The order matters for the last pair: 3 is not one of the even values and is expected at 5,
    // where the 2 just before it has put the thumb.
    for (const auto& c : shown) {
        e.Model().Inflation = c.inflation;
        e.Refill();
        EXPECT_EQ(mfc::ScopedUi::Position(e.Item(kInflationSlider)), c.position) << c.inflation;
    }
    const struct {
        int position;
        int32_t stored;
    } released[] = {{0, -2}, {1, -2}, {5, 2}, {9, 6}, {10, 6}, {3, 0}, {7, 4}};
    for (const auto& c : released) {
        // Letting the thumb go marks the document even when the value stays the same: places 0 and
        // 1 both store -2, and the second must still raise the flag.
        e.doc->SetModifiedFlag(FALSE);
        e.ui.DragSlider(e.Item(kInflationSlider), c.position);
        EXPECT_EQ(e.Model().Inflation, c.stored) << c.position;
        EXPECT_TRUE(e.doc->IsModified());
    }
    // Set by message, this moves the thumb without storing: the model keeps the 4 from the last
    // case, as the assertion below confirms. The tip counts from the other end, 10 less the place,
    // so place 3 reads "7" and place 9 reads "1".
    mfc::Send(e.Item(kInflationSlider), TBM_SETPOS, TRUE, 3);
    EXPECT_EQ(e.ui.Hover(e.Item(kInflationSlider)), "7");
    // While the thumb is dragged its tip tells where it is; the value is
    // stored when it is let go.
    const int32_t before = e.Model().Inflation;
    ASSERT_EQ(before, 4);
    e.ui.TrackSlider(e.Item(kInflationSlider), 9);
    EXPECT_EQ(e.ui.Hover(e.Item(kInflationSlider)), "1");
    EXPECT_EQ(e.Model().Inflation, before);
    e.ui.DragSlider(e.Item(kInflationSlider), 9);
    EXPECT_EQ(e.Model().Inflation, 6);
    EXPECT_EQ(e.view->m_inflationGauge.Label(0), "Very High");
}

TEST(PlotforgeView, OnlyTheEightCaptionsAreBold)
{
    StartedEditor e("view-bold");
    ASSERT_NE(e.view, nullptr);
    e.view->Invalidate();
    // The colours are asked for during painting, so the repaint has to run before the records are
    // read.
    e.ui.Pump();
    for (int id = kFirstBoldCaption; id <= kLastBoldCaption; ++id) {
        const mfc::CtlColorRecord r = mfc::ScopedUi::CtlColor(e.Item(id));
        // Checked beside the weight so that a caption that was not painted fails for that reason.
        // For the plain labels below it matters more: a record that was not filled would pass as
        // not bold.
        EXPECT_TRUE(r.asked) << id;
        EXPECT_EQ(r.weight, FW_BOLD) << id;
    }
    for (int id : {kCityCount, kAllianceCount, kCountryLabel, kVictoryConditionCount}) {
        const mfc::CtlColorRecord r = mfc::ScopedUi::CtlColor(e.Item(id));
        EXPECT_TRUE(r.asked) << id;
        EXPECT_NE(r.weight, FW_BOLD) << id;
    }
}

TEST(PlotforgeView, CountsOfAnEmptyScenario)
{
    StartedEditor e("view-counts");
    ASSERT_NE(e.view, nullptr);
    // The lists hold plain pointers, so the objects are deleted before the lists are cleared.
    GameData& g = e.Model();
    for (Character* c : g.Characters)
        delete c;
    g.Characters.clear();
    for (PoliticalOrg* a : g.PoliticalOrgs)
        delete a;
    g.PoliticalOrgs.clear();
    // It may point at one of the organisations just deleted, and the refill below must not find
    // it.
    g.ActiveAlliance = nullptr;
    g.AllowedTactics.clear();
    e.Refill();
    // The counts are padded with zeros to a width of their own: two digits for characters and
    // cities, one for alliances, three for tactics, objectives and victory conditions.
    EXPECT_EQ(e.Text(kCharacterCount), "00 characters exist");
    EXPECT_EQ(e.Text(kAllianceCount), "0 alliances exist");
    EXPECT_EQ(e.Text(kTacticCount), "000 tactics exist");
    EXPECT_EQ(e.Text(kCityCount), "00 cities exist");
    EXPECT_EQ(e.Text(kObjectiveCount), "000 objectives exist");
    EXPECT_EQ(e.Text(kVictoryConditionCount), "000 victory conditions exist");

    for (int i = 0; i < 123; ++i) {
        std::string name = "C";
        name += std::to_string(i);
        AddCharacter(g, name);
    }
    g.AllowedTactics = {{"March", true}, {"Strike", false}, {"Vigil", true}};
    e.view->UpdateCharacterCount();
    e.view->UpdateTacticCount();
    // The width is a least width: 123 is shown in full though characters are padded to two. Of the
    // three tactics, March and Vigil are switched on and Strike is not, hence 002.
    EXPECT_EQ(e.Text(kCharacterCount), "123 characters exist");
    EXPECT_EQ(e.Text(kTacticCount), "002 tactics exist");
}

TEST(PlotforgeView, CultureAndPolicyCountsSkipClearedAndInactivePlaces)
{
    StartedEditor e("view-culture");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    // The places in this one list decide what a name counts as: 5 and 7 are religions and 11 is an
    // ethnicity. The blank between the two religions is skipped and does not end the count.
    g.CulturalAttitudeNames.assign(17, "");
    g.CulturalAttitudeNames[5] = "Faith A";
    g.CulturalAttitudeNames[6] = "";  // cleared
    g.CulturalAttitudeNames[7] = "Faith C";
    g.CulturalAttitudeNames[11] = "People A";
    g.PolicyNames.assign(37, "");
    // Runs beside the names, place for place. A policy counts when it has both a name and its
    // flag, which place 0 alone does here; 27 and 28 have one of the two each.
    g.PolicyIncluded.assign(37, 0);
    g.PolicyNames[0] = "Taxes";
    g.PolicyIncluded[0] = 1;
    g.PolicyNames[27] = "Custom";  // named, not active
    g.PolicyIncluded[28] = 1;      // active, no name
    e.view->UpdateCultureCounts();
    e.view->UpdatePolicyCount();
    EXPECT_EQ(e.Text(kReligionCount), "02 religions exist");
    EXPECT_EQ(e.Text(kEthnicityCount), "01 ethnicities exist");
    EXPECT_EQ(e.Text(kPolicyCount), "01 active policies exist");
}

TEST(PlotforgeView, CityOnlyModeMakesAndDropsItsCity)
{
    StartedEditor e("view-cityonly");
    ASSERT_NE(e.view, nullptr);
    GameData& g = e.Model();
    // A kept custom-policy entry and another check's entry survive leaving.
    e.doc->WorklistEntries().Add({7, "Kept entry", "", "Workers", "Custom"});
    // Ticking the box makes the city, and with it the worklist's entry about its layout file. It
    // also opens the country's name for typing and closes the choice of a map.
    e.ui.Click(e.Item(kCityOnlyCheck));
    ASSERT_EQ(g.Cities.size(), 1u);
    EXPECT_EQ(g.Cities[0]->Name, "TheCity");
    EXPECT_EQ(g.Cities[0]->IMFname, "TheCity");
    EXPECT_TRUE(e.doc->IsModified());
    EXPECT_TRUE(e.doc->WorklistEntries().Contains("The city TheCity has not been linked to a layout file yet."));
    EXPECT_TRUE(mfc::ScopedUi::Enabled(e.Item(kCountryEdit)));
    EXPECT_TRUE(mfc::ScopedUi::Enabled(e.Item(kCountryLabel)));
    EXPECT_FALSE(mfc::ScopedUi::Enabled(e.Item(kBrowseMap)));
    EXPECT_EQ(e.Text(kCityCount), "01 cities exist");
    e.ui.Type(e.Item(kCountryEdit), "Freedonia");
    EXPECT_EQ(g.CountryName, "Freedonia");

    // No keeps everything.
    e.ui.AnswerMessageBox(IDNO, "Do you really want to delete your city: TheCity ?");
    // The click has already cleared the tick when the question comes, so No has to put it back.
    e.ui.Click(e.Item(kCityOnlyCheck));
    EXPECT_EQ(mfc::ScopedUi::Check(e.Item(kCityOnlyCheck)), UINT(BST_CHECKED));
    EXPECT_EQ(g.Cities.size(), 1u);

    // The answer is given before the click, since the question is asked while the click is being
    // handled.
    e.ui.AnswerMessageBox(IDYES, "Do you really want to delete your city: TheCity ?");
    e.ui.Click(e.Item(kCityOnlyCheck));
    EXPECT_TRUE(g.Cities.empty());
    // Leaving the mode drops the country's name from the model as well as from the box, and the
    // entry about the city's layout goes with the city.
    EXPECT_EQ(g.CountryName, "");
    EXPECT_EQ(e.Text(kCountryEdit), "");
    EXPECT_FALSE(mfc::ScopedUi::Enabled(e.Item(kCountryEdit)));
    EXPECT_FALSE(mfc::ScopedUi::Enabled(e.Item(kCityMapsButton)));
    EXPECT_TRUE(mfc::ScopedUi::Enabled(e.Item(kBrowseMap)));
    EXPECT_EQ(e.Text(kCityCount), "00 cities exist");
    EXPECT_TRUE(e.doc->WorklistEntries().Contains("Kept entry"));
    EXPECT_FALSE(e.doc->WorklistEntries().Contains("The city TheCity has not been linked to a layout file yet."));
    // The box's title and kind are looked for in the record of calls. The length is tested before
    // the last three characters are compared, so the subtraction cannot go below zero.
    bool sawQuestion = false;
    // A yes/no question (MB_YESNO | MB_ICONQUESTION = 36).
    for (const std::string& call : e.ui.Calls())
        if (call.find("MessageBox \"Leaving City Only Mode\"") == 0 && call.size() > 3 &&
            call.compare(call.size() - 3, 3, " 36") == 0)
            sawQuestion = true;
    EXPECT_TRUE(sawQuestion);
}

// One choice in the file dialog and what must come of it. An empty message means no box is
// expected, and a case that changes nothing ends the test after the checks that all is as it was.
struct BrowseCase {
    const char* what;
    const char* file;        // the file chosen, in the scenario folder
    bool writeMap;           // a readable map is there
    const char* message;     // expected box text tail, or ""
    bool changes;
};

class PlotforgeViewBrowse : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(PlotforgeViewBrowse, ChoosingANationalMap)
{
    const BrowseCase& c = GetParam();
    StartedEditor e("view-browse");
    ASSERT_NE(e.view, nullptr);
    const std::string path = e.folder.ScenarioDir() + c.file;
    if (c.writeMap)
        ASSERT_TRUE(plotforge_fixture::WriteNationalMap(path, {{"North", false}},
                                                        {{"Capital", true, 0}, {"Port", true, 0}, {"Dam", false, 0}}));
    else
        std::ofstream(path) << "not a map";
    GameData& g = e.Model();
    e.doc->WorklistEntries().Add({7, "Kept entry", "", "Workers", "Custom"});
    // Two entries that differ in kind: the one of kind 0 must go when a map is taken, the one of
    // kind 7 must stay. After a refusal the old map's entry must still be there.
    e.doc->WorklistEntries().Add({0, "Old map entry", "Old", "", ""});
    e.doc->SetModifiedFlag(FALSE);
    e.ui.AnswerFileDialog(path);
    // The box names the whole path and then the reason, so the case holds just the tail.
    if (*c.message)
        e.ui.AnswerMessageBox(IDOK, path + c.message);
    e.ui.Click(e.Item(kBrowseMap));
    if (!c.changes) {
        EXPECT_FALSE(e.doc->IsModified()) << c.what;
        EXPECT_TRUE(e.doc->WorklistEntries().Contains("Old map entry")) << c.what;
        EXPECT_EQ(g.MapFile, "") << c.what;
        // A refused file must leave nothing half done: no file name, no map and no cities, though
        // the file may have been opened and read.
        EXPECT_EQ(g.GetNationalMap(), nullptr) << c.what;
        EXPECT_TRUE(g.Cities.empty()) << c.what;
        return;
    }
    EXPECT_TRUE(e.doc->IsModified()) << c.what;
    // The model keeps the file's name apart from its folder, while the box shows the two joined.
    EXPECT_EQ(g.MapFile, c.file) << c.what;
    EXPECT_EQ(g.sScenPath, e.folder.ScenarioDir()) << c.what;
    EXPECT_EQ(e.Text(kMapPathEdit), path) << c.what;
    // The map was written with three places. Dam, the one given false, does not become a city.
    ASSERT_EQ(g.Cities.size(), 2u) << c.what;
    EXPECT_EQ(g.Cities[0]->Name, "Capital");
    EXPECT_EQ(g.Cities[1]->IMFname, "Port");
    EXPECT_TRUE(e.doc->WorklistEntries().Contains("The city Port has not been linked to a layout file yet."));
    EXPECT_TRUE(e.doc->WorklistEntries().Contains("No demographics values entered for North yet."));
    EXPECT_TRUE(e.doc->WorklistEntries().Contains("Kept entry"));
    EXPECT_FALSE(e.doc->WorklistEntries().Contains("Old map entry"));
    EXPECT_EQ(e.Text(kCityCount), "02 cities exist");
    EXPECT_FALSE(mfc::ScopedUi::Enabled(e.Item(kCityOnlyCheck)));
    EXPECT_TRUE(mfc::ScopedUi::Enabled(e.Item(kCityMapsButton)));

    // The same map again changes nothing.
    const size_t entries = e.doc->WorklistEntries().Size();
    // The address shows whether the list of cities was built again: equal names would not tell,
    // since a second reading makes the same names.
    CityData* first = g.Cities[0];
    e.doc->SetModifiedFlag(FALSE);
    e.ui.AnswerFileDialog(path);
    e.ui.Click(e.Item(kBrowseMap));
    EXPECT_FALSE(e.doc->IsModified());
    EXPECT_EQ(g.Cities[0], first);
    EXPECT_EQ(e.doc->WorklistEntries().Size(), entries);
}

// "X.NTL" shows that the extension's case does not matter. "land.map" holds a readable map and is
// refused for its name alone; "broken.ntl" has the right name and is refused for its contents.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotforgeViewBrowse,
    ::testing::Values(BrowseCase{"a national map", "land.ntl", true, "", true},
                      BrowseCase{"capitals", "X.NTL", true, "", true},
                      BrowseCase{"another kind", "land.map", true, " is not a .ntl national map file", false},
                      BrowseCase{"unreadable", "broken.ntl", false, " could not be read as a national map.", false}));

}  // namespace
