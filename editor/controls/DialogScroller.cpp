/*
 * Keeps a window's two scroll bars and the place of its contents in step. A new size, from the
 * owner or from OnSize, goes through UpdateBars, which has UpdateBar refit page and position for
 * each bar and then shifts the contents once by both amounts. Scroll and wheel messages go to
 * ScrollBy, which moves one position and the contents by the same distance. A window must be
 * attached first; until then a size is only stored.
 */
#include "editor/controls/DialogScroller.h"

#include <algorithm>
#include <cstdlib>

#include "platform/mfc/MfcDialog.h"
#include "platform/mfc/MfcResources.h"
#include "platform/mfc/MfcSystem.h"

void CDialogScroller::SetDisplaySize(int width, int height)
{
    m_displayWidth = width;
    m_displayHeight = height;
    if (m_window && m_window->IsWindow())
        UpdateBars();
}

void CDialogScroller::SetLayoutDisplaySize(int width, int height)
{
    // The form is the dialog's layout as this layer lays it out: the size
    // given counts a few pixels more down some dialogs, which would leave a
    // bar that reaches nothing on a screen the dialog fits.
    if (const auto* dialog = dynamic_cast<const CDialog*>(m_window))
        if (const mfc::DialogResource* layout = mfc::FindDialogResource(int(dialog->m_templateId))) {
            width = std::min(width, mfc::DialogUnitsX(layout->cx));
            height = std::min(height, mfc::DialogUnitsY(layout->cy));
        }
    SetDisplaySize(width, height);
}

void CDialogScroller::OnSize(UINT, int, int)
{
    if (m_window && m_window->IsWindow())
        UpdateBars();
}

int CDialogScroller::UpdateBar(int bar, int client, int display, int& page, int& pos)
{
    // With SIF_DISABLENOSCROLL a bar with nothing to scroll is greyed, not hidden.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0};
    int amount;
    if (client < display) {
        // The position keeps its proportion to the page: 200 at page 400 becomes 150 at page 300.
        // The product is taken in 64 bits so that it can't overflow.
        if (page > 0 && pos > 0)
            pos = int(int64_t(pos) * client / page);
        page = client;
        pos = std::min(pos, display - client - 1);
        // The bar still holds the old position here, so this must come before SetScrollInfo: going
        // from 200 to 150 gives +50, which moves the contents back by 50.
        amount = m_window->GetScrollPos(bar) - pos;
        // The range includes both ends, so the last position a user can reach is nMax - nPage + 1:
        // 600 for a display of 1000 and a page of 400.
        si.nMax = display - 1;
        si.nPage = UINT(page);
        si.nPos = pos;
    } else {
        page = 0;
        pos = 0;
        amount = m_window->GetScrollPos(bar);
    }
    m_window->SetScrollInfo(bar, &si, TRUE);
    return amount;
}

void CDialogScroller::UpdateBars()
{
    CRect client, outer;
    m_window->GetClientRect(&client);
    m_window->GetWindowRect(&outer);
    int cx = client.Width(), cy = client.Height();
    // The bars' own room counts as usable: the area is what the window
    // would show without them.
    int barWidth = GetSystemMetrics(SM_CXVSCROLL), barHeight = GetSystemMetrics(SM_CYHSCROLL);
    if (outer.Width() - cx >= barWidth)
        cx += barWidth;
    if (outer.Height() - cy >= barHeight)
        cy += barHeight;
    int dx = UpdateBar(SB_HORZ, cx, m_displayWidth, m_pageWidth, m_hPos);
    int dy = UpdateBar(SB_VERT, cy, m_displayHeight, m_pageHeight, m_vPos);
    if (dx || dy)
        m_window->ScrollWindow(dx, dy);
}

void CDialogScroller::ScrollBy(int bar, UINT code)
{
    if (!m_window)
        return;
    bool horizontal = bar == SB_HORZ;
    int page = horizontal ? m_pageWidth : m_pageHeight;
    int display = horizontal ? m_displayWidth : m_displayHeight;
    int& pos = horizontal ? m_hPos : m_vPos;
    int delta;
    switch (code) {
    case SB_LINEUP: delta = -kLine; break;
    case SB_LINEDOWN: delta = kLine; break;
    case SB_PAGEUP: delta = -page; break;
    case SB_PAGEDOWN: delta = page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: {
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
        // The scroll message itself carries only 16 bits of thumb position, so the full value is
        // read from the bar.
        m_window->GetScrollInfo(bar, &si, SIF_TRACKPOS);
        delta = si.nTrackPos - pos;
        break;
    }
    default: return;
    }
    int next = std::max(0, std::min(pos + delta, display - page));
    if (next == pos)
        return;
    // Taken after the clamp, so the contents move only as far as the position did: from 580, a
    // line down with the end at 600 moves 20.
    int change = next - pos;
    pos = next;
    m_window->SetScrollPos(bar, pos, TRUE);
    if (horizontal)
        m_window->ScrollWindow(-change, 0);
    else
        m_window->ScrollWindow(0, -change);
}

void CDialogScroller::OnHScroll(UINT code, UINT, CScrollBar*) { ScrollBy(SB_HORZ, code); }
void CDialogScroller::OnVScroll(UINT code, UINT, CScrollBar* bar)
{
    // Vertical trackbars and spinners in the dialog send their own scroll
    // messages; those move the control, not the dialog.
    if (bar && !dynamic_cast<CScrollBar*>(static_cast<CWnd*>(bar)))
        return;
    ScrollBy(SB_VERT, code);
}

BOOL CDialogScroller::OnMouseWheel(UINT, short delta, CPoint)
{
    if (!m_window || !m_window->IsWindow())
        return 0;
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0};
    m_window->GetScrollInfo(SB_VERT, &si, SIF_RANGE);
    if (si.nMax <= si.nMin)
        return 0;
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    if (lines == WHEEL_PAGESCROLL) {
        ScrollBy(SB_VERT, delta > 0 ? SB_PAGEUP : SB_PAGEDOWN);
        return 1;
    }
    // Three lines a notch, the usual setting, make one 60-pixel step; six lines over two notches
    // make 4. A partial notch divides to 0 and still moves one step.
    int steps = int(lines) * (std::abs(int(delta)) / WHEEL_DELTA) / 3;
    for (int i = 0; i < std::max(steps, 1); ++i)
        ScrollBy(SB_VERT, delta > 0 ? SB_LINEUP : SB_LINEDOWN);
    return 1;
}
