// The dialog: a movable frame that builds its parts from its style at
// Rebuild (a title bar that drags it, a client area that takes its
// children, a close button), and the message box, a dialog that also builds
// yes, no and cancel buttons and a message static. The parts are owned by
// the dialog and never saved; their clicks hide the dialog's topmost
// ancestor and tell the application through events 29, 3 and 1.
#pragma once

#include <cstdint>

#include "gbuiButton.h"
#include "gbuiPanel.h"
#include "gbuiString.h"

class DialogStyle;
class MessageBoxStyle;
class gbuiStatic;
struct gbuiButtonOffset;

// The close button or an answer button was clicked.
constexpr int32_t GBUI_EV_CLOSE = 29;
// The title bar moved its dialog.
constexpr int32_t GBUI_EV_TITLE_DRAG = 30;

// --- Parts (gbuiDialogParts.cpp)

// Drags its parent while the left button is held; pressing and releasing it
// post nothing and make no click.
class DialogTitleBar : public gbuiPanel {
public:
    DialogTitleBar(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                   const char* toolTipText)
        : gbuiPanel(id, style, x, y, w, h, text, toolTipText)
    {
    }

    void OnMouseMove(float x, float y, uint32_t keys) override;
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    // The drag handles' release: no event 7 and no click.
    void OnLButtonUp(float x, float y, uint32_t keys) override;
};

// Event 29, then hides the topmost ancestor.
class DialogCloseButton : public gbuiButton {
public:
    DialogCloseButton(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                      const char* toolTipText)
        : gbuiButton(id, style, x, y, w, h, text, toolTipText)
    {
    }

    void OnLButtonClick(float x, float y, uint32_t keys) override;

    // Hides the control's topmost ancestor (not forced) and records the
    // control as the last left click.
    static void HideTopmostAndRecordClick(gbuiBasicControl& control);
};

// Events 3, 1 and 29, then hides the topmost ancestor.
class MessageBoxButton : public gbuiButton {
public:
    MessageBoxButton(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                     const char* toolTipText)
        : gbuiButton(id, style, x, y, w, h, text, toolTipText)
    {
    }

    void OnLButtonClick(float x, float y, uint32_t keys) override;
};

// --- The dialog (gbuiDialog.cpp)

class gbuiDialog : public gbuiBasicControl {
    ZQ_DECLARE_SERIAL(gbuiDialog)
public:
    static constexpr int kVersion = -23;

    gbuiDialog() = default;
    ~gbuiDialog() override;

    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    // The client area's; null without one.
    gbuiBasicControl* GetDefaultChild() override;
    // Children go to the client area when there is one.
    void AddChild(gbuiBasicControl* child) override;
    void RemoveChild(gbuiBasicControl* child) override;
    // 30 goes to the title bar and 29 to the close button when they exist.
    void EnableEvent(int32_t code) override;
    void DisableEvent(int32_t code) override;
    // The title bar and close button share the dialog's sink; the client
    // area keeps its own.
    void SetEventSink(gbuiEventQueue* sink) override;
    // Makes the parts anew from the style; without a style, none.
    void Rebuild(gbuiGUIPartition* partition) override;

    DialogTitleBar* GetTitleBar() const { return titleBar; }
    gbuiPanel* GetClientArea() const { return clientArea; }
    DialogCloseButton* GetCloseButton() const { return closeButton; }

    // --- Members
    DialogCloseButton* closeButton = nullptr;
    gbuiPanel* clientArea = nullptr;
    DialogTitleBar* titleBar = nullptr;
    DialogStyle* m_dialogStyle = nullptr;
    float m_titleBarHeight = 0.0f;

protected:
    void DeleteFrameParts();
    // The title bar (showing `title`) and the client area, each when the
    // style names it.
    void BuildTitleBarAndClientArea(const DialogStyle& style, int32_t id, const char* title);
    // At the title bar's right end, vertically centred, with the same gap to
    // the right as to the top; needs a foreground glyph in its style.
    void BuildCloseButton(const DialogStyle& style, int32_t id);
};

// --- The message box (gbuiMessageBox.cpp)

class gbuiMessageBox : public gbuiDialog {
    ZQ_DECLARE_SERIAL(gbuiMessageBox)
public:
    static constexpr int kVersion = -23;

    gbuiMessageBox() = default;
    ~gbuiMessageBox() override;

    // The message static keeps its id.
    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    void SetEventSink(gbuiEventQueue* sink) override;
    // Without a style or its dialog style, no parts.
    void Rebuild(gbuiGUIPartition* partition) override;

    // --- Members
    MessageBoxStyle* m_messageBoxStyle = nullptr;
    MessageBoxButton* yesButton = nullptr;
    MessageBoxButton* noButton = nullptr;
    MessageBoxButton* cancelButton = nullptr;
    gbuiStatic* messageStatic = nullptr;
    int32_t m_yesId = 0;
    int32_t m_noId = 0;
    int32_t m_cancelId = 0;
    gbuiString messageText;
    gbuiString titleText;
    gbuiString yesText;
    gbuiString noText;
    gbuiString cancelText;

private:
    void DeleteAnswerParts();
    // Null without a style; lowers `height` to the button's y offset.
    MessageBoxButton* MakeAnswerButton(int32_t id, BasicControlStyle* style, const gbuiButtonOffset& offset,
                                       const gbuiString& text, float& height);
};
