// The organisation screen with every alliance's names and every group's
// name far longer than their places, at each screen size: each column's
// header, and each group's name, is drawn whole or ends at a word with
// "...", inside its own box. Read from the texts the toolkit lays out, in a
// running Sample game.
#include <gtest/gtest.h>

#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "FakeApplication.h"
#include "GameData.h"
#include "Group.h"
#include "HeadlessGame.h"
#include "InGameRoot.h"
#include "LayoutCheck.h"
#include "MainMenuScreen.h"
#include "OrgScreen.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "UiTestSupport.h"
#include "gbuiBasicControl.h"
#include "gbuiButton.h"

// Named, not anonymous: a unity batch joins this file to the other game
// tests.
namespace org_headers {

using fakes::HeadlessGame;

// `shown`, its leading spaces dropped, is one of `wholes`, or the first
// words of one of them followed by "...", or, where not even the first
// word fits, its first letters followed by "...".
bool WholeOrCutAtAWord(std::string shown, const std::vector<std::string>& wholes)
{
    shown.erase(0, shown.find_first_not_of(' '));
    const std::string ellipsis = "...";
    for (const std::string& whole : wholes) {
        if (shown == whole)
            return true;
    }
    if (shown.size() <= ellipsis.size() || shown.compare(shown.size() - ellipsis.size(), ellipsis.size(), ellipsis))
        return false;
    const std::string stem = shown.substr(0, shown.size() - ellipsis.size());
    for (const std::string& whole : wholes) {
        // A first word too long for the place, cut at a letter.
        if (stem.find(' ') == std::string::npos && whole.size() > stem.size() &&
            whole.compare(0, stem.size(), stem) == 0)
            return true;
        // A comma or the like before the cut is dropped with the space.
        if (whole.size() > stem.size() && whole.compare(0, stem.size(), stem) == 0 &&
            std::string(" ,;:-").find(whole[stem.size()]) != std::string::npos)
            return true;
    }
    return false;
}

// The text the toolkit lays out for the control, if it shows one.
const fakes::ShownText* TextOf(const std::vector<fakes::ShownText>& texts, const gbuiBasicControl* control)
{
    for (const fakes::ShownText& t : texts) {
        if (t.control == control)
            return &t;
    }
    return nullptr;
}

// Drawn inside its control's box, give or take half a pixel of rounding.
void ExpectInsideItsBox(const fakes::ShownText& t)
{
    EXPECT_TRUE(t.box.Contains(t.drawn, 0.5f)) << "\"" << t.text << "\" drawn " << t.drawn.Text() << " in "
                                                << t.box.Text();
}

struct Names {
    const char* name;
    const char* shortName;
    const char* acronym;
};

TEST(OrgHeaders, LongNamesEndInsideTheirColumnsAtEachSize)
{
    // The reported name as the short name; names of many words, of one
    // word, and an alliance with no acronym.
    const Names names[] = {
        {"National Renewal Council of the Republic of Kestria and its Provinces", "National Renewal Council",
         "NRC of Kestria and the Provinces"},
        {"Free Kestria Alliance of Students, Dockworkers, Journalists and Relief Workers", "Free Kestria Alliance",
         ""},
        {"Kestrianfreedomandrenewalmovementoftheprovinces", "Kestrianfreedommovement", "KFRMPROVINCES"},
    };
    const struct {
        int width, height;
    } sizes[] = {{640, 480}, {800, 600}, {1024, 768}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        HeadlessGame::Options options;
        options.settings = fakes::FullScreenSettings(size.width, size.height);
        options.backend = platform::d3d9::Backend::OpenGL;
        HeadlessGame game(options);
        ASSERT_TRUE(game.Started() && game.Click(MainMenuPane::kNewGame) &&
                    game.Click(ScenarioSelectorPane::kStartId) && ui_test::FramesUntil(game, 5000, [&] {
                        return InGameRoot::Get() && game.Screen() == InGameRoot::Get();
                    }));
        GameData* data = GameData::GetCurrent();
        ASSERT_GE(data->PoliticalOrgs.size(), 2u);
        for (size_t i = 0; i < data->PoliticalOrgs.size(); ++i) {
            PoliticalOrg* org = data->PoliticalOrgs[i];
            ASSERT_NE(org, nullptr);
            const Names& n = names[i % std::size(names)];
            org->Name = n.name;
            org->ShortName = n.shortName;
            org->Acronym = n.acronym;
        }
        int number = 0;
        for (Group* group : data->Groups) {
            if (group && group != data->GenPublic)
                group->Name = "The United Association of Vellamar Harbour Workers Number " + std::to_string(++number);
        }
        ASSERT_GT(number, 0);
        InGameRoot::Get()->SwitchView(OrgScreenView::kViewIndex, false);
        game.Frames(2);
        OrgScreenView* view = OrgScreenView::Get();
        ASSERT_NE(view, nullptr);
        LayoutOrgScreen* screen = view->pane;
        ASSERT_NE(screen, nullptr);
        const auto& columns = screen->GetAllianceBoxes();
        ASSERT_EQ(columns.size(), data->PoliticalOrgs.size() + 1);
        const std::vector<fakes::ShownText> texts = fakes::ShownTexts();
        for (size_t c = 0; c < columns.size(); ++c) {
            SCOPED_TRACE("column " + std::to_string(c));
            const fakes::ShownText* header = TextOf(texts, columns[c]);
            ASSERT_NE(header, nullptr) << "the column has no header";
            ExpectInsideItsBox(*header);
            const std::string shown = header->text;
            EXPECT_NE(shown.find_first_not_of(' '), std::string::npos) << "a blank header";
            if (c + 1 < columns.size()) {
                const PoliticalOrg& org = *data->PoliticalOrgs[c];
                std::vector<std::string> wholes{org.Name, org.ShortName};
                if (!org.Acronym.empty())
                    wholes.push_back(org.Acronym);
                EXPECT_TRUE(WholeOrCutAtAWord(shown, wholes)) << "\"" << shown << "\"";
            }
        }
        for (const auto& box : screen->GetGroupBoxes()) {
            if (!box->group || box->group == data->GenPublic)
                continue;
            SCOPED_TRACE(box->group->Name);
            const fakes::ShownText* name = TextOf(texts, box->button);
            ASSERT_NE(name, nullptr);
            ExpectInsideItsBox(*name);
            EXPECT_TRUE(WholeOrCutAtAWord(name->text, {box->group->Name, box->group->ShortName, box->group->Acronym}))
                << "\"" << name->text << "\"";
        }
    }
}

}  // namespace org_headers
