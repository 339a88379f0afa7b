// Makes a dialog larger than the screen scrollable: the owner forwards its
// WM_SIZE, WM_HSCROLL, WM_VSCROLL and WM_MOUSEWHEEL here
// (DialogScroller.cpp).
#pragma once

#include "platform/mfc/MfcWnd.h"

class CDialogScroller {
public:
    void Attach(CWnd* window) { m_window = window; }
    void Detach() { m_window = nullptr; }
    // Stores the size; with a window, sets the bars as OnSize does.
    void SetDisplaySize(int width, int height);
    // The same for a dialog's own form: the size, within the dialog's
    // layout as its template lays it out.
    void SetLayoutDisplaySize(int width, int height);
    void OnSize(UINT type, int cx, int cy);
    // Lines are 60 pixels; pages the page; the thumb goes to its track
    // position; the position stays within 0 .. display - page. A vertical
    // message from a control other than a scroll bar is left alone.
    void OnHScroll(UINT code, UINT pos, CScrollBar* bar);
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar);
    // One line a notch at least (a page with page scrolling); 0 without a
    // window or vertical range.
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);

    // In this order, all 0 at construction; pixels.
    CWnd* m_window = nullptr;  // not owned
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_displayWidth = 0;
    int m_displayHeight = 0;
    int m_hPos = 0;
    int m_vPos = 0;

    static constexpr int kLine = 60;

private:
    void UpdateBars();
    int UpdateBar(int bar, int client, int display, int& page, int& pos);
    void ScrollBy(int bar, UINT code);
};
