// The resource registries: every registered dialog is sound, unsound ones
// are refused, strings answer or say they are missing.
#include <gtest/gtest.h>

#include "TestDialogs.h"
#include "platform/mfc/MfcDriver.h"

TEST(MfcResources, EveryRegisteredDialogIsSoundAndNoneWasRefused)
{
    testdlg::Register();
    ASSERT_FALSE(mfc::RegisteredDialogResources().empty());
    for (const mfc::DialogResource* d : mfc::RegisteredDialogResources())
        EXPECT_EQ(mfc::CheckDialogResource(*d), "") << d->id;
    EXPECT_TRUE(mfc::RefusedResources().empty());
}

TEST(MfcResources, DuplicateIdsAndControlsOutsideAreRefused)
{
    using mfc::Kind;
    mfc::DialogResource twice;
    twice.id = 9901, twice.cx = 100, twice.cy = 100;
    twice.controls = {{5, Kind::Edit, "", 0, 0, 10, 10}, {5, Kind::Button, "", 20, 0, 10, 10},
                      {mfc::kStaticId, Kind::Static, "", 0, 20, 10, 10}};
    EXPECT_NE(mfc::CheckDialogResource(twice).find("appears twice"), std::string::npos);
    mfc::DialogResource outside;
    outside.id = 9902, outside.cx = 100, outside.cy = 100;
    outside.controls = {{6, Kind::Edit, "", 95, 0, 10, 10}};
    EXPECT_NE(mfc::CheckDialogResource(outside).find("outside"), std::string::npos);
    mfc::DialogResource statics;
    statics.id = 9903, statics.cx = 100, statics.cy = 100;
    statics.controls = {{mfc::kStaticId, Kind::Static, "a", 0, 0, 10, 10},
                        {mfc::kStaticId, Kind::Static, "b", 0, 20, 10, 10}};
    EXPECT_EQ(mfc::CheckDialogResource(statics), "");
}

TEST(MfcResources, StringsAndFormatting)
{
    char buffer[6];
    EXPECT_EQ(LoadString(nullptr, AFX_IDS_UNTITLED, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Untit");
    EXPECT_EQ(LoadString(nullptr, 1, buffer, sizeof buffer), 0);
    std::string out;
    EXPECT_TRUE(AfxFormatString1(out, AFX_IDP_ASK_TO_SAVE, "Plan.scn"));
    EXPECT_EQ(out, "Save changes to Plan.scn?");
    EXPECT_FALSE(AfxFormatString1(out, 2, "x"));
    EXPECT_EQ(out, "");
}

TEST(MfcResources, DialogUnitsBecomePixelsByFixedFactors)
{
    testdlg::Register();
    mfc::ScopedUi ui;
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(testdlg::kNested));
    CRect r;
    dlg.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 180, 97));
    dlg.GetDlgItem(IDOK)->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(7, 65, 82, 87));
    LOGFONT lf;
    dlg.GetDlgItem(IDOK)->GetFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "MS Shell Dlg");
}
