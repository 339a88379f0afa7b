// The Manifesto page: in the Characters dialog, and alone on a sheet for an
// alliance host.
#include <gtest/gtest.h>

#include <string>

#include "../EditorFixture.h"
#include "editor/policies/PolicyTopicPages.h"
#include "editor/resources/CharacterIds.h"

namespace {

using namespace character_ids;
using editor_fixture::CharacterWorld;

// Zero-based index of the Manifesto page on the Characters dialog's sheet.
constexpr int kManifestoSheetTab = 4;

// An alliance dialog as far as the topic pages ask.
struct FakeAllianceHost : IPolicyTopicHost {
    int SelectedIndex() const override { return 0; }
    bool PendingFirstPage() const override { return false; }
    void SetAllegianceText(const std::string&) override {}
};

// Caption of the topic page inside the manifesto's own inner sheet, or an empty string when that
// sheet has no active page.
std::string InnerCaption(CManifesto& m)
{
    CPropertyPage* page = m.m_innerSheet.GetActivePage();
    return page ? page->Caption() : std::string();
}

}  // namespace

TEST(Manifesto, AnAllianceHostHasNoMimicAndOpensItsFirstTopic)
{
    // Just 7 leads to a page of its own, General Welfare. 0 and 8 both end on Civil / Religious,
    // the opening topic.
    for (int topic : {0, 8, 7}) {
        view_fixture::StartedEditor e("manifesto-alliance");
        PolicyTable table;
        table.m_bActorMode = true;
        std::vector<int32_t> prefs(37, 5);
        std::vector<uint8_t> keys(37, 0);
        bool modified = false, changed = false;
        std::set<int32_t> visited;
        FakeAllianceHost host;
        CManifesto page(kIdsManifesto);
        // The page gets bare pointers to these locals. They are declared before it, so they
        // outlive it when the scope unwinds.
        page.m_pTable = &table;
        page.m_pPreferences = &prefs;
        page.m_pKeyPolicies = &keys;
        page.m_pModified = &modified;
        page.m_pChanged = &changed;
        page.m_pVisited = &visited;
        page.m_pHost = &host;
        page.m_hostKind = 1;
        page.m_firstTopic = topic;
        CPropertySheet sheet(kIdsManifesto);
        sheet.AddPage(&page);
        // The handler has to be registered before DoModal, which does not return until the sheet
        // is closed; the Cancel inside the handler closes it.
        e.ui.OnModal(int(kIdsManifesto), [&](CWnd& s) {
            EXPECT_EQ(page.Caption(), "Manifesto");
            EXPECT_FALSE(mfc::ScopedUi::Visible(mfc::ScopedUi::Item(page, kMimic)));
            EXPECT_EQ(InnerCaption(page), topic == 7 ? "General Welfare" : "Civil / Religious") << topic;
            e.ui.Cancel(s);
        });
        sheet.DoModal();
    }
}

TEST(Manifesto, MimicCopiesTheGroupsPreferencesAndSetsBothFlags)
{
    CharacterWorld w("manifesto-mimic");
    for (int i = 0; i < 37; ++i)
        w.police->PolicyPreferences[size_t(i)] = i % 11;
    w.police->KeyPolicies[3] = 1;
    w.Run([&](CCharactersDlg& d) {
        // Opened from the button, the topic pages mark nothing while the
        // dialog moves on to its first page.
        EXPECT_TRUE(d.m_visitedTopics.empty());
        w.e.ui.ActivatePage(d.m_sheet, kManifestoSheetTab);
        // Showing the page opens its first topic, and that alone counts as a visit to topic 1.
        EXPECT_EQ(d.m_visitedTopics, (std::set<int32_t>{1}));
        const HWND mimic = mfc::ScopedUi::Item(*d.m_pManifesto, kMimic);
        EXPECT_EQ(mfc::ScopedUi::Text(mimic), "Mimic Group");
        ASSERT_TRUE(mfc::ScopedUi::Enabled(mimic));
        w.e.ui.Click(mimic);
        Character& ann = *d.m_characters[0];
        EXPECT_EQ(ann.PolicyPreferences, w.police->PolicyPreferences);
        EXPECT_EQ(ann.KeyPolicies, w.police->KeyPolicies);
        // Mimic is an edit like any other and must raise both flags.
        EXPECT_TRUE(d.m_bModified);
        EXPECT_TRUE(d.m_bChanged);
        // Eve has no group.
        w.e.ui.SelectItem(d.m_list.GetSafeHwnd(), 4);
        EXPECT_FALSE(mfc::ScopedUi::Enabled(mimic));
        w.e.ui.Cancel(d);
    });
    // The copy went to the dialog's character, so after Cancel the model's Ann still has her
    // fives.
    EXPECT_EQ(w.ann->PolicyPreferences, std::vector<int32_t>(37, 5));
}
