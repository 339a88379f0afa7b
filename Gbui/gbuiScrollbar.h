// Scroll bars: a progress bar whose margins are the track, with a thumb the
// user drags (on a zero-size level spacer, so the thumb's position is in
// the bar's own units), page clicks on the track, keys and the wheel; the
// auto scroll bar that scrolls its auto-scroll panel's content; and the
// step buttons that move a target bar by one step, again while held.
#pragma once

#include <cstdint>

#include "gbuiDragHandle.h"
#include "gbuiPressButton.h"
#include "gbuiProgressBar.h"

class gbuiStatic;
class gbuiThumbControl;

// Raised on an auto-scroll panel's content when a scroll bar moved it.
constexpr int32_t GBUI_EV_SCROLLED_HORIZONTALLY = 26;
constexpr int32_t GBUI_EV_SCROLLED_VERTICALLY = 27;

// A point in a control's units as screen pixels: scaled positions become
// pixels (floor(share x size + 0.5)) level by level, and the positions of
// the control and of every ancestor up to the root are added.
void gbuiToScreenPoint(const gbuiBasicControl& control, float x, float y, float& sx, float& sy, float& depth);

// --- The bar (gbuiScrollbar.cpp)

class gbuiScrollbar : public gbuiProgressBar {
    ZQ_DECLARE_SERIAL(gbuiScrollbar)
public:
    static constexpr int kVersion = -23;

    // One range without style, no thumb and no level spacer.
    gbuiScrollbar() = default;
    // No range; margins (0, w, 0, h), range 0..1, a level spacer, no thumb.
    gbuiScrollbar(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                  const char* toolTipText);
    // Deletes the thumb and the level spacer.
    ~gbuiScrollbar() override;

    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    // To the front, event 6, active, left-pressed, focus with 0x10000.
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // The base click, then a page towards the click (beside the thumb).
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    // Engine codes 120-127: Home, Up, Page Up, Left, Right, End, Down, Page Down.
    int32_t OnNavigationKey() override;
    // Window codes 33-40: Page Up, Page Down, End, Home, Left, Up, Right, Down.
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
    bool TakesKeys() const override { return true; }
    // New range statics, level spacer and thumb (in the old thumb's style and
    // size): the ones a layout holds only carry that style and size.
    void Rebuild(gbuiGUIPartition* partition) override;
    void SetVerticalOrientation(bool vertical, bool update) override;
    void SetMargins(const ScreenRect& margins, bool update) override;
    // Within minimum .. the largest value (maximum - page), then snapped to
    // steps when forced; NaN gives the minimum.
    void SetValue(float value, bool update) override;
    void UpdateBar(bool update) override;

    gbuiThumbControl* GetThumb() const { return m_thumb; }
    gbuiStatic* GetLevelSpacer() const { return m_levelSpacer; }
    // A new thumb of that style and size, on the track; null keeps the old.
    void SetThumbStyle(BasicControlStyle* style, float width, float height);
    // A thumb drawn as a picture takes the picture's share of the track
    // whatever non-zero share is asked.
    void SetThumbSize(float share);
    // A framed thumb of that length along the track: its share of the
    // track's length (all of a track of no length).
    void SetThumbLength(float length);
    float GetThumbSize() const { return m_thumbSize; }
    // Neither a rectangle nor a border: the thumb is a picture.
    bool ThumbHasNoFrame() const;
    // The thumb at the value's place on the track.
    void PositionThumb(bool update);
    float GetPage() const { return (m_maxValue - m_minValue) * m_thumbSize; }
    float GetLargestValue() const { return m_maxValue - GetPage(); }
    // The press shared by the bar and the slider.
    static void PressLikeSlider(gbuiBasicControl& control);

    // --- Members, in record order
    gbuiStatic* m_levelSpacer = nullptr;
    gbuiThumbControl* m_thumb = nullptr;
    float m_thumbSize = 0.0f;

private:
    void MakeLevelSpacer();
    float TrackLength() const;
    // The key actions both key entries share; handled or not.
    enum class BarKey { Home, End, PageUp, PageDown, Up, Down, Left, Right };
    void ApplyBarKey(BarKey key);
};

// Scrolls the content of its parent auto-scroll panel by each change.
class gbuiAutoScrollbar : public gbuiScrollbar {
    ZQ_DECLARE_SERIAL(gbuiAutoScrollbar)
public:
    static constexpr int kVersion = -23;

    gbuiAutoScrollbar() = default;
    gbuiAutoScrollbar(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                      const char* toolTipText)
        : gbuiScrollbar(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // The bar's, then the content moves by the change (event 26 or 27 on it).
    void SetValue(float value, bool update) override;
    // The keys go to what it scrolls.
    bool TakesKeys() const override { return false; }
};

// --- Thumb and step buttons (gbuiScrollbarParts.cpp)

// The thumb: its drags, the wheel over it and its size set the value of its
// bar, the parent of its level spacer.
class gbuiThumbControl : public gbuiConstrainedDragHandle {
    ZQ_DECLARE_SERIAL(gbuiThumbControl)
public:
    static constexpr int kVersion = -23;

    gbuiThumbControl() = default;
    gbuiThumbControl(int32_t id, BasicControlStyle* style, float x, float y, float w, float h)
        : gbuiConstrainedDragHandle(id, style, x, y, w, h, nullptr, nullptr)
    {
    }

    // The handle's press, then the bar takes the keys: they move it, where
    // the thumb alone would let them fall.
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // With the left button: event 2 on the bar and the value under the
    // pointer (kept within the drag constraint).
    void OnMouseMove(float x, float y, uint32_t keys) override;
    // Event 15 on the bar; one step back for a positive delta, else forward.
    void OnMouseWheel(float delta) override;

    // Kept within the smallest share and 1; sizes the thumb along the track
    // and keeps its drag within the track.
    void SetThumbSize(float share);
    // The bar: the parent of the level spacer; null without one.
    gbuiScrollbar* GetScrollbar() const;

    float m_trackShare = 0.0f;
    float m_minThumbSize = 0.0f;
};

// A step button: a press steps its target bar once, holding it again at
// most every event wait time (0.1 s) while the pointer stays over it.
class gbuiScrollbarButton : public gbuiPressButton {
    ZQ_DECLARE_SERIAL(gbuiScrollbarButton)
public:
    static constexpr int kVersion = -23;

    gbuiScrollbarButton() { m_eventWaitTime = kRepeatSeconds; }
    gbuiScrollbarButton(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                        const char* toolTipText)
        : gbuiPressButton(id, style, x, y, w, h, text, toolTipText)
    {
        m_eventWaitTime = kRepeatSeconds;
    }

    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // Its bar takes the keys.
    bool TakesKeys() const override { return false; }
    int32_t OnLButtonHeld(float x, float y, uint32_t keys) override;
    // The base rebuild; a stored target id then names the target when the
    // layout's control of that id is a scroll bar, else there is none.
    void Rebuild(gbuiGUIPartition* partition) override;

    // Null is ignored.
    void SetTarget(gbuiScrollbar* target);
    gbuiScrollbar* GetTarget() const { return m_pTarget; }
    void SetDirection(int32_t direction) { m_direction = direction; }

    static constexpr float kRepeatSeconds = 0.1f;

    // Non-zero: towards the minimum (up and left buttons).
    int32_t m_direction = 0;
    int32_t m_targetId = 0;
    gbuiScrollbar* m_pTarget = nullptr;

private:
    void Step();
};
