// The progress bar: a value between a minimum and a maximum shown as a fill
// made of child statics, one per range, laid end to end along the bar (left
// to right, or bottom up). Each range covers the fill between the previous
// range's end and its own, in its own style. Scroll bars and sliders derive
// from it.
#pragma once

#include "ScreenRect.h"
#include "gbuiList.h"
#include "gbuiPanel.h"

class gbuiStatic;

// One range of a bar: the static that draws it (owned) and the value where
// it ends.
class ProgressBarRange {
public:
    ProgressBarRange() = default;
    ProgressBarRange(const ProgressBarRange&) = delete;
    ProgressBarRange& operator=(const ProgressBarRange&) = delete;
    virtual ~ProgressBarRange();

    gbuiStatic* m_pControl = nullptr;
    float m_endValue = 0.0f;
};

class gbuiProgressBar : public gbuiPanel {
    ZQ_DECLARE_SERIAL(gbuiProgressBar)
public:
    static constexpr int kVersion = -23;

    // One range without a style, ending at 1.0; margins all 0.
    gbuiProgressBar();
    // Margins (0, w, 0, h); one range only when a range style is given.
    gbuiProgressBar(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                    const char* toolTipText, BasicControlStyle* rangeStyle, float rangeEnd);
    // Deletes the ranges and their statics.
    ~gbuiProgressBar() override;

    // The ranges' statics follow the bar.
    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    // The base rebuild, then new range statics.
    void Rebuild(gbuiGUIPartition* partition) override;

    // --- Operations after the base control's
    virtual void SetVerticalOrientation(bool vertical, bool update);
    virtual void SetMargins(const ScreenRect& margins, bool update);
    // Clamped to the range, then snapped down to whole steps above the
    // minimum when forced.
    virtual void SetValue(float value, bool update);
    // Lays the ranges out for the current value; nothing unless `update`.
    virtual void UpdateBar(bool update);

    // The smaller is the minimum; the value is not clamped again.
    void SetRange(float a, float b, bool update);
    void SetMaximum(float maximum, bool update);
    // At most maximum - minimum.
    void SetStepSize(float step);
    // Only with a step size other than 0 can forcing be switched on.
    void SetForceValueToSteps(bool force, bool update);
    float GetValue() const { return m_currentValue; }
    float GetStepSize() const { return m_stepSize; }
    float GetMinimum() const { return m_minValue; }
    float GetMaximum() const { return m_maxValue; }
    bool GetVerticalOrientation() const { return m_verticalOrientation != 0; }
    ScreenRect GetMargins() const { return m_margins; }

    // A new range at the end; its end is kept within the bar's range.
    void AddRange(BasicControlStyle* style, float endValue, bool update);
    // The first range (made when there is none) takes the style and the end
    // value as given.
    void SetPrimaryRange(BasicControlStyle* style, float endValue);
    // Every range gets a new static in the old one's style.
    void RecreateRangeControls();
    const gbuiList<ProgressBarRange>& GetRanges() const { return m_ranges; }

    float m_currentValue = 0.0f;
    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    float m_stepSize = 0.1f;
    int32_t m_verticalOrientation = 0;
    int32_t m_forceValueToSteps = 0;
    gbuiList<ProgressBarRange> m_ranges;
    // The area the fill takes, in the control's units.
    ScreenRect m_margins;

private:
    gbuiStatic* MakeRangeControl(BasicControlStyle* style);
    // The border's texture margins of a range: seams where ranges meet.
    void UpdateRangeSeams(gbuiStatic& control, float start, float end, float rangeEnd, bool last, float length);
};
