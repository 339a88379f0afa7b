// The plain list box: a panel showing its texts as a column of static rows,
// in the order they were added, with single, multiple or toggle selection
// by mouse and keyboard. Rows are not saved; Rebuild makes them from the
// saved texts and re-marks the saved selection.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gbuiPanel.h"

class gbuiStatic;

// List flags.
constexpr uint32_t GBUI_LIST_MULTIPLE = 0x1;
constexpr uint32_t GBUI_LIST_TOGGLE = 0x2;

// The selection changed (SetSelectedIndex and SelectRange).
constexpr int32_t GBUI_EV_SELECTION_CHANGED = 25;

class gbuiSimpleListOfStrings : public gbuiPanel {
    ZQ_DECLARE_SERIAL(gbuiSimpleListOfStrings)
public:
    static constexpr int kVersion = -23;

    gbuiSimpleListOfStrings() = default;
    gbuiSimpleListOfStrings(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                            const char* text, const char* toolTipText)
        : gbuiPanel(id, style, x, y, w, h, text, toolTipText)
    {
    }
    ~gbuiSimpleListOfStrings() override;

    // --- Added operations
    virtual void RemoveAllStrings();
    // Screen points; x is not tested. Null or -1 off the rows.
    virtual gbuiStatic* GetItemAt(float x, float y);
    virtual int32_t GetIndexAt(float x, float y);

    // --- Rows (gbuiSimpleListOfStrings.cpp)
    void AddString(const char* text);
    // Room for `count` more rows, taken before adding many one by one.
    void ReserveStrings(size_t count);
    // Out-of-range indexes are ignored; the selected index, anchor and
    // caret are left as they are.
    void RemoveString(int32_t index);
    int32_t GetStringCount() const { return int32_t(m_rowControls.size()); }
    gbuiStatic* GetItem(int32_t index) const;
    gbuiStatic* GetSelectedItem() const { return GetItem(m_selectedIndex); }
    int32_t GetSelectedIndex() const { return m_selectedIndex; }
    // The first text equal byte for byte; -1 when none.
    int32_t FindString(const char* text) const;
    // Selects the first text equal to `text` as SetSelectedIndex (row, true,
    // false) does; the row, or -1 when none.
    int32_t SelectString(const char* text);
    // The text of the row, or a shared empty text out of range.
    const std::string& GetString(int32_t index) const;
    const std::string& GetSelectedString() const { return GetString(m_selectedIndex); }
    bool IsMultiSelect() const { return (m_listFlags & GBUI_LIST_MULTIPLE) != 0; }
    bool IsRowSelected(int32_t index) const;

    // --- Selection (gbuiSimpleListOfStringsInput.cpp)
    // Out of range: nothing, no event. Else event 25.
    void SetSelectedIndex(int32_t index, bool select, bool exclusive);
    void SelectRange(int32_t a, int32_t b, bool select, bool clearOthers);
    // Clamped to -1 ... number of texts; NaN gives -1.
    void SetCaretRowIndex(float index);
    void SetAnchorRowIndex(float index);

    // --- Row look
    void SetStyleOfListItems(BasicControlStyle* style);
    void SetVerticalSpacing(float value);
    void SetHeightOfListItems(float value);
    void SetWidthOfListItems(float value);
    float GetVerticalSpacing() const { return m_verticalSpacing; }
    float GetHeightOfListItems() const { return m_heightOfListItems; }

    // --- Overrides
    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    void OnCursorLeave() override;
    void OnMouseMove(float x, float y, uint32_t keys) override;
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    void OnLButtonDoubleClick(float x, float y, uint32_t keys) override;
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
    bool TakesKeys() const override { return true; }
    // The outline goes round the list: it has no text of its own to frame.
    bool FramesItsTextWhenActive() const override { return false; }
    void Rebuild(gbuiGUIPartition* partition) override;

    // --- Members, in record order
    std::vector<std::string> m_strings;
    std::vector<int32_t> m_selectionFlags;
    std::vector<gbuiStatic*> m_rowControls;
    uint32_t m_listFlags = 0;
    BasicControlStyle* m_styleOfListItems = nullptr;
    int32_t m_selectedIndex = -1;
    float m_verticalSpacing = 0.0f;
    float m_anchorRowIndex = -1.0f;
    float m_caretRowIndex = -1.0f;
    float m_heightOfListItems = 0.0f;
    float m_widthOfListItems = 0.0f;

private:
    // The keys both key entries share; Shift as the modifier word's 0xC0.
    enum class ListKey { None, Enter, Tab, Home, End, Up, Down };
    int32_t HandleListKey(ListKey key, bool shift);
    void MakeRow(int32_t index);
    void DestroyRows();
    void PlaceRows();
    // A row index kept as a float, as an int: -1 when not a row number.
    static int32_t RowNumber(float value);
    float ClampRowIndex(float index) const;
    void MarkRow(int32_t index, bool select);
};
