// The dialog's record, its parts' building and the routing of children,
// ids, events and sinks to them.
#include "gbuiDialog.h"

#include <utility>

#include "ZQArchive.h"

#include "gbuiDialogStyles.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStyles.h"

// -23 first version of the dialog's record.
ZQ_IMPLEMENT_SERIAL(gbuiDialog, gbuiBasicControl, gbuiDialog::kVersion)

bool gbuiDialog::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiBasicControl);
    SerializePointer(ar, &m_dialogStyle, "m_dialogStyle");
    SerializeFloat(ar, &m_titleBarHeight, "m_titleBarHeight");
    ZQ_SERIALIZE_END(ar);
    return true;
}

gbuiDialog::~gbuiDialog() { DeleteFrameParts(); }

void gbuiDialog::DeleteFrameParts()
{
    // Cleared first: a part leaving the dialog must not be routed to itself.
    delete std::exchange(closeButton, nullptr);
    // The close button has to go before these two, because either of them may be its parent.
    delete std::exchange(clientArea, nullptr);
    delete std::exchange(titleBar, nullptr);
}

// --- Routing to the parts

void gbuiDialog::SetId(int32_t id)
{
    // Rebuild gives the parts the dialog's id, so a later change must reach them too.
    gbuiBasicControl::SetId(id);
    if (clientArea)
        clientArea->SetId(id);
    if (closeButton)
        closeButton->SetId(id);
    if (titleBar)
        titleBar->SetId(id);
}

void gbuiDialog::SetScaled(bool scaled)
{
    gbuiBasicControl::SetScaled(scaled);
    if (clientArea)
        clientArea->SetScaled(scaled);
    if (closeButton)
        closeButton->SetScaled(scaled);
    if (titleBar)
        titleBar->SetScaled(scaled);
}

gbuiBasicControl* gbuiDialog::GetDefaultChild() { return clientArea ? clientArea->GetDefaultChild() : nullptr; }

void gbuiDialog::AddChild(gbuiBasicControl* child)
{
    if (!child)
        return;
    if (clientArea)
        clientArea->AddChild(child);
    else
        gbuiBasicControl::AddChild(child);
}

void gbuiDialog::RemoveChild(gbuiBasicControl* child)
{
    // Tries both places: a child added while there was no client area sits in the dialog itself,
    // as do the frame parts.
    if (clientArea && child)
        clientArea->RemoveChild(child);
    gbuiBasicControl::RemoveChild(child);
}

void gbuiDialog::EnableEvent(int32_t code)
{
    // When the part does not exist, the code is enabled on the dialog itself.
    if (code == GBUI_EV_TITLE_DRAG && titleBar)
        titleBar->EnableEvent(code);
    else if (code == GBUI_EV_CLOSE && closeButton)
        closeButton->EnableEvent(code);
    else
        gbuiBasicControl::EnableEvent(code);
}

void gbuiDialog::DisableEvent(int32_t code)
{
    if (code == GBUI_EV_TITLE_DRAG && titleBar)
        titleBar->DisableEvent(code);
    else if (code == GBUI_EV_CLOSE && closeButton)
        closeButton->DisableEvent(code);
    else
        gbuiBasicControl::DisableEvent(code);
}

void gbuiDialog::SetEventSink(gbuiEventQueue* sink)
{
    if (titleBar)
        titleBar->SetEventSink(sink);
    if (closeButton)
        closeButton->SetEventSink(sink);
    gbuiBasicControl::SetEventSink(sink);
}

// --- Building

void gbuiDialog::BuildTitleBarAndClientArea(const DialogStyle& style, int32_t id, const char* title)
{
    if (BasicControlStyle* s = style.m_titleBarStyle) {
        // Set on the style before the title bar is built from it. The flag stays on the style, so
        // other controls built from the same style later get it too.
        s->m_flags |= GBUI_CTRL_NO_ACTIVATE;
        titleBar = new DialogTitleBar(id, s, 0.0f, 0.0f, m_w, m_titleBarHeight, title, nullptr);
        // The qualified calls bypass this class's routing, which sends children to the client
        // area. Removing first keeps the part from being listed twice.
        gbuiBasicControl::RemoveChild(titleBar);
        gbuiBasicControl::AddChild(titleBar);
    }
    if (BasicControlStyle* s = style.m_clientAreaStyle) {
        s->m_flags |= GBUI_CTRL_NO_ACTIVATE;
        // The client area takes what the title bar's height leaves: a dialog 300 high with a
        // height of 24 gives a panel at y 24, 276 high. The height is left free even when the
        // style names no title bar.
        clientArea = new gbuiPanel(id, s, 0.0f, m_titleBarHeight, m_w, m_h - m_titleBarHeight, nullptr, nullptr);
        // The clientArea member is already set, so an unqualified AddChild here would add the
        // panel to itself.
        gbuiBasicControl::RemoveChild(clientArea);
        gbuiBasicControl::AddChild(clientArea);
    }
}

void gbuiDialog::BuildCloseButton(const DialogStyle& style, int32_t id)
{
    BasicControlStyle* s = style.m_closeButtonStyle;
    // The button takes its size from the glyph, so without one it is not made.
    if (!s || !s->m_foregroundGlyphStyle)
        return;
    float gh = float(s->m_foregroundGlyphStyle->m_glyphTextureHeight);
    float gw = float(s->m_foregroundGlyphStyle->m_glyphTextureWidth);
    float r = 1.0f;
    if (m_flags & GBUI_CTRL_SCALED) {
        // Brings the glyph's pixels to the scaled dialog's units: a glyph 24 high and 16 wide
        // becomes 0.03125 by 0.015625.
        gh = gh * 0.0013020834f;
        gw = gw * 0.0009765625f;
        // A screen without height has the reference screen's shape.
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        r = m->height != 0.0f ? m->width / m->height : 4.0f / 3.0f;
    }
    s->m_flags |= GBUI_CTRL_NO_ACTIVATE;
    // Unscaled, a title bar 24 high and a glyph of 16 by 16 give a margin of 4; in a dialog 200
    // wide the button stands at x 200 - 16 - 4 = 180, y 4. Scaled, widths and heights are
    // fractions of different lengths, so the side gap is divided by r to look equal: 0.008 at 4:3
    // becomes 0.006.
    const float margin = (m_titleBarHeight - gh) / 2.0f;
    closeButton = new DialogCloseButton(id, s, m_w - gw - margin / r, margin, gw, gh, nullptr, nullptr);
    if (titleBar) {
        closeButton->SetParent(titleBar);
    } else if (clientArea) {
        closeButton->SetParent(clientArea);
    } else {
        gbuiBasicControl::RemoveChild(closeButton);
        gbuiBasicControl::AddChild(closeButton);
    }
}

void gbuiDialog::Rebuild(gbuiGUIPartition* partition)
{
    // The old parts go first, so rebuilding twice does not leave two sets, and routing falls back
    // to the dialog itself during the base rebuild.
    DeleteFrameParts();
    gbuiBasicControl::Rebuild(partition);
    if (!m_dialogStyle)
        return;
    // Replaces the height read from the dialog's own record, and must come before both builders,
    // which use it. The close button is built last because it looks for the title bar or client
    // area as its parent.
    m_titleBarHeight = m_dialogStyle->m_titleBarHeight;
    BuildTitleBarAndClientArea(*m_dialogStyle, m_id, GetText());
    BuildCloseButton(*m_dialogStyle, m_id);
}
