// The slider: the thumb's place for a value, drags through the track's
// corners in pixels, steps and forced steps, page clicks, the wheel, both
// key entries, an empty range, and the record with and without a slide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ScrollTestSupport.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeyboardSource.h"
#include "gbuiKeys.h"
#include "gbuiSlider.h"
#include "gbuiStatic.h"

namespace {

using gbuitest::QueueCodes;
const std::vector<int> kSliderChanged = {GBUI_EV_DEFAULT_ACTION, GBUI_EV_VALUE_CHANGED};

class SliderKeyboard : public gbuiKeyboardSource {
public:
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return 0; }
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
};

class Sliders : public gbuitest::ScrollTest {
protected:
    // Range 0..10, step 1, scaled; horizontal: margins left 0.1, right 0.5,
    // top 0.02; vertical: left 0.01, top 0.1, bottom 0.5.
    std::unique_ptr<gbuiSlider> Make(bool vertical)
    {
        auto s = std::make_unique<gbuiSlider>(9, nullptr, 0, 0, 0.6f, 0.6f, nullptr, nullptr, nullptr, 1.0f);
        s->SetVerticalOrientation(vertical, false);
        s->SetRange(0.0f, 10.0f, false);
        s->SetStepSize(1.0f);
        s->SetMargins(vertical ? ScreenRect(0.01f, 0.05f, 0.1f, 0.5f) : ScreenRect(0.1f, 0.5f, 0.02f, 0.04f), false);
        s->SetSlideStyle(&m_frame.style, 0.02f, 0.02f);
        s->SetScaled(true);
        gbuitest::EnableEvents(*s, {GBUI_EV_DEFAULT_ACTION, GBUI_EV_VALUE_CHANGED, GBUI_EV_MOUSE_MOVE, GBUI_EV_WHEEL});
        s->Show(true);
        return s;
    }
    void DragTo(gbuiSlider& s, float x, float y)
    {
        m_lib->m_cursor = NiPoint3(x, y, 0);
        s.GetSlide()->OnMouseMove(x, y, 1);
    }
};

TEST_F(Sliders, TheValuePlacesTheThumbAndCodeChangesPostNothing)
{
    auto s = Make(false);
    ASSERT_NE(s->GetSlide(), nullptr);
    EXPECT_EQ(s->GetSlide()->GetParent(), s->GetLevelSpacer());
    EXPECT_EQ(s->GetLevelSpacer()->GetParent(), s.get());
    EXPECT_EQ(s->GetSlide()->GetDragTarget(), s->GetSlide());
    EXPECT_TRUE(s->GetSlide()->m_horizontalDraggingOnly);
    Queue().Clear();
    s->SetValue(5.0f, true);
    EXPECT_FLOAT_EQ(s->GetSlide()->m_x, 0.3f);
    EXPECT_EQ(s->GetSlide()->m_y, 0.02f);
    EXPECT_TRUE(QueueCodes(Queue()).empty());

    // Upright: the minimum at the bottom margin, the maximum at the top.
    auto v = Make(true);
    EXPECT_EQ(v->GetSlide()->m_y, 0.5f);
    EXPECT_EQ(v->GetSlide()->m_x, 0.01f);
    v->SetValue(10.0f, true);
    EXPECT_FLOAT_EQ(v->GetSlide()->m_y, 0.1f);
    EXPECT_TRUE(v->GetSlide()->m_verticalDraggingOnly);

    // Ids follow; a null style keeps the slide.
    gbuiSlideControl* slide = s->GetSlide();
    s->SetSlideStyle(nullptr, 1, 1);
    EXPECT_EQ(s->GetSlide(), slide);
    s->SetId(14);
    EXPECT_EQ(slide->GetId(), 14);
    EXPECT_EQ(s->GetLevelSpacer()->GetId(), 14);
}

TEST_F(Sliders, DraggingTurnsTheCursorIntoAValue)
{
    // Screen 1024 x 768: the track runs from x 102 (0.1) to 512 (0.5).
    auto s = Make(false);
    Queue().Clear();
    DragTo(*s, 512, 20);
    EXPECT_EQ(s->GetValue(), 10.0f);
    const std::vector<int> once = {GBUI_EV_MOUSE_MOVE, GBUI_EV_DEFAULT_ACTION, GBUI_EV_VALUE_CHANGED};
    EXPECT_EQ(QueueCodes(Queue(), 9), once);
    // The same place again changes nothing.
    Queue().Clear();
    DragTo(*s, 512, 20);
    EXPECT_EQ(QueueCodes(Queue(), 9), std::vector<int>{GBUI_EV_MOUSE_MOVE});
    // Beyond the end is clamped.
    DragTo(*s, 2000, 20);
    EXPECT_EQ(s->GetValue(), 10.0f);
    // Without the left button nothing happens.
    Queue().Clear();
    m_lib->m_cursor = NiPoint3(102, 20, 0);
    s->GetSlide()->OnMouseMove(102, 20, 0);
    EXPECT_EQ(s->GetValue(), 10.0f);
    EXPECT_TRUE(QueueCodes(Queue()).empty());

    // Forced steps of 2.5: 6.9 becomes 5.0.
    s->SetStepSize(2.5f);
    s->SetForceValueToSteps(true, true);
    DragTo(*s, 102 + 0.69f * 410, 20);
    EXPECT_EQ(s->GetValue(), 5.0f);

    // Upright: the bottom (y 384) is the minimum, the top (77) the maximum.
    auto v = Make(true);
    DragTo(*v, 10, 77);
    EXPECT_EQ(v->GetValue(), 10.0f);
    DragTo(*v, 10, 384);
    EXPECT_EQ(v->GetValue(), 0.0f);

    // A slide without its slider ignores drags and the wheel.
    gbuiSlideControl alone(3, &m_frame.style, 0, 0, 10, 10, nullptr, nullptr);
    alone.OnMouseMove(1, 1, 1);
    alone.OnMouseWheel(120.0f);
}

TEST_F(Sliders, AnEmptyRangeKeepsTheThumbAtTheMinimumEnd)
{
    for (bool vertical : {false, true}) {
        auto s = Make(vertical);
        s->SetRange(4.0f, 4.0f, true);
        s->SetValue(4.0f, true);
        EXPECT_EQ(s->GetSlide()->m_x, vertical ? 0.01f : 0.1f);
        EXPECT_EQ(s->GetSlide()->m_y, vertical ? 0.5f : 0.02f);
        Queue().Clear();
        DragTo(*s, 300, 300);
        EXPECT_EQ(s->GetValue(), 4.0f);
        EXPECT_FALSE(std::isnan(s->GetSlide()->m_x));
        EXPECT_FALSE(std::isnan(s->GetSlide()->m_y));
        EXPECT_EQ(QueueCodes(Queue(), 9), std::vector<int>{GBUI_EV_MOUSE_MOVE});
    }
}

TEST_F(Sliders, WheelAndPageClicksStepOnce)
{
    auto s = Make(false);
    s->SetValue(5.0f, true);
    Queue().Clear();
    s->GetSlide()->OnMouseWheel(120.0f);
    EXPECT_EQ(s->GetValue(), 6.0f);
    s->GetSlide()->OnMouseWheel(-120.0f);
    EXPECT_EQ(s->GetValue(), 5.0f);
    const std::vector<int> wheel = {GBUI_EV_WHEEL, GBUI_EV_DEFAULT_ACTION, GBUI_EV_VALUE_CHANGED,
                                    GBUI_EV_WHEEL, GBUI_EV_DEFAULT_ACTION, GBUI_EV_VALUE_CHANGED};
    EXPECT_EQ(QueueCodes(Queue(), 9), wheel);

    // The thumb of value 5 sits at x 0.3 x 1024 = 307 on screen.
    const struct {
        bool vertical;
        float at;
        float to;
    } cases[] = {
        {false, 100, 4}, {false, 400, 6}, {false, 307, 5},
        // Upright value 5 at y 0.3 x 768 = 230: above raises.
        {true, 100, 6},  {true, 300, 4},  {true, 230, 5},
    };
    for (const auto& c : cases) {
        auto t = Make(c.vertical);
        t->SetValue(5.0f, true);
        Queue().Clear();
        t->OnLButtonClick(c.vertical ? 10 : c.at, c.vertical ? c.at : 10, 1);
        EXPECT_EQ(t->GetValue(), c.to) << c.vertical << " " << c.at;
        EXPECT_EQ(QueueCodes(Queue(), 9), c.to == 5 ? std::vector<int>{} : kSliderChanged) << c.at;
    }
}

TEST_F(Sliders, BothKeyEntriesMoveTheValueAndAnswerForTheSixKeys)
{
    SliderKeyboard keyboard;
    m_lib->SetKeyboardSource(&keyboard);
    const struct {
        bool vertical;
        bool polled;
        uint32_t key;
        float from, to;
    } cases[] = {
        {false, false, 36, 0, 0},   // Home at the minimum: handled, no event
        {false, false, 36, 5, 0},   {false, false, 35, 5, 10},  // Home, End
        {true, false, 38, 5, 6},    {true, false, 40, 5, 4},    // Up raises an upright slider
        {false, false, 38, 5, 5},   {true, false, 39, 5, 5},    // not along this slider
        {false, false, 39, 5, 6},   {false, false, 37, 5, 4},   // Right, Left
        {false, true, 120, 5, 0},   {false, true, 125, 5, 10},  // polled Home, End
        {true, true, 121, 5, 6},    {true, true, 126, 5, 4},    // Up, Down
        {false, true, 124, 5, 6},   {false, true, 123, 5, 4},   // Right, Left
        {false, true, 121, 5, 5},                               // Up on a level slider
    };
    for (const auto& c : cases) {
        auto s = Make(c.vertical);
        s->SetValue(c.from, true);
        Queue().Clear();
        m_lib->m_keyPending = 0;
        keyboard.pressed = c.key;
        const int32_t answer = c.polled ? s->OnNavigationKey() : s->OnKeyDown(int32_t(c.key), 0);
        EXPECT_EQ(answer, 1) << c.key;
        EXPECT_EQ(s->GetValue(), c.to) << c.key;
        EXPECT_EQ(QueueCodes(Queue(), 9), c.from == c.to ? std::vector<int>{} : kSliderChanged) << c.key;
    }
    auto s = Make(false);
    EXPECT_EQ(s->OnKeyDown(65, 0), 0);
    m_lib->m_keyPending = 0;
    keyboard.pressed = 122;  // Page Up is not the slider's
    EXPECT_EQ(s->OnNavigationKey(), 0);
    m_lib->SetKeyboardSource(nullptr);
}

TEST_F(Sliders, ALayoutRoundTripsAndRebuildsTheSlideOnlyWhenOneWasStored)
{
    for (bool withSlide : {true, false}) {
        gbuiGUIPartition made;
        auto* style = new BasicControlStyle;
        style->m_id = 40;
        made.AddBasicControlStyle(style);
        auto* s = new gbuiSlider(5, nullptr, 0, 0, 200, 20, nullptr, nullptr, nullptr, 1.0f);
        s->SetRange(0, 10, false);
        s->SetMargins(ScreenRect(10, 190, 2, 18), false);
        if (withSlide)
            s->SetSlideStyle(style, 12, 16);
        s->SetValue(5, true);
        made.AddControl(s);
        const auto path = m_root / "slider.uil";
        ASSERT_TRUE(made.Save(path.string().c_str()));

        gbuiGUIPartition loaded;
        ASSERT_TRUE(loaded.Load("slider.uil", nullptr, true));
        auto* read = dynamic_cast<gbuiSlider*>(loaded.GetControlById(5));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetValue(), 5.0f);
        if (!withSlide) {
            EXPECT_EQ(read->GetSlide(), nullptr);
            read->OnLButtonClick(5, 5, 1);
            EXPECT_EQ(read->GetValue(), 5.0f);
        } else {
            ASSERT_NE(read->GetSlide(), nullptr);
            EXPECT_EQ(read->GetSlide()->GetStyle(), loaded.m_controlStyles.First());
            EXPECT_EQ(read->GetSlide()->m_w, 12.0f);
            EXPECT_EQ(read->GetSlide()->m_h, 16.0f);
            EXPECT_EQ(read->GetSlide()->m_x, 100.0f);
            EXPECT_EQ(read->GetSlide()->GetParent(), read->GetLevelSpacer());
            EXPECT_EQ(read->GetLevelSpacer()->GetParent(), read);
        }
        const auto again = m_root / "again.uil";
        ASSERT_TRUE(loaded.Save(again.string().c_str()));
        EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));
    }
}

}  // namespace
