// Every picture of the Sample's panes and messages drawn once into its box,
// whatever the picture's own size: the pane of each building, map feature,
// group, alliance and character, and the alliance's seal on a memo in the
// message pane and in the information screen's message pop-up.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "AllianceCSIP.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "CharacterCSIP.h"
#include "CharacterPortrait.h"
#include "GameData.h"
#include "Group.h"
#include "GroupCSIP.h"
#include "HeadlessGame.h"
#include "ImageFileConverter.h"
#include "InGameRoot.h"
#include "InfoScreen.h"
#include "InfoScreenPopups.h"
#include "MainMenuScreen.h"
#include "NationalMapFeature.h"
#include "NiPixelData.h"
#include "NiSourceTexture.h"
#include "OpeningEstimate.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "ScenarioSelector.h"
#include "ScreenElement.h"
#include "UiTestSupport.h"
#include "UnifiedMessagePane.h"
#include "gbuiGlyph2D.h"
#include "gbuiScreenMetrics.h"

namespace {

using fakes::HeadlessGame;
using platform::d3d9::RgbaImage;

bool EnterPicturesSample(HeadlessGame& game)
{
    return game.Started() && game.Click(MainMenuPane::kNewGame) && game.Click(ScenarioSelectorPane::kStartId) &&
           ui_test::FramesUntil(game, 5000, [&] { return InGameRoot::Get() && game.Screen() == InGameRoot::Get(); }) &&
           CloseOpeningEstimate(game);
}

// The pixels of the glyph's picture: those its texture keeps, else its
// file's.
NiPointer<NiPixelData> PicturePixels(const gbuiGlyph2D& glyph)
{
    const auto* source =
        static_cast<NiSourceTexture*>(NiObject::CastIfKindOf(&NiSourceTexture::ms_RTTI, glyph.m_spTexture));
    if (!source)
        return nullptr;
    if (NiPixelData* kept = source->GetSourcePixelData())
        return kept;
    ImageFileConverter* converter = ImageFileConverter::GetInstance();
    const char* file = source->GetPlatformFileName() ? source->GetPlatformFileName() : source->GetFileName();
    return converter && file ? converter->ReadImageFile(file, nullptr) : nullptr;
}

// The texel as 0xAARRGGBB; false for a format this test does not read.
bool Texel(const NiPixelData& pixels, uint32_t x, uint32_t y, uint32_t* argb)
{
    const bool rgba = pixels.GetPixelFormat().SameFormat(PixelFormat::RGBA32());
    const bool rgb = pixels.GetPixelFormat().SameFormat(PixelFormat::RGB24());
    if ((!rgba && !rgb) || x >= pixels.GetWidth(0) || y >= pixels.GetHeight(0))
        return false;
    const uint8_t* p = pixels.PixelAddress(x, y, 0);
    if (!p)
        return false;
    *argb = uint32_t(rgba ? p[3] : 255) << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    return true;
}

// Whether the glyph shows its whole picture once, in its own box, inside
// the control's box: its texture coordinates run from 0 to 1 over a quad
// as large as the glyph, and on the screen points across that quad show
// the picture's texels at the same shares (a picture drawn as tiles, or
// cut, shows others). `overlaid`: something is drawn over the picture on
// purpose (a prisoner's bars), so the points are not compared.
::testing::AssertionResult DrawnOnce(const RgbaImage& shot, const gbuiBasicControl& control, const gbuiGlyph2D& glyph,
                                     bool overlaid = false)
{
    if (!glyph.m_spTexture)
        return ::testing::AssertionFailure() << "no picture";
    if (!glyph.m_spScreenData || glyph.m_spScreenData->ElementCount() == 0)
        return ::testing::AssertionFailure() << "no geometry";
    const ScreenElement* e = glyph.m_spScreenData->GetElement(0);
    const ScreenPoint* p = e->GetPositions();
    const NiTexCoord* t = e->GetTextures();
    if (!p || !t)
        return ::testing::AssertionFailure() << "no quad";
    std::ostringstream uv;
    uv << "texture from " << t[0].u << "," << t[0].v << " to " << t[2].u << "," << t[2].v;
    if (std::fabs(t[0].u) > 1e-3f || std::fabs(t[0].v) > 1e-3f || std::fabs(t[2].u - 1.0f) > 1e-3f ||
        std::fabs(t[2].v - 1.0f) > 1e-3f)
        return ::testing::AssertionFailure() << uv.str();
    float offU = 0.0f, offV = 0.0f;
    glyph.GetTexelOffset(offU, offV);
    if (offU != 0.0f || offV != 0.0f)
        return ::testing::AssertionFailure() << "scrolled by " << offU << "," << offV << " texels";

    // The quad on the screen, in pixels: the glyph's place in its control
    // and the quad's corner from there, in the glyph's units.
    const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
    const float sx = glyph.IsRelative() ? m->width : 1.0f, sy = glyph.IsRelative() ? m->height : 1.0f;
    float cx = 0.0f, cy = 0.0f, cz = 0.0f;
    control.GetScreenPosition(cx, cy, cz);
    const float left = cx + (glyph.m_position.x + p[0].x) * sx, top = cy + (glyph.m_position.y + p[0].y) * sy;
    const float width = (p[2].x - p[0].x) * sx, height = (p[2].y - p[0].y) * sy;
    float w = 0.0f, h = 0.0f;
    glyph.GetSize(w, h);
    if (std::fabs(width - w * sx) > 0.5f || std::fabs(height - h * sy) > 0.5f)
        return ::testing::AssertionFailure() << "drawn " << width << " x " << height << " of its " << w * sx << " x "
                                             << h * sy;
    const bool scaled = (control.m_flags & GBUI_CTRL_SCALED) != 0;
    const float cw = control.m_w * (scaled ? m->width : 1.0f), ch = control.m_h * (scaled ? m->height : 1.0f);
    if (left < cx - 1.0f || top < cy - 1.0f || left + width > cx + cw + 1.0f || top + height > cy + ch + 1.0f)
        return ::testing::AssertionFailure() << "the picture at " << left << "," << top << ", " << width << " x "
                                             << height << " is not inside its box at " << cx << "," << cy << ", "
                                             << cw << " x " << ch;

    if (overlaid)
        return ::testing::AssertionSuccess();
    NiPointer<NiPixelData> pixels = PicturePixels(glyph);
    if (!pixels)
        return ::testing::AssertionFailure() << "the picture's pixels cannot be read";
    const uint32_t pw = pixels->GetWidth(0), ph = pixels->GetHeight(0);
    int counted = 0, alike = 0;
    std::ostringstream misses;
    for (float fy : {0.2f, 0.4f, 0.6f, 0.8f}) {
        for (float fx : {0.2f, 0.4f, 0.6f, 0.8f}) {
            const int x = static_cast<int>(left + fx * width), y = static_cast<int>(top + fy * height);
            const size_t at = (static_cast<size_t>(y) * shot.width + static_cast<size_t>(x)) * 4;
            if (x < 0 || y < 0 || at + 2 >= shot.pixels.size())
                return ::testing::AssertionFailure() << "off the screen";
            const int got[3] = {shot.pixels[at], shot.pixels[at + 1], shot.pixels[at + 2]};
            // The texel at that share, or one beside it (filtering and
            // rounding), with the same colour.
            const auto tx = static_cast<int64_t>(fx * static_cast<float>(pw));
            const auto ty = static_cast<int64_t>(fy * static_cast<float>(ph));
            bool opaque = true, near = false;
            for (int64_t dy = -1; dy <= 1 && !near; ++dy) {
                for (int64_t dx = -1; dx <= 1 && !near; ++dx) {
                    uint32_t argb = 0;
                    if (tx + dx < 0 || ty + dy < 0 || !Texel(*pixels, uint32_t(tx + dx), uint32_t(ty + dy), &argb))
                        continue;
                    if (dx == 0 && dy == 0 && (argb >> 24) < 250)
                        opaque = false;
                    near = std::abs(got[0] - int(argb >> 16 & 0xFF)) <= 24 &&
                           std::abs(got[1] - int(argb >> 8 & 0xFF)) <= 24 && std::abs(got[2] - int(argb & 0xFF)) <= 24;
                }
            }
            if (!opaque)
                continue;
            ++counted;
            if (near)
                ++alike;
            else
                misses << " (" << x << "," << y << ")";
        }
    }
    if (counted < 8)
        return ::testing::AssertionFailure() << "too few opaque texels to compare: " << counted;
    if (alike + 1 < counted)
        return ::testing::AssertionFailure() << alike << " of " << counted
                                             << " points show the picture's texel at their share; not at" << misses.str();
    return ::testing::AssertionSuccess();
}

gbuiBasicControl* PaneControl(int32_t pane, int32_t id)
{
    GamePane* p = InGameRoot::Get()->GetPaneHost()->GetPaneByNumber(pane);
    return p ? p->GetLayout().GetControlById(id) : nullptr;
}

// The subject's pane shown, drawn, and its picture checked.
void CheckSubjectPicture(HeadlessGame& game, const std::string& name, int32_t pane, int32_t imageId)
{
    SCOPED_TRACE(name);
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    host->ShowSubjectByName(name);
    ASSERT_TRUE(host->IsPaneShown(pane));
    const RgbaImage shot = ui_test::Shot(game);
    gbuiBasicControl* image = PaneControl(pane, imageId);
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->m_pBackgroundGlyph, nullptr);
    EXPECT_TRUE(DrawnOnce(shot, *image, *image->m_pBackgroundGlyph));
}

}  // namespace

TEST(PicturesGame, EachSubjectsPaneDrawsItsPictureOnce)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterPicturesSample(game));
    // Over the national map: the city's people would move behind the panes.
    InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, false);
    game.Frames(1);
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);

    // The refinery first: a map feature's pane shown for the first time.
    CheckSubjectPicture(game, "Saltmarsh Refinery", MapFeatureCSIP::kPaneNumber, MapFeatureCSIP::kImageId);
    for (const NationalInteractiveMapFeature* feature : data->MapFeatures)
        CheckSubjectPicture(game, feature->Name, MapFeatureCSIP::kPaneNumber, MapFeatureCSIP::kImageId);
    for (const Building* building : data->Buildings)
        CheckSubjectPicture(game, building->Name, MapFeatureCSIP::kPaneNumber, MapFeatureCSIP::kImageId);
    for (const Group* group : data->Groups)
        CheckSubjectPicture(game, group->Name, GroupCSIP::kPaneNumber, GroupCSIP::kImageId);
    for (const PoliticalOrg* org : data->PoliticalOrgs)
        CheckSubjectPicture(game, org->Name, AllianceCSIP::kPaneNumber, AllianceCSIP::kImageId);

    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();
    for (const Character* character : data->Characters) {
        SCOPED_TRACE(character->Name);
        host->ShowSubjectByName(character->Name);
        ASSERT_TRUE(host->IsPaneShown(CharacterCSIP::kPaneNumber));
        auto& pane = dynamic_cast<CharacterCSIP&>(*host->GetPaneByNumber(CharacterCSIP::kPaneNumber));
        const RgbaImage shot = ui_test::Shot(game);
        ASSERT_NE(pane.portrait, nullptr);
        ASSERT_NE(pane.portrait->selection, nullptr);
        NiPointer<gbuiGlyph2D> face = pane.portrait->selection->GetGlyph();
        ASSERT_NE(face, nullptr);
        // A character not free wears the mark of where it is over its face.
        EXPECT_TRUE(DrawnOnce(shot, *pane.portrait->selection, *face, character->Status != model::kStatusFree));
    }
}

// A memo (the regime's detention of a character is one) carries the
// movement's seal: in the message pane and in the information screen's
// pop-up, the seal is drawn once into its box.
TEST(PicturesGame, AMemosSealIsDrawnOnce)
{
    HeadlessGame::Options options;
    options.settings = fakes::WindowedSettings() + "SkipSplashScreen = 1\n";
    options.backend = platform::d3d9::Backend::OpenGL;
    HeadlessGame game(options);
    ASSERT_TRUE(EnterPicturesSample(game));
    InGameRoot::Get()->SwitchView(InGameRoot::kNationalMapView, false);
    game.Frames(1);
    GameData* data = GameData::GetCurrent();
    ASSERT_NE(data, nullptr);
    ASSERT_NE(data->ActiveAlliance, nullptr);
    ASSERT_FALSE(data->Characters.empty());
    PaneHostScreen* host = InGameRoot::Get()->GetPaneHost();

    data->PostMessage("CHR SPAWN", 1, data->Characters.front());
    host->ShowPane(true, UnifiedMessagePane::kPaneNumber);
    game.Frames(1);
    auto& pane = dynamic_cast<UnifiedMessagePane&>(*host->GetPaneByNumber(UnifiedMessagePane::kPaneNumber));
    ASSERT_FALSE(pane.rows.empty());
    bool memo = false;
    for (size_t i = 0; i < pane.rows.size() && !memo; ++i) {
        const GameMessage* message = data->Messages->GetMessage(i);
        if (!message || UnifiedMessagePane::LookOf(*message) != UnifiedMessagePane::Look::Memo)
            continue;
        memo = true;
        SCOPED_TRACE(message->MessageStub);
        gbuiEvent click;
        click.m_code = 1;
        click.m_controlId = UnifiedMessagePane::kFirstRowId + static_cast<int32_t>(i);
        pane.OnCommand(click);
        const RgbaImage shot = ui_test::Shot(game);
        gbuiBasicControl* seal = PaneControl(UnifiedMessagePane::kPaneNumber, UnifiedMessagePane::kAllianceImageId);
        ASSERT_NE(seal, nullptr);
        ASSERT_FALSE(seal->IsHiddenInTree());
        ASSERT_NE(seal->m_pBackgroundGlyph, nullptr);
        EXPECT_TRUE(DrawnOnce(shot, *seal, *seal->m_pBackgroundGlyph));
    }
    EXPECT_TRUE(memo);
    host->ShowPane(false, UnifiedMessagePane::kPaneNumber);

    InGameRoot::Get()->SwitchView(InfoScreenView::kViewIndex, false);
    game.Frames(1);
    auto& popup = dynamic_cast<PopupInfoscreenMessage&>(*host->GetPaneByNumber(PopupInfoscreenMessage::kPaneNumber));
    popup.message = GameMessage{};
    popup.message.Date = 12;
    popup.message.BroadcastClass = CMessageSystem::kBroadcastSecret;
    popup.message.MessageStub = "Tomas Relic detained";
    popup.message.MessageText = "Tomas Relic was detained for questioning.";
    host->ShowPane(true, PopupInfoscreenMessage::kPaneNumber);
    const RgbaImage shot = ui_test::Shot(game);
    gbuiBasicControl* seal = PaneControl(PopupInfoscreenMessage::kPaneNumber, PopupInfoscreenMessage::kAllianceImageId);
    ASSERT_NE(seal, nullptr);
    ASSERT_FALSE(seal->IsHiddenInTree());
    ASSERT_NE(seal->m_pBackgroundGlyph, nullptr);
    EXPECT_TRUE(DrawnOnce(shot, *seal, *seal->m_pBackgroundGlyph));
}
