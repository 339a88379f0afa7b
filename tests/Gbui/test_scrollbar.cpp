// Scroll bars: the page and the largest value, the thumb on the track, track
// clicks, both key entries, dragging and the wheel on the thumb, picture
// thumbs, the step buttons and the four records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ScrollTestSupport.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeyboardSource.h"
#include "gbuiKeys.h"
#include "gbuiScrollbar.h"
#include "gbuiStatic.h"

namespace {

using gbuitest::QueueCodes;
const std::vector<int> kChanged = {GBUI_EV_DEFAULT_ACTION, GBUI_EV_VALUE_CHANGED};

class BarKeyboard : public gbuiKeyboardSource {
public:
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return 0; }
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
};

class Scrollbars : public gbuitest::ScrollTest {
protected:
    // 0..100 with the thumb a quarter of the track; vertical 20 x 220 with
    // the track from 10 to 210, or horizontal 220 x 20 with it from 10 to 210.
    std::unique_ptr<gbuiScrollbar> Bar(bool vertical)
    {
        auto bar = std::make_unique<gbuiScrollbar>(7, nullptr, 0, 0, vertical ? 20 : 220, vertical ? 220 : 20,
                                                   nullptr, nullptr);
        bar->SetVerticalOrientation(vertical, false);
        bar->SetMargins(vertical ? ScreenRect(0, 20, 10, 210) : ScreenRect(10, 210, 0, 20), false);
        bar->SetRange(0.0f, 100.0f, false);
        bar->SetStepSize(1.0f);
        bar->SetThumbStyle(&m_frame.style, vertical ? 20 : 50, vertical ? 50 : 20);
        bar->SetThumbSize(0.25f);
        gbuitest::EnableEvents(*bar, {GBUI_EV_DEFAULT_ACTION, GBUI_EV_VALUE_CHANGED, GBUI_EV_MOUSE_MOVE,
                                      GBUI_EV_WHEEL});
        bar->Show(true);
        return bar;
    }
};

TEST_F(Scrollbars, ThePageLimitsTheValueAndTheThumbSitsAtItsPlace)
{
    auto bar = Bar(true);
    EXPECT_EQ(bar->GetPage(), 25.0f);
    bar->SetValue(90.0f, true);
    EXPECT_EQ(bar->GetValue(), 75.0f);
    bar->SetValue(-3.0f, true);
    EXPECT_EQ(bar->GetValue(), 0.0f);
    bar->SetValue(std::numeric_limits<float>::quiet_NaN(), true);
    EXPECT_EQ(bar->GetValue(), 0.0f);

    // Value 40 of 0..100 on a track from 10 to 210: y 10 + 0.4 x 200.
    bar->SetValue(40.0f, true);
    gbuiThumbControl* thumb = bar->GetThumb();
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->m_x, 0.0f);
    EXPECT_EQ(thumb->m_y, 90.0f);
    EXPECT_EQ(thumb->m_h, 50.0f);
    EXPECT_EQ(thumb->GetParent(), bar->GetLevelSpacer());
    EXPECT_EQ(bar->GetLevelSpacer()->GetParent(), bar.get());
    EXPECT_EQ(thumb->m_dragConstraint, ScreenRect(0, 20, 10, 160));
    EXPECT_TRUE(thumb->m_verticalDraggingOnly);
    EXPECT_EQ(thumb->GetDragTarget(), thumb);

    // A null style keeps the thumb.
    bar->SetThumbStyle(nullptr, 5, 5);
    EXPECT_EQ(bar->GetThumb(), thumb);
    bar->SetId(12);
    EXPECT_EQ(thumb->GetId(), 12);
    EXPECT_EQ(bar->GetLevelSpacer()->GetId(), 12);
}

TEST_F(Scrollbars, BothKeyEntriesStepPageAndJumpWithEventsOnlyOnAChange)
{
    BarKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    const struct {
        bool vertical;
        bool polled;
        uint32_t key;
        float from, to;
    } cases[] = {
        {true, false, 34, 70, 75},   // Page Down stops at the largest value
        {true, false, 33, 70, 45},   // Page Up
        {true, false, 35, 10, 75},   // End
        {true, false, 36, 10, 0},    // Home
        {true, false, 38, 10, 9},    // Up
        {true, false, 40, 10, 11},   // Down
        {true, false, 37, 10, 10},   // Left: not on an upright bar
        {false, false, 38, 10, 10},  // Up: not on a level bar
        {false, false, 39, 10, 11},  // Right
        {false, false, 37, 10, 9},   // Left
        {true, true, 127, 70, 75},   // polled Page Down
        {true, true, 122, 70, 45},   // polled Page Up
        {true, true, 125, 10, 75},   // End
        {true, true, 120, 10, 0},    // Home
        {true, true, 121, 10, 9},    // Up
        {true, true, 126, 10, 11},   // Down
        {false, true, 121, 10, 10},  // Up: not on a level bar
        {false, true, 124, 10, 11},  // Right
        {false, true, 123, 10, 9},   // Left
    };
    for (const auto& c : cases) {
        auto bar = Bar(c.vertical);
        bar->SetValue(c.from, true);
        Queue().Clear();
        m_lib->m_keyPending = 0;
        keyboard.pressed = c.key;
        const int32_t answer = c.polled ? bar->OnNavigationKey() : bar->OnKeyDown(int32_t(c.key), 0);
        EXPECT_EQ(answer, 1) << c.key;
        EXPECT_EQ(bar->GetValue(), c.to) << c.key;
        EXPECT_EQ(QueueCodes(Queue(), 7), c.from == c.to ? std::vector<int>{} : kChanged) << c.key;
    }
    // Keys of no action are not handled.
    auto bar = Bar(true);
    EXPECT_EQ(bar->OnKeyDown(65, 0), 0);
    m_lib->m_keyPending = 0;
    keyboard.pressed = 30;
    EXPECT_EQ(bar->OnNavigationKey(), 0);
    m_lib->SetKeyboardSource(nullptr);
}

TEST_F(Scrollbars, ATrackClickMovesAPageTowardsIt)
{
    // The level bar at value 40: the thumb at x 10 + 80 = 90 on screen.
    const struct {
        bool vertical;
        bool forced;
        float click;
        float to;
    } cases[] = {
        {false, false, 150, 65}, {false, false, 30, 15}, {false, true, 150, 41}, {false, true, 30, 15},
        {true, false, 150, 65},  {true, false, 30, 15},  {false, false, 90, 40}, {true, false, 90, 40},
    };
    for (const auto& c : cases) {
        auto bar = Bar(c.vertical);
        bar->SetValue(40.0f, true);
        if (c.forced)
            bar->SetForceValueToSteps(true, true);
        Queue().Clear();
        bar->OnLButtonClick(c.vertical ? 5 : c.click, c.vertical ? c.click : 5, 1);
        EXPECT_EQ(bar->GetValue(), c.to) << c.vertical << c.forced << c.click;
        std::vector<int> expected = {GBUI_EV_LCLICK};
        if (c.to != 40.0f)
            expected.insert(expected.end(), kChanged.begin(), kChanged.end());
        bar->EnableEvent(GBUI_EV_LCLICK);
        Queue().Clear();
        bar->SetValue(40.0f, true);
        bar->OnLButtonClick(c.vertical ? 5 : c.click, c.vertical ? c.click : 5, 1);
        EXPECT_EQ(QueueCodes(Queue(), 7), expected) << c.click;
    }
}

TEST_F(Scrollbars, DraggingTheThumbFollowsThePointerWithinTheConstraint)
{
    auto bar = Bar(true);
    bar->SetPosition(100, 50, true);
    gbuiThumbControl* thumb = bar->GetThumb();
    const struct {
        float y;
        float value;
    } steps[] = {{50 + 10 + 100, 50}, {50 + 10 + 1000, 75}, {0, 0}, {50 + 10 + 40, 20}};
    for (const auto& s : steps) {
        m_lib->m_cursor = NiPoint3(105, s.y, 0);
        Queue().Clear();
        const float before = bar->GetValue();
        thumb->OnMouseMove(105, s.y, 1);
        EXPECT_EQ(bar->GetValue(), s.value) << s.y;
        std::vector<int> expected = {GBUI_EV_MOUSE_MOVE};
        if (before != s.value)
            expected.insert(expected.end(), kChanged.begin(), kChanged.end());
        EXPECT_EQ(QueueCodes(Queue(), 7), expected) << s.y;
    }
    // Without the left button nothing happens.
    Queue().Clear();
    m_lib->m_cursor = NiPoint3(105, 160, 0);
    thumb->OnMouseMove(105, 160, 0);
    EXPECT_EQ(bar->GetValue(), 20.0f);
    EXPECT_TRUE(QueueCodes(Queue()).empty());

    // A track of no length changes nothing and gives no NaN.
    bar->SetMargins(ScreenRect(0, 20, 10, 10), true);
    bar->SetThumbSize(0.25f);
    thumb = bar->GetThumb();
    thumb->OnMouseMove(105, 300, 1);
    EXPECT_EQ(bar->GetValue(), 20.0f);
    EXPECT_FALSE(std::isnan(thumb->m_y));

    // The wheel: back a step for a positive turn, on for a negative one.
    Queue().Clear();
    thumb->OnMouseWheel(120.0f);
    EXPECT_EQ(bar->GetValue(), 19.0f);
    thumb->OnMouseWheel(-120.0f);
    EXPECT_EQ(bar->GetValue(), 20.0f);
    const std::vector<int> wheel = {GBUI_EV_WHEEL, GBUI_EV_DEFAULT_ACTION, GBUI_EV_VALUE_CHANGED,
                                    GBUI_EV_WHEEL, GBUI_EV_DEFAULT_ACTION, GBUI_EV_VALUE_CHANGED};
    EXPECT_EQ(QueueCodes(Queue(), 7), wheel);

    // A thumb without its bar ignores drags and the wheel.
    gbuiThumbControl alone(3, &m_frame.style, 0, 0, 10, 10);
    alone.OnMouseMove(1, 1, 1);
    alone.OnMouseWheel(120.0f);
}

TEST_F(Scrollbars, APictureThumbTakesThePicturesShareOfTheTrack)
{
    gbuitest::OwnedStyle picture;
    picture.AddGlyph(false, gbuitest::PixelTexture(16, 32, std::vector<uint8_t>(16 * 32 * 4, 255)));
    gbuiScrollbar bar(7, nullptr, 0, 0, 20, 200, nullptr, nullptr);
    bar.SetVerticalOrientation(true, false);
    bar.SetRange(0.0f, 100.0f, true);
    bar.SetThumbSize(0.5f);
    EXPECT_EQ(bar.GetThumbSize(), 0.5f);  // no thumb: only stored
    EXPECT_FALSE(bar.ThumbHasNoFrame());
    bar.SetThumbStyle(&picture.style, 16, 32);
    ASSERT_TRUE(bar.ThumbHasNoFrame());
    for (float asked : {0.5f, 0.9f, 0.01f}) {
        bar.SetThumbSize(asked);
        EXPECT_FLOAT_EQ(bar.GetThumbSize(), 0.16f) << asked;
    }
    bar.SetThumbSize(0.0f);
    EXPECT_EQ(bar.GetThumbSize(), 0.0f);
    // A framed thumb takes the share asked, within 0 .. 1.
    bar.SetThumbStyle(&m_frame.style, 20, 10);
    EXPECT_FALSE(bar.ThumbHasNoFrame());
    bar.SetThumbSize(0.3f);
    EXPECT_EQ(bar.GetThumb()->m_h, 0.3f * 200);
    bar.SetThumbSize(4.0f);
    EXPECT_EQ(bar.GetThumb()->m_trackShare, 1.0f);
}

TEST_F(Scrollbars, AFramedThumbKeepsTheLengthAsked)
{
    const struct {
        bool vertical;
        float length;
        float expected;  // along the track of 200
    } cases[] = {
        {true, 20.0f, 20.0f},
        {false, 15.0f, 15.0f},
        {false, 500.0f, 200.0f},  // no longer than the track
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        auto bar = Bar(c.vertical);
        bar->SetThumbLength(c.length);
        EXPECT_FLOAT_EQ(c.vertical ? bar->GetThumb()->m_h : bar->GetThumb()->m_w, c.expected);
    }
    // A track of no length gives the whole of it, and no NaN.
    auto bar = Bar(false);
    bar->SetMargins(ScreenRect(10, 10, 0, 20), true);
    bar->SetThumbLength(15.0f);
    EXPECT_EQ(bar->GetThumb()->m_trackShare, 1.0f);
    EXPECT_FALSE(std::isnan(bar->GetThumb()->m_w));
}

TEST_F(Scrollbars, AStepButtonStepsOnPressAndWhileHeldOverIt)
{
    auto bar = Bar(true);
    bar->SetValue(50.0f, true);
    gbuiScrollbarButton up(7, &m_frame.style, 0, 0, 20, 10, nullptr, nullptr);
    EXPECT_EQ(up.m_eventWaitTime, 0.1f);
    up.SetTarget(nullptr);
    EXPECT_EQ(up.GetTarget(), nullptr);
    up.SetTarget(bar.get());
    up.SetDirection(1);
    gbuiBasicControl::Roles& roles = gbuiBasicControl::GetRoles();
    Advance(1.0);
    Queue().Clear();
    up.OnLButtonDown(1, 1, 1);
    EXPECT_EQ(bar->GetValue(), 49.0f);
    EXPECT_EQ(roles.pressed[gbuiBasicControl::kLeft], &up);
    EXPECT_EQ(roles.focus, bar->GetThumb());
    EXPECT_EQ(QueueCodes(Queue(), 7), kChanged);
    const struct {
        double after;
        bool over;
        int32_t answer;
        float value;
    } steps[] = {
        {0.0625, true, 0, 49}, {0.0625, true, 1, 48}, {0.0625, true, 0, 48},
        {0.0625, false, 1, 48}, {0.125, true, 1, 47},
    };
    for (const auto& s : steps) {
        Advance(s.after);
        roles.entered = s.over ? &up : nullptr;
        EXPECT_EQ(up.OnLButtonHeld(1, 1, 1), s.answer);
        EXPECT_EQ(bar->GetValue(), s.value);
    }
    roles.entered = nullptr;
    // Direction 0 raises the value; without a target a press steps nothing.
    gbuiScrollbarButton down(7, &m_frame.style, 0, 0, 20, 10, nullptr, nullptr);
    down.SetTarget(bar.get());
    down.OnLButtonDown(1, 1, 1);
    EXPECT_EQ(bar->GetValue(), 48.0f);
    gbuiScrollbarButton none;
    none.OnLButtonDown(1, 1, 1);
}

// A layout with a bar, its thumb style and a step button naming it: the
// button finds the bar by id at the rebuild, not a control of another class.
TEST_F(Scrollbars, ALayoutRoundTripsTheBarsAndTheButtonFindsItsTarget)
{
    for (bool wrongClass : {false, true}) {
        gbuiGUIPartition made;
        auto* style = new BasicControlStyle;
        style->m_id = 40;
        made.AddBasicControlStyle(style);
        gbuiScrollbar* bar = wrongClass ? nullptr : new gbuiAutoScrollbar(5, nullptr, 0, 0, 20, 200, nullptr, nullptr);
        if (bar) {
            bar->SetVerticalOrientation(true, false);
            bar->SetRange(0, 100, false);
            bar->SetThumbStyle(style, 20, 30);
            bar->SetThumbSize(0.25f);
            made.AddControl(bar);
        } else {
            made.AddControl(new gbuiStatic(5, nullptr, 0, 0, 20, 200, nullptr));
        }
        auto* button = new gbuiScrollbarButton(6, style, 30, 0, 20, 20, nullptr, nullptr);
        button->m_targetId = 5;
        button->SetDirection(1);
        made.AddControl(button);
        const auto path = m_root / "bars.uil";
        ASSERT_TRUE(made.Save(path.string().c_str()));

        gbuiGUIPartition loaded;
        ASSERT_TRUE(loaded.Load("bars.uil", nullptr, true));
        auto* readButton = dynamic_cast<gbuiScrollbarButton*>(loaded.GetControlById(6));
        ASSERT_NE(readButton, nullptr);
        EXPECT_EQ(readButton->m_direction, 1);
        EXPECT_EQ(readButton->m_eventWaitTime, 0.1f);
        if (wrongClass) {
            EXPECT_EQ(readButton->GetTarget(), nullptr);
            continue;
        }
        auto* readBar = dynamic_cast<gbuiAutoScrollbar*>(loaded.GetControlById(5));
        ASSERT_NE(readBar, nullptr);
        EXPECT_EQ(readButton->GetTarget(), readBar);
        ASSERT_NE(readBar->GetThumb(), nullptr);
        EXPECT_EQ(readBar->GetThumb()->GetStyle(), loaded.m_controlStyles.First());
        EXPECT_EQ(readBar->GetThumb()->m_h, 0.25f * 200);
        EXPECT_EQ(readBar->GetThumb()->GetParent(), readBar->GetLevelSpacer());
        const auto again = m_root / "again.uil";
        ASSERT_TRUE(loaded.Save(again.string().c_str()));
        EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));
    }
}

// The thumb and the level spacer belong to the bar: a reference to either
// from elsewhere, or a reference where the bar owns one, fails the read.
TEST_F(Scrollbars, OwnedPartsMustBeTheBarsOwnObjects)
{
    gbuiScrollbar first(5, nullptr, 0, 0, 20, 200, nullptr, nullptr);
    first.SetThumbStyle(&m_frame.style, 20, 30);
    gbuiScrollbar second(6, nullptr, 0, 0, 20, 200, nullptr, nullptr);
    gbuiThumbControl* const own = second.m_thumb;
    // A second bar that names the first one's thumb, and a plain pointer
    // to it after the first bar.
    const auto store = [&](bool shareThumb) {
        second.m_thumb = shareThumb ? first.GetThumb() : nullptr;
        auto out = StoreBytes([&](ZQArchive& ar) {
            gbuiBasicControl* p = &first;
            SerializePointer(ar, &p, "a");
            if (shareThumb) {
                gbuiBasicControl* q = &second;
                SerializePointer(ar, &q, "b");
            } else {
                gbuiBasicControl* q = first.GetThumb();
                SerializePointer(ar, &q, "b");
            }
        });
        second.m_thumb = own;
        return out;
    };
    for (bool shareThumb : {true, false}) {
        LoadFixture f(store(shareThumb));
        gbuiBasicControl* a = nullptr;
        gbuiBasicControl* b = nullptr;
        SerializePointer(f.ar, &a, "a");
        ASSERT_TRUE(f.ar.IsOk());
        auto* read = dynamic_cast<gbuiScrollbar*>(a);
        ASSERT_NE(read, nullptr);
        ASSERT_NE(read->GetThumb(), nullptr);
        // The owned objects left the archive's map: only the bar frees them.
        for (const auto& [id, obj] : f.ar.LoadMap()) {
            EXPECT_NE(obj, read->GetThumb());
            EXPECT_NE(obj, read->GetLevelSpacer());
        }
        SerializePointer(f.ar, &b, "b");
        EXPECT_FALSE(f.ar.IsOk()) << shareThumb;
        DeleteAll(CreatedObjects(f.ar));
    }
}

}  // namespace
