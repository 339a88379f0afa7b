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
    fs::create_directories(root / "GUI" / "Images" / "UI_CHP_d.tga");
    for (const char* name : {"UI_CHP_b.tga", "ui_chp_A.TGA", "UI_CHP_c.png", "UI_Icon_GroupCategory_Media_StateRun_32.tga",
                             "UI_Icon_GroupCategory_misc_128.tga", "UI_Icon_Alliance_Red_32.tga"})
        std::ofstream(root / "GUI" / "Images" / name) << "x";
    const std::string folder = root.string() + "/gui/images/";
    size_t open = platform::OpenFileSearches();
    EXPECT_EQ(FindImageFiles(folder, kPortraitPattern), (std::vector<std::string>{"ui_chp_A.TGA", "UI_CHP_b.tga"}));
    EXPECT_EQ(FindImageFiles(folder, kGroupCategoryIconPattern),
              std::vector<std::string>{"UI_Icon_GroupCategory_Media_StateRun_32.tga"});
    EXPECT_EQ(FindImageFiles(folder, kAllianceIconPattern), std::vector<std::string>{"UI_Icon_Alliance_Red_32.tga"});
    EXPECT_TRUE(FindImageFiles(root.string() + "/nowhere/", kPortraitPattern).empty());
    EXPECT_EQ(platform::OpenFileSearches(), open);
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
    EXPECT_EQ(has->At(7, 7), kTreeIconGreen);
    EXPECT_EQ(none->At(7, 7), kTreeIconBackground);
    EXPECT_EQ(none->At(1, 7), kTreeIconGrey);
    EXPECT_NE(has->At(1, 7), kTreeIconGrey);
}
