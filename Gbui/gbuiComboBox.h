// The combo box: a field, an open button and a drop-down list on a spacer,
// owned by a static that offers what screens call. Picking a row copies it
// into the field; a read-only field opens the list when clicked. The parts
// find their combo box by walking up and checking each link, so a part
// placed elsewhere works as its plain base.
#pragma once

#include <cstdint>
#include <string>

#include "gbuiButton.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiStatic.h"

class gbuiComboBox;

// --- Parts (gbuiComboBoxParts.cpp)

class gbuiComboboxEdit : public gbuiSimpleEditBox {
    ZQ_DECLARE_SERIAL(gbuiComboboxEdit)
public:
    static constexpr int kVersion = -23;

    gbuiComboboxEdit() = default;
    gbuiComboboxEdit(int32_t id, SimpleEditBoxStyle* style, float x, float y, float w, float h, const char* text,
                     const char* toolTipText)
        : gbuiSimpleEditBox(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // Read-only: nothing. Else the field's press, then the list's thumb
    // takes the focus (the wheel scrolls the list).
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // Read-only: the open button takes the click (opens or closes).
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    bool IsReadOnly() const { return (m_editFlags & GBUI_EDIT_READ_ONLY) != 0; }
};

class gbuiComboboxButton : public gbuiButton {
    ZQ_DECLARE_SERIAL(gbuiComboboxButton)
public:
    static constexpr int kVersion = -23;

    gbuiComboboxButton() = default;
    gbuiComboboxButton(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                       const char* toolTipText)
        : gbuiButton(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // Event 17, then an open list closes.
    void OnDeactivated() override;
    // Events 3 and 1; the list closes, or opens with the selected row as
    // its last whole row.
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    // Space opens or closes the list without scrolling it.
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;

private:
    void Toggle();
};

class gbuiComboboxInternalList : public gbuiInternalScrollableListOfStrings {
    ZQ_DECLARE_SERIAL(gbuiComboboxInternalList)
public:
    static constexpr int kVersion = -23;

    gbuiComboboxInternalList() = default;
    gbuiComboboxInternalList(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                             const char* text, const char* toolTipText)
        : gbuiInternalScrollableListOfStrings(id, style, x, y, w, h, text, toolTipText)
    {
    }

    // Active, the list opens; no longer active, it closes.
    void OnActivated() override;
    void OnDeactivated() override;
    // The row clicked fills the field and closes the list (event 1).
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
    // Its own, or for 1, 25 and 41 the combo box's: a layout's record
    // enables the events it raises on the combo box itself.
    bool IsEventEnabled(int32_t code) const override;

    // Inner panel, drop-down, spacer, combo box: null when a link is
    // missing or the last is not a combo box.
    gbuiComboBox* GetComboBox() const;

private:
    int32_t ComboKey(int32_t key, uint32_t modifiers, bool tabShift, gbuiComboBox& combo);
};

class gbuiComboboxList : public gbuiScrollableListOfStrings {
    ZQ_DECLARE_SERIAL(gbuiComboboxList)
public:
    static constexpr int kVersion = -23;

    // Both put a combo inner list in place of the plain one.
    gbuiComboboxList();
    gbuiComboboxList(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                     const char* toolTipText);
};

// --- The combo box (gbuiComboBox.cpp)

class gbuiComboBox : public gbuiStatic {
    ZQ_DECLARE_SERIAL(gbuiComboBox)
public:
    static constexpr int kVersion = -23;
    // How far in front of its siblings the open drop-down stands.
    static constexpr float kOpenListDepth = 4.0f;

    // No parts: a layout's record brings them.
    gbuiComboBox() = default;
    // Rectangles are (left, right, top, bottom) in the combo box's units.
    gbuiComboBox(int32_t id, BasicControlStyle* comboStyle, SimpleEditBoxStyle* fieldStyle,
                 BasicControlStyle* buttonStyle, BasicControlStyle* listStyle, BasicControlStyle* itemStyle,
                 BasicControlStyle* upStyle, BasicControlStyle* downStyle, BasicControlStyle* scrollerStyle,
                 BasicControlStyle* thumbStyle, const ScreenRect& fieldRect, const ScreenRect& buttonRect,
                 const ScreenRect& listRect, const ScreenRect& upRect, const ScreenRect& downRect,
                 const ScreenRect& scrollerRect, float itemHeight, float itemWidth, float verticalSpacing, float x,
                 float y, float w, float h, const char* text, const char* toolTipText);
    ~gbuiComboBox() override;

    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    // 1, 25 and 41 come from the list's inner list.
    void EnableEvent(int32_t code) override;
    void SetEventSink(gbuiEventQueue* sink) override;
    // Rebuilds the parts and links them again.
    void Rebuild(gbuiGUIPartition* partition) override;
    // The list closed, the button up.
    void OnAfterLoad(gbuiGUIPartition* partition) override;
    // Selects the row of that text (when there is one) and shows the text.
    void SetText(const char* text) override;

    int32_t GetStringCount() const;
    int32_t GetSelectedIndex() const;
    const std::string& GetSelectedString() const;
    gbuiComboboxList* GetList() const { return m_listOfStrings; }
    gbuiComboboxEdit* GetEditBox() const { return m_editBox; }
    gbuiComboboxButton* GetOpenButton() const { return m_openButton; }
    gbuiStatic* GetSpacer() const { return m_spacer; }
    void AddString(const char* text);
    // Selects the row (not exclusively) and shows the selected text. The
    // program's own choice: it raises no selection event, so a page that
    // fills or resets its drop-down is not told it was chosen.
    void SetSelectedIndex(int32_t row);
    // The player's choice of a row (by pointer or keys): as SetSelectedIndex,
    // and the list raises its selection event.
    void ChooseIndex(int32_t row);
    // Whether a selection under way is the program's own.
    bool SelectsQuietly() const { return m_quietSelection; }
    // Empties the field; the selection stays.
    void ClearSelection();
    void RemoveAllStrings();
    void ScrollToIndex(int32_t row);
    bool IsListOpen() const;
    void OpenList();
    void CloseList();

    // --- Members, in record order; owned
    gbuiComboboxEdit* m_editBox = nullptr;
    gbuiComboboxButton* m_openButton = nullptr;
    gbuiComboboxList* m_listOfStrings = nullptr;
    gbuiStatic* m_spacer = nullptr;

private:
    void DeleteParts();
    // Puts a raised spacer back at its layout's depth.
    void LowerSpacer();

    // The spacer's depth from its layout, while the open list raises it.
    float m_spacerRestZ = 0.0f;
    bool m_spacerRaised = false;
    bool m_quietSelection = false;
};
