// The slider: a progress bar with a thumb the user drags, clicks beside,
// turns with the wheel or moves with the keys to choose a value. The thumb
// sits on a zero-size level spacer, so its position is in the slider's own
// units; the slider's margins are the range the thumb covers (horizontal:
// left is the minimum, right the maximum, at top; vertical: bottom is the
// minimum, top the maximum, at left).
#pragma once

#include <cstdint>

#include "gbuiDragHandle.h"
#include "gbuiProgressBar.h"

class gbuiSlider;
class gbuiStatic;

// The thumb: cursor positions become the slider's value; it never moves
// itself.
class gbuiSlideControl : public gbuiConstrainedDragHandle {
    ZQ_DECLARE_SERIAL(gbuiSlideControl)
public:
    static constexpr int kVersion = -23;

    gbuiSlideControl() = default;
    gbuiSlideControl(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                     const char* toolTipText)
        : gbuiConstrainedDragHandle(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // The handle's press, then the slider takes the keys.
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // With the left button: event 2 on the slider and the value under the
    // cursor.
    void OnMouseMove(float x, float y, uint32_t keys) override;
    // Event 15 on the slider; one step up for a positive delta, else down.
    void OnMouseWheel(float delta) override;

    // The parent of the level spacer; null when a link is missing.
    gbuiSlider* GetSlider() const;
};

class gbuiSlider : public gbuiProgressBar {
    ZQ_DECLARE_SERIAL(gbuiSlider)
public:
    static constexpr int kVersion = -23;

    // No slide and no level spacer.
    gbuiSlider() = default;
    gbuiSlider(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
               const char* toolTipText, BasicControlStyle* rangeStyle, float rangeEnd)
        : gbuiProgressBar(id, style, x, y, w, h, text, toolTipText, rangeStyle, rangeEnd)
    {
    }
    // Deletes the slide and the level spacer.
    ~gbuiSlider() override;

    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    // To the front, event 6, active, left-pressed, focus with 0x10000.
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // The base click, then one step towards the click (beside the thumb).
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    // Engine codes 120 Home, 121 Up, 123 Left, 124 Right, 125 End, 126 Down.
    int32_t OnNavigationKey() override;
    // Window codes 35 End, 36 Home, 37 Left, 38 Up, 39 Right, 40 Down.
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
    bool TakesKeys() const override { return true; }
    // The bar's rebuild, then a new slide in the stored slide's style and
    // size (none without a stored slide).
    void Rebuild(gbuiGUIPartition* partition) override;
    void SetVerticalOrientation(bool vertical, bool update) override;
    void SetMargins(const ScreenRect& margins, bool update) override;
    void UpdateBar(bool update) override;

    // A new level spacer and slide of that style and size; null keeps the
    // old ones.
    void SetSlideStyle(BasicControlStyle* style, float width, float height);
    // The slide at the value's place; nothing unless `update`. An empty
    // range keeps it at the minimum's end.
    void PositionSlide(bool update);
    gbuiSlideControl* GetSlide() const { return m_slide; }
    gbuiStatic* GetLevelSpacer() const { return m_levelSpacer; }

    // --- Members, in record order
    gbuiStatic* m_levelSpacer = nullptr;
    gbuiSlideControl* m_slide = nullptr;

private:
    enum class SliderKey { None, Home, End, Up, Down, Left, Right };
    // Handled (1) for the six keys, whatever the orientation let them do.
    int32_t ApplySliderKey(SliderKey key);
};
