// The Competencies, Attributes and Support pages on the Characters dialog.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../EditorFixture.h"
#include "editor/resources/CharacterIds.h"

namespace {

using namespace character_ids;
using editor_fixture::CharacterWorld;

// The sheet's pages in their order.
enum { kDescriptionTab, kLocationTab, kAttributesTab, kCompetenciesTab, kManifestoTab, kSupportTab };

// An empty name keeps whatever the dialog selected when it opened. The selection is made before
// the page is activated, so the page comes up with the wanted character already current.
void Show(CharacterWorld& w, CCharactersDlg& d, int tab, const std::string& name = "")
{
    if (!name.empty())
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), d.m_list.FindStringExact(-1, name.c_str()));
    w.e.ui.ActivatePage(d.m_sheet, tab);
}

HWND On(CPropertyPage* page, int id) { return mfc::ScopedUi::Item(*page, id); }

}  // namespace

// --- Competencies

TEST(Competencies, LawStaysAndClicksKeepTheirOrder)
{
    CharacterWorld w("comp-law");
    w.ann->Skills = {"Law", "Writing"};
    w.Run([&](CCharactersDlg& d) {
        Show(w, d, kCompetenciesTab);
        CPropertyPage* page = d.m_pCompetencies;
        std::vector<std::string>& skills = d.m_characters[0]->Skills;
        EXPECT_EQ(mfc::ScopedUi::Check(On(page, 1481)), UINT(BST_CHECKED));
        // The three clicks take {"Law", "Writing"} through an appended "Organization" and an
        // appended "Negotiation" to the removal of "Writing". "Law" keeps the front place, and new
        // names follow in click order, not in the order of the control ids.
        w.e.ui.Click(On(page, 1486));  // "Organizing"
        w.e.ui.Click(On(page, 1480));
        w.e.ui.Click(On(page, 1481));
        EXPECT_EQ(skills, (std::vector<std::string>{"Law", "Organization", "Negotiation"}));
        w.e.ui.Click(On(page, 1489));
        EXPECT_EQ(skills.back(), "Weapons");
        EXPECT_TRUE(d.m_bModified);
        w.e.ui.Cancel(d);
    });
    // The clicks edited the dialog's copy of Ann. After Cancel the model must still hold the two
    // names set at the start.
    EXPECT_EQ(w.ann->Skills, (std::vector<std::string>{"Law", "Writing"}));
}

TEST(Competencies, ANameHeldTwiceLosesOneAClick)
{
    CharacterWorld w("comp-twice");
    // One click erases the first "Writing" only, so "Vision" moves to the front and the last entry
    // stays.
    w.ann->Skills = {"Writing", "Vision", "Writing"};
    w.Run([&](CCharactersDlg& d) {
        Show(w, d, kCompetenciesTab);
        CPropertyPage* page = d.m_pCompetencies;
        w.e.ui.Click(On(page, 1481));
        EXPECT_EQ(d.m_characters[0]->Skills, (std::vector<std::string>{"Vision", "Writing"}));
        // Activating the page again reloads the check boxes from Skills. The box must come back
        // checked because one "Writing" is still held.
        page->OnSetActive();
        EXPECT_EQ(mfc::ScopedUi::Check(On(page, 1481)), UINT(BST_CHECKED));
        w.e.ui.Cancel(d);
    });
}

// --- Attributes

TEST(AttributesPage, ShowsAndStoresOnReleaseAndKeys)
{
    CharacterWorld w("attr-store");
    w.ann->EconRating = 7;
    w.ann->Will = 2;
    w.Run([&](CCharactersDlg& d) {
        Show(w, d, kAttributesTab);
        CPropertyPage* page = d.m_pAttributes;
        // The sliders run upside down: position is 10 minus the value. An EconRating of 7 sits at
        // 3 and a Will of 2 at 8; dragging to position 0 stores 10.
        EXPECT_EQ(mfc::ScopedUi::Position(On(page, 1418)), 3);
        EXPECT_EQ(mfc::ScopedUi::Position(On(page, 1436)), 8);
        w.e.ui.DragSlider(On(page, 1418), 0);
        EXPECT_EQ(d.m_characters[0]->EconRating, 10);
        // A key move stores its step at once.
        w.e.ui.KeySlider(On(page, 1436), VK_DOWN);
        // VK_DOWN moves the slider from position 8 to 9, and 10 - 9 leaves a Will of 1.
        EXPECT_EQ(d.m_characters[0]->Will, 1);
        // The hover text gives the stored value, 10, and not the slider's position, 0.
        EXPECT_EQ(w.e.ui.Hover(On(page, 1418)), "10");
        w.e.ui.Ok(d);
    });
    EXPECT_EQ(w.e.Model().Characters[0]->EconRating, 10);
    // The test never sets the starting rating itself; it has to follow the edited rating when the
    // dialog is accepted.
    EXPECT_EQ(w.e.Model().Characters[0]->StartingEconRating, 10);
}

TEST(AttributesPage, WithoutAnActorEverythingIsDisabledAtTen)
{
    CharacterWorld w("attr-none");
    w.Run([&](CCharactersDlg& d) {
        Show(w, d, kAttributesTab);
        CPropertyPage* page = d.m_pAttributes;
        for (int i = 0; i < 9; ++i) {
            EXPECT_FALSE(mfc::ScopedUi::Enabled(On(page, kAttributeSliders[i])));
            EXPECT_FALSE(mfc::ScopedUi::Enabled(On(page, kAttributeGauges[i])));
            // Position 10 is the bottom of the reversed scale, so a page with no character reads
            // as value 0.
            EXPECT_EQ(mfc::ScopedUi::Position(On(page, kAttributeSliders[i])), 10);
        }
        w.e.ui.Cancel(d);
    }, 1, "", "Nobody");
}

// --- Support

TEST(SupportPage, SlotsFollowTheFirstAlliances)
{
    CharacterWorld w("support-slots");
    GameData& g = w.e.Model();
    // The vector holds raw pointers, so the last alliance is deleted before its entry is popped.
    // The third and fourth captions then fall back to "ALLIANCE 3" and "ALLIANCE 4", while the
    // first two still show real names.
    delete g.PoliticalOrgs.back();
    g.PoliticalOrgs.pop_back();
    w.Run([&](CCharactersDlg& d) {
        Show(w, d, kSupportTab);
        CPropertyPage* page = d.m_pSupport;
        EXPECT_EQ(mfc::ScopedUi::Text(On(page, 1415)), "Regime");
        EXPECT_EQ(mfc::ScopedUi::Text(On(page, 1416)), "Movement");
        EXPECT_EQ(mfc::ScopedUi::Text(On(page, 1413)), "ALLIANCE 3");
        EXPECT_EQ(mfc::ScopedUi::Text(On(page, 1414)), "ALLIANCE 4");
        EXPECT_EQ(mfc::ScopedUi::Text(On(page, kSupportHeading)),
                  "Set the selected Character's Support levels for each Alliance:");
        // These controls belong to the third and fourth slots, which have no alliance behind them
        // now. The streamed id tells which control failed.
        for (int id : {1405, 1406, 1407, 1408, 1409, 1410, 1411, 1412, 1535, 1536})
            EXPECT_FALSE(mfc::ScopedUi::Enabled(On(page, id))) << id;
        for (int id : {1397, 1398, 1403, 1533, 1534})
            EXPECT_TRUE(mfc::ScopedUi::Enabled(On(page, id))) << id;
        w.e.ui.Cancel(d);
    });
}

TEST(SupportPage, OneAllianceLeavesTheSecondSlotUnused)
{
    // The model still names the other alliances here and there: they
    // outlive it.
    std::vector<std::unique_ptr<PoliticalOrg>> kept;
    CharacterWorld w("support-one");
    GameData& g = w.e.Model();
    while (g.PoliticalOrgs.size() > 1) {
        // The unique_ptr takes the pointer over before the entry is popped. Nothing is deleted
        // here, unlike in the test above.
        kept.emplace_back(g.PoliticalOrgs.back());
        g.PoliticalOrgs.pop_back();
    }
    w.Run([&](CCharactersDlg& d) {
        Show(w, d, kSupportTab, "Bo");
        CPropertyPage* page = d.m_pSupport;
        // The capitals matter: "MOVEMENT" is the caption of an unused second slot, while
        // "Movement" would be the name of an alliance.
        EXPECT_EQ(mfc::ScopedUi::Text(On(page, 1416)), "MOVEMENT");
        EXPECT_FALSE(mfc::ScopedUi::Enabled(On(page, 1401)));
        const size_t sets = d.m_characters[1]->SupportSets.size();
        // A release that reaches the page anyway stores nothing.
        LRESULT result = 1;
        // The slider is disabled, so the handler is called directly. The result starts at 1 so
        // that a 0 afterwards shows the handler wrote it.
        d.m_pSupport->OnSliderReleased(1401, nullptr, &result);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(d.m_characters[1]->SupportSets.size(), sets);
        EXPECT_EQ(d.m_characters[1]->SupportSets[1]->Legitimacy, 0.0f);
        w.e.ui.Cancel(d);
    });
}

TEST(SupportPage, ASetForTheThirdAllianceOnly)
{
    CharacterWorld w("support-third");
    // The old sets are freed by hand because the assignment below replaces only the pointers.
    // Until then the vector must not be read.
    for (SupportSet* s : w.eve->SupportSets)
        delete s;
    auto* only = new SupportSet();
    only->Alliance = "Third Way";
    only->Legitimacy = 4.0f;
    only->Money = 2.5f;
    only->Ideology = 6.0f;
    w.eve->SupportSets = {only};
    w.Run([&](CCharactersDlg& d) {
        Show(w, d, kSupportTab, "Eve");
        CPropertyPage* page = d.m_pSupport;
        // With no set for the first two alliances their sliders rest at 10, the position of value
        // 0.
        for (int id : {1397, 1399, 1401, 1403})
            EXPECT_EQ(mfc::ScopedUi::Position(On(page, id)), 10) << id;
        EXPECT_EQ(mfc::ScopedUi::Position(On(page, 1405)), 6);
        // A Money of 2.5 gives 10 - 2.5 = 7.5, which is cut to 7. Cutting the value to 2 first
        // would give 8, so the order of the steps shows here.
        EXPECT_EQ(mfc::ScopedUi::Position(On(page, 1407)), 7);
        EXPECT_EQ(mfc::ScopedUi::Text(On(page, 1535)), "6");
        EXPECT_EQ(mfc::ScopedUi::Text(On(page, 1533)), "");
        // No set for the regime: nothing is stored, nothing is made.
        w.e.ui.DragSlider(On(page, 1397), 3);
        // This one is an ASSERT because the next line indexes the set and must not run on an empty
        // vector.
        ASSERT_EQ(d.m_characters[3]->SupportSets.size(), 1u);
        EXPECT_EQ(d.m_characters[3]->SupportSets[0]->Legitimacy, 4.0f);
        w.e.ui.Cancel(d);
    });
}

TEST(SupportPage, AReleaseStoresThroughTheSetterAndRecomputesIdeology)
{
    CharacterWorld w("support-store");
    w.Run([&](CCharactersDlg& d) {
        Show(w, d, kSupportTab, "Bo");
        CPropertyPage* page = d.m_pSupport;
        Character& bo = *d.m_characters[1];
        // Position 3 stores 10 - 3 = 7, in the float Legitimacy and in the whole-number target
        // alike.
        w.e.ui.DragSlider(On(page, 1397), 3);
        EXPECT_EQ(bo.SupportSets[0]->Legitimacy, 7.0f);
        EXPECT_EQ(bo.SupportSets[0]->TargetLegitimacy, 7);
        // The expected text is built from the set's own Ideology, cut to a whole number. The check
        // is that the label follows the recomputed value, whatever the formula gives.
        EXPECT_EQ(mfc::ScopedUi::Text(On(page, 1533)), std::to_string(int(bo.SupportSets[0]->Ideology)));
        w.e.ui.DragSlider(On(page, 1403), 10);
        EXPECT_EQ(bo.SupportSets[1]->Money, 0.0f);
        EXPECT_TRUE(d.m_bModified);
        EXPECT_TRUE(d.m_bChanged);
        w.e.ui.Cancel(d);
    });
    // The copies own their sets: the model's are as they were.
    EXPECT_EQ(w.bo->SupportSets[0]->Legitimacy, 0.0f);
}

TEST(AttributesPage, AGroupHostShowsTheFirstFive)
{
    view_fixture::StartedEditor e("attr-five");
    // Only the first five values are handed to the page. The sixth stays unbound and must still be
    // 5 at the end.
    int32_t values[9] = {7, 1, 2, 3, 4, 5, 6, 7, 8};
    bool modified = false, changed = false;
    CAttributesPage page;
    page.m_attributeCount = 5;
    // The page reports edits through these pointers, so the flags and values have to outlive the
    // modal run.
    page.m_pModified = &modified;
    page.m_pChanged = &changed;
    for (int i = 0; i < 5; ++i)
        page.m_pValues[i] = &values[i];
    CPropertySheet sheet(kIdsManifesto);
    sheet.AddPage(&page);
    // The callback is registered before DoModal, which does not return until the sheet closes.
    e.ui.OnModal(int(kIdsManifesto), [&](CWnd& s) {
        for (int i = 5; i < 9; ++i)
            EXPECT_FALSE(mfc::ScopedUi::Visible(On(&page, kAttributeSliders[i]))) << i;
        EXPECT_EQ(mfc::ScopedUi::Position(On(&page, 1418)), 3);
        e.ui.DragSlider(On(&page, 1428), 1);
        e.ui.Cancel(s);
    });
    sheet.DoModal();
    // The page wrote straight into the host's array, so cancelling the sheet does not take back
    // the 10 - 1 = 9 stored by the drag.
    EXPECT_EQ(values[4], 9);
    EXPECT_EQ(values[5], 5);
    EXPECT_TRUE(modified);
    EXPECT_TRUE(changed);
}
