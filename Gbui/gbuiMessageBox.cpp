// The message box's record, its answer buttons and message static, and the
// routing of ids, scaling and sinks to them.
#include <string>
#include <utility>

#include "ZQArchive.h"

#include "gbuiDialog.h"
#include "gbuiDialogStyles.h"
#include "gbuiStatic.h"

// -23 first version of the message box's record.
ZQ_IMPLEMENT_SERIAL(gbuiMessageBox, gbuiDialog, gbuiMessageBox::kVersion)

namespace {
// A null text is stored as an empty string. On loading, the text changes only after the read has
// succeeded.
bool gbuiSerializeBoxText(ZQArchive& ar, gbuiString& text)
{
    std::string value = ar.IsStoring() && text.GetText() ? std::string(text.GetText()) : std::string();
    if (!SerializeString(ar, &value, "t"))
        return false;
    if (ar.IsLoading())
        text = value.c_str();
    return true;
}
}  // namespace

bool gbuiMessageBox::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiDialog);
    SerializePointer(ar, &m_messageBoxStyle, "m_messageBoxStyle");
    SerializeInt(ar, &m_yesId, "m_yesId");
    SerializeInt(ar, &m_noId, "m_noId");
    SerializeInt(ar, &m_cancelId, "m_cancelId");
    // All five texts share the tag "t", so the order of this list is what tells them apart in a
    // record; changing it would mix up the texts of saved boxes.
    for (gbuiString* text : {&messageText, &titleText, &yesText, &noText, &cancelText})
        gbuiSerializeBoxText(ar, *text);
    ZQ_SERIALIZE_END(ar);
    return true;
}

gbuiMessageBox::~gbuiMessageBox() { DeleteAnswerParts(); }

// Each pointer is nulled before its object is deleted, so a repeated call, such as the
// destructor's after a Rebuild, finds nothing left to delete twice.
void gbuiMessageBox::DeleteAnswerParts()
{
    delete std::exchange(messageStatic, nullptr);
    delete std::exchange(yesButton, nullptr);
    delete std::exchange(noButton, nullptr);
    delete std::exchange(cancelButton, nullptr);
}

void gbuiMessageBox::SetId(int32_t id)
{
    gbuiDialog::SetId(id);
    for (MessageBoxButton* b : {yesButton, noButton, cancelButton}) {
        if (b)
            b->SetId(id);
    }
}

void gbuiMessageBox::SetScaled(bool scaled)
{
    gbuiDialog::SetScaled(scaled);
    // A button is null until Rebuild has made it, and stays null when its style is missing.
    for (MessageBoxButton* b : {yesButton, noButton, cancelButton}) {
        if (b)
            b->SetScaled(scaled);
    }
}

void gbuiMessageBox::SetEventSink(gbuiEventQueue* sink)
{
    for (MessageBoxButton* b : {yesButton, noButton, cancelButton}) {
        if (b)
            b->SetEventSink(sink);
    }
    gbuiDialog::SetEventSink(sink);
}

// Returns null for a missing style, which leaves that answer out of the box and height as it was.
// Otherwise height comes down to the button's y offset if that is smaller, so after the three
// calls it marks the top of the highest button.
MessageBoxButton* gbuiMessageBox::MakeAnswerButton(int32_t id, BasicControlStyle* style,
                                                   const gbuiButtonOffset& offset, const gbuiString& text,
                                                   float& height)
{
    if (!style)
        return nullptr;
    auto* button = new MessageBoxButton(id, style, offset.x, offset.y, 0.0f, 0.0f, text.GetText(), nullptr);
    button->EnableEvent(GBUI_EV_DEFAULT_ACTION);
    button->SetParent(clientArea);
    if (offset.y < height)
        height = offset.y;
    return button;
}

void gbuiMessageBox::Rebuild(gbuiGUIPartition* partition)
{
    // The answer parts are parented to clientArea, so they go before the frame does.
    DeleteAnswerParts();
    DeleteFrameParts();
    gbuiBasicControl::Rebuild(partition);
    // The old parts are already gone here, so a box without a style ends up with none.
    if (!m_messageBoxStyle || !m_messageBoxStyle->m_dialogStyle)
        return;
    const MessageBoxStyle& style = *m_messageBoxStyle;
    const DialogStyle& frame = *style.m_dialogStyle;
    m_titleBarHeight = frame.m_titleBarHeight;
    BuildTitleBarAndClientArea(frame, m_yesId, titleText.GetText());
    if (clientArea) {
        const float w = clientArea->m_w;
        // Starts at the client height and shrinks with the buttons: with 120 and button offsets of
        // 90, 85 and 90 it ends at 85, and the message takes the area from 0 to 85.
        float h = clientArea->m_h;
        yesButton = MakeAnswerButton(m_yesId, style.m_yesButtonStyle, style.m_yesButtonOffset, yesText, h);
        noButton = MakeAnswerButton(m_noId, style.m_noButtonStyle, style.m_noButtonOffset, noText, h);
        cancelButton =
            MakeAnswerButton(m_cancelId, style.m_cancelButtonStyle, style.m_cancelButtonOffset, cancelText, h);
        // Built after the buttons because it needs the final h.
        if (BasicControlStyle* s = style.m_stringStaticStyle) {
            messageStatic = new gbuiStatic(m_yesId, s, 0.0f, 0.0f, w, h, messageText.GetText());
            messageStatic->SetParent(clientArea);
        }
    }
    BuildCloseButton(frame, m_yesId);
}
