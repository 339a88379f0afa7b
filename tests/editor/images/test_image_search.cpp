// The images folder's searches, and the tree pages' two state icons.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/images/ImageSearch.h"
#include "editor/resources/TreeIcons.h"
#include "platform/mfc/MfcResources.h"
#include "platform/win32/FileSearch.h"

namespace fs = std::filesystem;

TEST(ImageSearch, FilesOnlyInSearchOrderAndEveryHandleClosed)
{
    const fs::path root = fs::temp_directory_path() / "vltr_image_search";
    fs::remove_all(root);
    // A folder whose name fits the portrait pattern: the search must pass over it, as it lists
    // files only.
    fs::create_directories(root / "GUI" / "Images" / "UI_CHP_d.tga");
    for (const char* name : {"UI_CHP_b.tga", "ui_chp_A.TGA", "UI_CHP_c.png", "UI_Icon_GroupCategory_Media_StateRun_32.tga",
                             "UI_Icon_GroupCategory_misc_128.tga", "UI_Icon_Alliance_Red_32.tga"})
        std::ofstream(root / "GUI" / "Images" / name) << "x";
    // Spelt in lower case while the disk holds "GUI/Images", so the folder itself has to be found
    // in any letter case.
    const std::string folder = root.string() + "/gui/images/";
    // The count is taken before the searches and compared after them, so a search left open shows
    // whatever number was open at the start.
    size_t open = platform::OpenFileSearches();
    // The order ignores case: "ui_chp_A" comes before "UI_CHP_b", although b was created first and
    // a plain byte comparison puts "U" before "u".
    EXPECT_EQ(FindImageFiles(folder, kPortraitPattern), (std::vector<std::string>{"ui_chp_A.TGA", "UI_CHP_b.tga"}));
    EXPECT_EQ(FindImageFiles(folder, kGroupCategoryIconPattern),
              std::vector<std::string>{"UI_Icon_GroupCategory_Media_StateRun_32.tga"});
    EXPECT_EQ(FindImageFiles(folder, kAllianceIconPattern), std::vector<std::string>{"UI_Icon_Alliance_Red_32.tga"});
    // A folder that does not exist gives an empty list, and this search counts in the check for
    // open handles too.
    EXPECT_TRUE(FindImageFiles(root.string() + "/nowhere/", kPortraitPattern).empty());
    EXPECT_EQ(platform::OpenFileSearches(), open);
    fs::remove_all(root);
}

// A scenario's pictures are looked for in its own "gui/images", then in the
// game's, both in any letter case; the scenario's file of a name wins, and
// no name leads out of its folder.
TEST(ImageSearch, TheScenariosPicturesThenTheGamesInAnyCase)
{
    const fs::path root = fs::temp_directory_path() / "vltr_image_folders";
    fs::remove_all(root);
    const fs::path game = root / "vltr";
    const fs::path scenario = game / "Scenarios" / "Sample";
    fs::create_directories(scenario / "GUI" / "IMAGES");
    fs::create_directories(game / "Gui" / "images");
    std::ofstream(scenario / "GUI" / "IMAGES" / "UI_CHP_a.tga") << "scenario";
    std::ofstream(scenario / "GUI" / "IMAGES" / "UI_BLDG_HALL.tga") << "hall";
    // The same name as the scenario's "UI_CHP_a.tga" but for its case, so the two must count as
    // one picture and the scenario's must win.
    std::ofstream(game / "Gui" / "images" / "ui_chp_A.tga") << "game";
    std::ofstream(game / "Gui" / "images" / "UI_CHP_b.tga") << "game";
    std::ofstream(root / "UI_CHP_out.tga") << "outside";
    // The link lies in the images folder but its target lies above the game folder, which makes it
    // a name that leads out.
    fs::create_symlink(root / "UI_CHP_out.tga", game / "Gui" / "images" / "UI_CHP_link.tga");

    // The order of the list is the order of precedence: the scenario's folder at 0, the game's at
    // 1.
    const std::vector<ImageFolder> folders =
        ScenarioImageFolders(scenario.string() + "/", game.string() + "/", game.string() + "/gui/images/");
    ASSERT_EQ(folders.size(), 2u);
    EXPECT_EQ(folders[1].root, game.string() + "/");
    // The part below the root is kept as it was given; the spelling on disk comes only from
    // ResolveImageFolder.
    EXPECT_EQ(folders[1].sub, "gui/images/");
    EXPECT_EQ(ResolveImageFolder(folders[0]), (scenario / "GUI" / "IMAGES").string() + "/");

    std::vector<std::string> names, paths;
    for (const FoundImage& found : FindImageFiles(folders, kPortraitPattern)) {
        names.push_back(found.name);
        paths.push_back(found.path);
    }
    // The link out is listed by the search but never located.
    EXPECT_EQ(names, (std::vector<std::string>{"UI_CHP_a.tga", "UI_CHP_b.tga", "UI_CHP_link.tga"}));
    // The path carries the spelling on disk and shows which folder won: a from the scenario, b
    // from the game, which alone has it.
    EXPECT_EQ(paths[0], (scenario / "GUI" / "IMAGES" / "UI_CHP_a.tga").string());
    EXPECT_EQ(paths[1], (game / "Gui" / "images" / "UI_CHP_b.tga").string());

    struct Case {
        const char* name;
        std::optional<fs::path> expected;
    };
    // A name asked for in another case must give the path as the disk spells it. The link, a
    // missing file and an empty name give no path at all.
    const Case cases[] = {
        {"UI_CHP_a.tga", scenario / "GUI" / "IMAGES" / "UI_CHP_a.tga"},
        {"ui_bldg_hall.TGA", scenario / "GUI" / "IMAGES" / "UI_BLDG_HALL.tga"},
        {"UI_CHP_B.tga", game / "Gui" / "images" / "UI_CHP_b.tga"},
        {"UI_CHP_link.tga", std::nullopt},
        {"../../UI_CHP_out.tga", std::nullopt},
        {"UI_CHP_missing.tga", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto located = LocateImageFile(folders, c.name);
        EXPECT_EQ(located.has_value(), c.expected.has_value());
        if (located && c.expected)
            EXPECT_EQ(*located, c.expected->string());
    }
    // Without a scenario folder only the game's folder is looked in.
    EXPECT_EQ(ScenarioImageFolders("", game.string() + "/", game.string() + "/gui/images/").size(), 1u);
    // The hall picture exists only in the scenario's folder, so it must not be found once that
    // folder is left out.
    EXPECT_FALSE(LocateImageFile(ScenarioImageFolders("", game.string() + "/", game.string() + "/gui/images/"),
                                 "UI_BLDG_HALL.tga"));
    fs::remove_all(root);
}

TEST(TreeIcons, AGreenDiscAndAGreyRingOnWhite)
{
    const mfc::Pixels* has = mfc::FindBitmap(IDB_HAS_VALUES);
    const mfc::Pixels* none = mfc::FindBitmap(IDB_NO_VALUES);
    ASSERT_NE(has, nullptr);
    ASSERT_NE(none, nullptr);
    for (const mfc::Pixels* p : {has, none}) {
        EXPECT_EQ(p->width, 16);
        EXPECT_EQ(p->height, 16);
        EXPECT_EQ(p->At(0, 0), kTreeIconBackground);
    }
    // On a 16 x 16 icon, (7, 7) is in the middle and (1, 7) near the left edge. The middle tells
    // the filled disc from the hollow ring, and the edge point must be grey on the ring alone.
    EXPECT_EQ(has->At(7, 7), kTreeIconGreen);
    EXPECT_EQ(none->At(7, 7), kTreeIconBackground);
    EXPECT_EQ(none->At(1, 7), kTreeIconGrey);
    EXPECT_NE(has->At(1, 7), kTreeIconGrey);
}
