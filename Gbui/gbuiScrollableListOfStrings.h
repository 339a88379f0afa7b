// The scrollable list: an auto-scroll panel that owns an inner list of
// strings on its content panel, sizes the content to the rows and drives
// its vertical scroll bar; the inner list keeps the selected row in view
// and lights only the rows that can be seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "gbuiAutoScrollPanel.h"
#include "gbuiSimpleListOfStrings.h"

class gbuiAutoScrollbar;

class gbuiInternalScrollableListOfStrings : public gbuiSimpleListOfStrings {
    ZQ_DECLARE_SERIAL(gbuiInternalScrollableListOfStrings)
public:
    static constexpr int kVersion = -23;

    gbuiInternalScrollableListOfStrings() = default;
    gbuiInternalScrollableListOfStrings(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                                        const char* text, const char* toolTipText)
        : gbuiSimpleListOfStrings(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // Event 2, then hover over the visible rows (plus one) only.
    void OnMouseMove(float x, float y, uint32_t keys) override;
    // The list's press, then the bar's thumb takes the focus, so the wheel
    // scrolls the list.
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // Return, Tab, Home, End, Up and Down; event 21 (polled) or 41.
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;

    // The outer list's, when the inner list has no style of its own: the
    // keys are shown round the list the player sees.
    const BasicControlStyle* GetFocusStyle() const;
    // The outer list: the parent's parent; null when a link is missing.
    gbuiAutoScrollPanel* GetOuterControl() const;
    gbuiAutoScrollbar* GetScrollbar() const;
    int32_t GetVisibleRowCount() const;
    // The row at the top of the visible area; -1 without the outer list.
    int32_t GetFirstVisibleRow();
    float GetPitch() const { return m_heightOfListItems + m_verticalSpacing; }

protected:
    // Home, End, Up and Down (window codes) move the selection and scroll
    // the bar to keep it in view; the row the plain keys select, else -2
    // for any other key. Down scrolls when the row starts at or below the
    // view's end, or only below it when `strictDown`.
    int32_t MoveByKey(int32_t key, uint32_t modifiers, bool strictDown);
    // The polled keys as window codes, with the keyboard's modifiers; 0
    // when none was pressed.
    int32_t PolledKey(uint32_t& modifiers) const;
    void SelectOne(int32_t row);
};

class gbuiScrollableListOfStrings : public gbuiAutoScrollPanel {
    ZQ_DECLARE_SERIAL(gbuiScrollableListOfStrings)
public:
    static constexpr int kVersion = -23;

    // An inner list, not linked yet.
    gbuiScrollableListOfStrings();
    // An inner list linked under the content panel.
    gbuiScrollableListOfStrings(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                                const char* text, const char* toolTipText);
    ~gbuiScrollableListOfStrings() override;

    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    // The list's own events (1, 4, 18, 19, 20, 25, 41) are the inner list's.
    void EnableEvent(int32_t code) override;
    void SetEventSink(gbuiEventQueue* sink) override;
    // The panel's rebuild; the inner list takes this control's size.
    void Rebuild(gbuiGUIPartition* partition) override;
    // The inner list read goes under the content panel; its rows count.
    void OnAfterLoad(gbuiGUIPartition* partition) override;
    virtual gbuiStatic* GetItemAt(float x, float y);
    virtual int32_t GetRowAt(float x, float y);

    gbuiInternalScrollableListOfStrings* GetInternalList() const { return m_internalListOfStrings; }
    int32_t GetStringCount() const;
    gbuiStatic* GetItem(int32_t row) const;
    int32_t GetSelectedIndex() const;
    gbuiStatic* GetSelectedItem() const;
    const std::string& GetSelectedString() const;
    const std::string& GetString(int32_t row) const;
    void SetSelectedIndex(int32_t row, bool select, bool exclusive);
    int32_t SelectString(const char* text);
    float GetVerticalSpacing() const;
    float GetItemHeight() const;
    void AddString(const char* text);
    // Room for `count` more rows, taken before adding many one by one.
    void ReserveStrings(size_t count);
    void RemoveString(int32_t row);
    // To the top, no rows, no selection.
    void RemoveAllStrings();
    void SetItemStyle(BasicControlStyle* style);
    void SetVerticalSpacing(float spacing);
    void SetItemHeight(float height);
    void SetItemWidth(float width);
    // Content height = pitch x rows; the inner list at least this high; one
    // pitch a step.
    void UpdateScrollbars();

    // Owned; never null.
    gbuiInternalScrollableListOfStrings* m_internalListOfStrings = nullptr;

protected:
    // Puts `list` in place of the inner list (deleting that one).
    void ReplaceInternalList(gbuiInternalScrollableListOfStrings* list);
};
