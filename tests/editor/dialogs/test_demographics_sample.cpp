// The shipped sample's cultural labels as its author meets them: the main
// form's counts, and the Demographics dialog's religion and ethnicity lists
// with what the sample's neighbourhoods show in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../SampleRoundTrip.h"
#include "PlaceDialogHands.h"
#include "editor/dialogs/PlaceDialogs.h"
#include "editor/resources/PlaceIds.h"
#include "editor/resources/PlotforgeIds.h"

namespace {

using sample_round_trip::SampleRoundTrip;

const std::vector<std::string> kReligions = {"Synod Faithful", "Free Chapel", "Old Rite",
                                             "Reformed Church", "Secular", "Tide Covenant"};
const std::vector<std::string> kEthnicities = {"Borderer", "Dalvenian", "Highlander",
                                               "Lowlander", "Marsh Folk", "Plainsfolk"};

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
    std::vector<std::string> names = {"None"};
    for (int i = first; i < end; ++i)
        names.push_back(g.GetCulturalLabelName(i));
    return names;
}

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
    EXPECT_EQ(t.e.Text(plotforge_ids::kReligionCount), "06 religions exist");
    EXPECT_EQ(t.e.Text(plotforge_ids::kEthnicityCount), "06 ethnicities exist");
}

TEST(DemographicsSample, ReligionAndEthnicityListsOfferTheirOwnLabels)
{
    SampleRoundTrip t("demo-sample-lists");
    ASSERT_TRUE(t.opened);
    const GameData& g = t.e.Model();
    std::vector<std::string> religions(g.CulturalAttitudeNames.begin() + 5, g.CulturalAttitudeNames.begin() + 11);
    std::vector<std::string> ethnicities(g.CulturalAttitudeNames.begin() + 11, g.CulturalAttitudeNames.begin() + 17);
    ASSERT_TRUE(SameSet(religions, kReligions));
    ASSERT_TRUE(SameSet(ethnicities, kEthnicities));

    // Each neighbourhood: its ethnicity and its (first) religion.
    struct Case {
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
    bool ran = false;
    t.e.ui.OnModal(int(plotforge_ids::kDemographicsDialog), [&](CWnd& w) {
        ran = true;
        auto& d = dynamic_cast<CDemographicsDlg&>(w);
        CComboBox& gender = d.m_labelCombos[0];
        CComboBox& age = d.m_labelCombos[1];
        CComboBox& religion = d.m_labelCombos[2];
        CComboBox& ethnicity = d.m_labelCombos[3];
        for (const Case& c : cases) {
            SCOPED_TRACE(c.map);
            HTREEITEM item = place_dialog_hands::FindTreeText(d.m_tree, d.m_tree.GetRootItem(), c.map);
            ASSERT_NE(item, nullptr);
            t.e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
            EXPECT_EQ(Choices(religion), Offered(g, 5, 11));
            EXPECT_EQ(Choices(ethnicity), Offered(g, 11, 17));
            EXPECT_EQ(Choices(gender), (std::vector<std::string>{"None", "Male", "Female"}));
            EXPECT_EQ(Choices(age), (std::vector<std::string>{"None", "16-34", "35-64", "65+"}));
            EXPECT_EQ(Chosen(ethnicity), c.ethnicity);
            EXPECT_EQ(Chosen(religion), c.religion);
            EXPECT_EQ(Chosen(gender), "None");
            EXPECT_EQ(Chosen(age), "None");
        }
        t.e.ui.Cancel(d);
    });
    t.e.view->OpenDemographics("", "");
    EXPECT_TRUE(ran);
}
