// The shipped sample's cultural labels as its author meets them: the main
// form's counts, the Demographics dialog's religion and ethnicity lists with
// what the sample's neighbourhoods show in them, the same lists for people
// and groups, and the Cultural Attitudes dialog's name boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../SampleRoundTrip.h"
#include "PlaceDialogHands.h"
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/CulturalAttitudesDlg.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/GoalIds.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"

namespace {

using sample_round_trip::SampleRoundTrip;

// The order here is free, because the lists are compared through SameSet. The model keeps its own
// index order, which the tests check separately against GetCulturalLabelName.
const std::vector<std::string> kReligions = {"Synod Faithful", "Free Chapel", "Old Rite",
                                             "Reformed Church", "Secular", "Tide Covenant"};
const std::vector<std::string> kEthnicities = {"Borderer", "Dalvenian", "Highlander",
                                               "Lowlander", "Marsh Folk", "Plainsfolk"};

// Reads the entries from the top of the list down, so a comparison with the result checks their
// order as well as their wording.
std::vector<std::string> Choices(CComboBox& combo)
{
    std::vector<std::string> items;
    for (int i = 0; i < combo.GetCount(); ++i) {
        std::string text;
        combo.GetLBText(i, text);
        items.push_back(text);
    }
    return items;
}

// GetCurSel is negative when nothing is selected, and the answer is then an empty string. That
// keeps a box without a selection apart from one where the entry "None" is chosen.
std::string Chosen(CComboBox& combo)
{
    std::string text;
    if (combo.GetCurSel() >= 0)
        combo.GetLBText(combo.GetCurSel(), text);
    return text;
}

// "None", then the names of the model's labels in the range, in index order.
std::vector<std::string> Offered(const GameData& g, int first, int end)
{
    // The range is half open: Offered(g, 5, 11) gives "None" and the labels 5 to 10, seven entries
    // in all.
    std::vector<std::string> names = {"None"};
    for (int i = first; i < end; ++i)
        names.push_back(g.GetCulturalLabelName(i));
    return names;
}

// Takes both lists by value, so sorting them leaves the caller's order alone. Duplicates count: a
// name that appears twice in one list must appear twice in the other.
bool SameSet(std::vector<std::string> a, std::vector<std::string> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

}  // namespace

TEST(DemographicsSample, TheMainFormCountsSixReligionsAndSixEthnicities)
{
    SampleRoundTrip t("demo-sample-counts");
    ASSERT_TRUE(t.opened);
    // Opened as an author opens it, through the application.
    ASSERT_NE(t.e.app->OpenDocumentFile((t.folder + "Scenario.csv").c_str()), nullptr);
    // The count is padded to two digits, so six reads "06".
    EXPECT_EQ(t.e.Text(plotforge_ids::kReligionCount), "06 religions exist");
    EXPECT_EQ(t.e.Text(plotforge_ids::kEthnicityCount), "06 ethnicities exist");
}

TEST(DemographicsSample, ReligionAndEthnicityListsOfferTheirOwnLabels)
{
    SampleRoundTrip t("demo-sample-lists");
    ASSERT_TRUE(t.opened);
    const GameData& g = t.e.Model();
    // Labels 5 to 10 are the religions and 11 to 16 the ethnicities; the five before them belong
    // to neither list. The slices need at least 17 names in the model.
    std::vector<std::string> religions(g.CulturalAttitudeNames.begin() + 5, g.CulturalAttitudeNames.begin() + 11);
    std::vector<std::string> ethnicities(g.CulturalAttitudeNames.begin() + 11, g.CulturalAttitudeNames.begin() + 17);
    ASSERT_TRUE(SameSet(religions, kReligions));
    ASSERT_TRUE(SameSet(ethnicities, kEthnicities));

    // Each neighbourhood: its ethnicity and its (first) religion.
    struct Case {
        // The text of the neighbourhood's item in the dialog's tree, by which the script finds it.
        const char* map;
        const char* ethnicity;
        const char* religion;
    };
    const Case cases[] = {
        {"NBHD_GOVERNMENT", "Lowlander", "Synod Faithful"},
        {"NBHD_OLD_QUARTER", "Lowlander", "Synod Faithful"},
        {"NBHD_HARBOURSIDE", "Marsh Folk", "Tide Covenant"},
        {"NBHD_UNIVERSITY_HILL", "Lowlander", "Secular"},
        {"NBHD_EASTERN_TENEMENTS", "Highlander", "Free Chapel"},
    };
    // Set by the script inside the dialog. If the dialog never came up, none of the checks in the
    // script would run, and the test would pass without this flag.
    bool ran = false;
    // The script has to be registered before OpenDemographics below, since it acts on the dialog
    // while that call is showing it.
    t.e.ui.OnModal(int(plotforge_ids::kDemographicsDialog), [&](CWnd& w) {
        ran = true;
        auto& d = dynamic_cast<CDemographicsDlg&>(w);
        // The four boxes are told apart only by their place in m_labelCombos: gender, age,
        // religion, ethnicity. A change of that order must be followed here.
        CComboBox& gender = d.m_labelCombos[0];
        CComboBox& age = d.m_labelCombos[1];
        CComboBox& religion = d.m_labelCombos[2];
        CComboBox& ethnicity = d.m_labelCombos[3];
        for (const Case& c : cases) {
            SCOPED_TRACE(c.map);
            HTREEITEM item = place_dialog_hands::FindTreeText(d.m_tree, d.m_tree.GetRootItem(), c.map);
            ASSERT_NE(item, nullptr);
            // The boxes show the labels of the place chosen in the tree, so the click comes before
            // they are read.
            t.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
            // The lists are read again for each neighbourhood, so a choice that refilled a box
            // with another kind's labels would show up here.
            EXPECT_EQ(Choices(religion), Offered(g, 5, 11));
            EXPECT_EQ(Choices(ethnicity), Offered(g, 11, 17));
            EXPECT_EQ(Choices(gender), (std::vector<std::string>{"None", "Male", "Female"}));
            EXPECT_EQ(Choices(age), (std::vector<std::string>{"None", "16-34", "35-64", "65+"}));
            EXPECT_EQ(Chosen(ethnicity), c.ethnicity);
            EXPECT_EQ(Chosen(religion), c.religion);
            // The sample's neighbourhoods carry an ethnicity and a religion but no gender or age,
            // and those two boxes must say so with "None" rather than stand empty.
            EXPECT_EQ(Chosen(gender), "None");
            EXPECT_EQ(Chosen(age), "None");
        }
        t.e.ui.Cancel(d);
    });
    t.e.view->OpenDemographics("", "");
    EXPECT_TRUE(ran);
}

TEST(DemographicsSample, PeopleAndGroupsShowTheirReligionAndEthnicity)
{
    SampleRoundTrip t("demo-sample-actors");
    ASSERT_TRUE(t.opened);
    const GameData& g = t.e.Model();
    struct Case {
        const char* name;
        const char* ethnicity;
        const char* religion;
    };
    // Between them, the people and the groups below use labels that the neighbourhoods do not,
    // such as "Old Rite" and "Dalvenian".
    const Case people[] = {{"Mira Solvane", "Lowlander", "Secular"},
                           {"Hedda Marrow", "Highlander", "Old Rite"},
                           {"Emil Strand", "Dalvenian", "Reformed Church"}};
    bool ran = false;
    t.e.ui.OnModal(int(plotforge_ids::kCharactersDialog), [&](CWnd& w) {
        ran = true;
        t.e.ui.Pump();
        auto& d = dynamic_cast<CCharactersDlg&>(w);
        for (const Case& c : people) {
            SCOPED_TRACE(c.name);
            // Starting from -1 searches the whole list for the full name. A missing name gives a
            // negative index, which the next line stops before it is used as a selection.
            const int at = d.m_list.FindStringExact(-1, c.name);
            ASSERT_GE(at, 0);
            t.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
            // The boxes sit on the description page, which follows the selection in the list, so
            // they are read after SelectItem.
            EXPECT_EQ(Choices(d.m_pDescription->m_religion), Offered(g, 5, 11));
            EXPECT_EQ(Choices(d.m_pDescription->m_ethnicity), Offered(g, 11, 17));
            EXPECT_EQ(Chosen(d.m_pDescription->m_religion), c.religion);
            EXPECT_EQ(Chosen(d.m_pDescription->m_ethnicity), c.ethnicity);
        }
        t.e.ui.Cancel(w);
    });
    t.e.view->OpenCharacters(0, "", "");
    EXPECT_TRUE(ran);

    const Case groups[] = {{"Dockworkers' Union of Vellamar", "Marsh Folk", "Free Chapel"},
                           {"Highland Farmers' League", "Highlander", "Old Rite"},
                           {"Vellamar Chamber of Commerce", "Lowlander", "Reformed Church"}};
    // Cleared so that the Groups dialog has to set it again; the value left by the Characters
    // dialog would hide a Groups dialog that never opened.
    ran = false;
    t.e.ui.OnModal(int(plotforge_ids::kGroupsDialog), [&](CWnd& w) {
        ran = true;
        t.e.ui.Pump();
        auto& d = dynamic_cast<CGroupsDlg&>(w);
        for (const Case& c : groups) {
            SCOPED_TRACE(c.name);
            const int at = d.m_list.FindStringExact(-1, c.name);
            ASSERT_GE(at, 0);
            t.e.ui.SelectItem(d.m_list.GetSafeHwnd(), at);
            EXPECT_EQ(Choices(d.m_pDescription->m_religion), Offered(g, 5, 11));
            EXPECT_EQ(Choices(d.m_pDescription->m_ethnicity), Offered(g, 11, 17));
            EXPECT_EQ(Chosen(d.m_pDescription->m_religion), c.religion);
            EXPECT_EQ(Chosen(d.m_pDescription->m_ethnicity), c.ethnicity);
        }
        t.e.ui.Cancel(w);
    });
    t.e.view->OpenGroups(0, "", "");
    EXPECT_TRUE(ran);
}

TEST(DemographicsSample, CulturalAttitudesNamesEverySlot)
{
    SampleRoundTrip t("demo-sample-names");
    ASSERT_TRUE(t.opened);
    const GameData& g = t.e.Model();
    bool ran = false;
    t.e.ui.OnModal(int(plotforge_ids::kCulturalAttitudesDialog), [&](CWnd& w) {
        ran = true;
        t.e.ui.Pump();
        std::vector<std::string> religions, ethnicities;
        for (int slot = 0; slot < 6; ++slot) {
            // The edit boxes are reached by adding the slot to the first id, so the six ids of
            // each kind must be consecutive.
            religions.push_back(mfc::ScopedUi::Text(mfc::ScopedUi::Item(w, plotforge_ids::kFirstReligionEdit + slot)));
            ethnicities.push_back(mfc::ScopedUi::Text(mfc::ScopedUi::Item(w, plotforge_ids::kFirstEthnicityEdit + slot)));
        }
        // Compares with the expected names in any order; the loop below then ties each box to its
        // label index.
        EXPECT_TRUE(SameSet(religions, kReligions));
        EXPECT_TRUE(SameSet(ethnicities, kEthnicities));
        for (int slot = 0; slot < 6; ++slot) {
            // Slot 0 is religion label 5 and ethnicity label 11; slot 5 is religion label 10 and
            // ethnicity label 16.
            EXPECT_EQ(religions[size_t(slot)], g.GetCulturalLabelName(5 + slot));
            EXPECT_EQ(ethnicities[size_t(slot)], g.GetCulturalLabelName(11 + slot));
        }
        t.e.ui.Cancel(w);
    });
    t.e.view->OnCulturalAttitudes();
    EXPECT_TRUE(ran);
}
