// The resource registries: every registered dialog is sound, unsound ones
// are refused, strings answer or say they are missing.
#include <gtest/gtest.h>

#include "TestDialogs.h"
#include "platform/mfc/MfcDriver.h"

TEST(MfcResources, EveryRegisteredDialogIsSoundAndNoneWasRefused)
{
    testdlg::Register();
    // Without this, an empty registry would let the loop below pass having checked nothing.
    ASSERT_FALSE(mfc::RegisteredDialogResources().empty());
    for (const mfc::DialogResource* d : mfc::RegisteredDialogResources())
        EXPECT_EQ(mfc::CheckDialogResource(*d), "") << d->id;
    // Only the deliberately unsound tables of the test below may be refused.
    for (const std::string& refused : mfc::RefusedResources())
        EXPECT_EQ(refused.rfind("dialog 99", 0), 0u) << refused;
}

TEST(MfcResources, RegistrationRefusesAnUnsoundTable)
{
    mfc::DialogResource bad;
    bad.id = 9910, bad.cx = 50, bad.cy = 50;
    // The button starts at 40 and is 20 wide, so it ends at 60 in a dialog of 50.
    bad.controls = {{7, mfc::Kind::Button, "", 40, 40, 20, 20}};
    size_t before = mfc::RefusedResources().size();
    EXPECT_FALSE(mfc::RegisterDialogResource(bad));
    EXPECT_EQ(mfc::FindDialogResource(9910), nullptr);
    // Compared with the count taken before, since other refusals may already be listed.
    EXPECT_EQ(mfc::RefusedResources().size(), before + 1);
    mfc::ScopedUi ui;
    CDialog dlg(9910);
    // The refused table was not stored, so the dialog finds no resource and DoModal fails with -1.
    EXPECT_EQ(dlg.DoModal(), -1);
}

TEST(MfcResources, ImagesFromPixelTables)
{
    mfc::Pixels icon;
    icon.width = icon.height = 32;
    icon.rgb.assign(32 * 32, 0x00FF00);
    ASSERT_TRUE(mfc::RegisterBitmap(9920, icon));
    // Claims 4 by 4 pixels but carries no pixel data, so it is refused.
    mfc::Pixels torn;
    torn.width = 4, torn.height = 4;
    EXPECT_FALSE(mfc::RegisterBitmap(9921, torn));
    CBitmap bitmap;
    EXPECT_TRUE(bitmap.LoadBitmap(9920));
    EXPECT_FALSE(CBitmap().LoadBitmap(9922));
    CImageList small;
    ASSERT_TRUE(small.Create(16, 16, ILC_COLOR24, 1, 1));
    // The 32-pixel icon becomes a single 16 by 16 image, unlike a bitmap of the same size, which
    // is split below. The last pixel is then checked to show that the image is filled to its
    // corner.
    EXPECT_EQ(small.Add(AfxLoadIcon(9920)), 0);
    EXPECT_EQ(small.Image(0)->At(15, 15), 0x00FF00u);
    // An icon that was never registered adds nothing and gives -1.
    EXPECT_EQ(small.Add(AfxLoadIcon(9922)), -1);
    EXPECT_EQ(small.Add(&bitmap, RGB(0, 0, 0)), 1);  // a 32-pixel bitmap is two 16-pixel images
    EXPECT_EQ(small.GetImageCount(), 3);
}

TEST(MfcResources, DuplicateIdsAndControlsOutsideAreRefused)
{
    using mfc::Kind;
    mfc::DialogResource twice;
    twice.id = 9901, twice.cx = 100, twice.cy = 100;
    // Two different kinds share id 5; the kind makes no difference to the clash.
    twice.controls = {{5, Kind::Edit, "", 0, 0, 10, 10}, {5, Kind::Button, "", 20, 0, 10, 10},
                      {mfc::kStaticId, Kind::Static, "", 0, 20, 10, 10}};
    EXPECT_NE(mfc::CheckDialogResource(twice).find("appears twice"), std::string::npos);
    mfc::DialogResource outside;
    outside.id = 9902, outside.cx = 100, outside.cy = 100;
    // The control starts at 95 and is 10 wide, so it ends at 105, past the edge at 100.
    outside.controls = {{6, Kind::Edit, "", 95, 0, 10, 10}};
    EXPECT_NE(mfc::CheckDialogResource(outside).find("outside"), std::string::npos);
    mfc::DialogResource statics;
    statics.id = 9903, statics.cx = 100, statics.cy = 100;
    // kStaticId is the one id used twice here without complaint, so labels need no ids of their
    // own.
    statics.controls = {{mfc::kStaticId, Kind::Static, "a", 0, 0, 10, 10},
                        {mfc::kStaticId, Kind::Static, "b", 0, 20, 10, 10}};
    EXPECT_EQ(mfc::CheckDialogResource(statics), "");
}

TEST(MfcResources, StringsAndFormatting)
{
    char buffer[6];
    // Six bytes leave room for five characters and the terminating zero. The text is cut to fit,
    // and the count returned leaves out the zero.
    EXPECT_EQ(LoadString(nullptr, AFX_IDS_UNTITLED, buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Untit");
    EXPECT_EQ(LoadString(nullptr, 1, buffer, sizeof buffer), 0);
    std::string out;
    EXPECT_TRUE(AfxFormatString1(out, AFX_IDP_ASK_TO_SAVE, "Plan.scn"));
    EXPECT_EQ(out, "Save changes to Plan.scn?");
    // A missing string also clears the output, which still held the previous result.
    EXPECT_FALSE(AfxFormatString1(out, 2, "x"));
    EXPECT_EQ(out, "");
}

TEST(MfcResources, DialogUnitsBecomePixelsByFixedFactors)
{
    // Create looks the dialog up by its id, so the tables must be registered first.
    testdlg::Register();
    mfc::ScopedUi ui;
    CDialog dlg;
    ASSERT_TRUE(dlg.Create(testdlg::kNested));
    CRect r;
    dlg.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 180, 97));
    dlg.GetDlgItem(IDOK)->GetWindowRect(&r);
    // The button measures 82 - 7 = 75 by 87 - 65 = 22 pixels.
    EXPECT_EQ(r, CRect(7, 65, 82, 87));
    LOGFONT lf;
    dlg.GetDlgItem(IDOK)->GetFont()->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "MS Shell Dlg");
}
