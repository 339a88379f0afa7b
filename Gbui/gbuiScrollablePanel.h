// Panels whose children move together by a scroll offset. The unclipped
// panel hides every child not wholly inside it; the clipped panel keeps its
// children shown and clips them to its own rectangle. A child's position
// always includes the current offset.
#pragma once

#include <cstdint>

#include "gbuiPanel.h"

class gbuiUnclippedScrollablePanel : public gbuiPanel {
    ZQ_DECLARE_SERIAL(gbuiUnclippedScrollablePanel)
public:
    static constexpr int kVersion = -23;

    gbuiUnclippedScrollablePanel() = default;
    // The largest offsets start as the panel's size.
    gbuiUnclippedScrollablePanel(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                                 const char* text, const char* toolTipText)
        : gbuiPanel(id, style, x, y, w, h, text, toolTipText), m_maxScrollableWidth(w), m_maxScrollableHeight(h)
    {
    }

    // --- Added operations
    // Clamped to 0 ... the largest offsets; nothing when unchanged unless
    // forced.
    virtual void ScrollTo(float x, float y, bool update, bool force);
    // The current offset is not re-clamped.
    virtual void SetMaxScrollableWidth(float width, bool update);
    virtual void SetMaxScrollableHeight(float height, bool update);
    // Nothing unless update.
    virtual void UpdateChildVisibility(bool update);

    void SetSize(float w, float h) override;
    // Moves the children just linked by the offsets read.
    void OnAfterLoad(gbuiGUIPartition* partition) override;

    float GetScrollX() const { return m_currentScrollX; }
    float GetScrollY() const { return m_currentScrollY; }

    // --- Members, in record order
    float m_maxScrollableWidth = 0.0f;
    float m_maxScrollableHeight = 0.0f;
    float m_currentScrollX = 0.0f;
    float m_currentScrollY = 0.0f;
};

class gbuiClippedScrollablePanel : public gbuiUnclippedScrollablePanel {
    ZQ_DECLARE_SERIAL(gbuiClippedScrollablePanel)
public:
    static constexpr int kVersion = -23;

    gbuiClippedScrollablePanel() = default;
    gbuiClippedScrollablePanel(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                               const char* text, const char* toolTipText)
        : gbuiUnclippedScrollablePanel(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // Clips to the panel's own rectangle; hides and shows nothing.
    void UpdateChildVisibility(bool update) override;
};
