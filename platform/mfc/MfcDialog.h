// Dialogs from the resource tables, data exchange of controls, property
// sheets and pages (MfcDialog.cpp, MfcSheet.cpp).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/MfcBackend.h"
#include "platform/mfc/MfcControls.h"
#include "platform/mfc/MfcResources.h"

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save) : m_bSaveAndValidate(save), m_pDlgWnd(dialog) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

namespace mfc {
// Makes the window of a template for an object: the template's font, its
// size in pixels at (x, y), and its controls. Null when the template is
// missing or the window went while it was made.
HWND BuildFromTemplate(CWnd* object, UINT templateId, Kind kind, CWnd* parent, DWORD extraStyle, int x, int y,
                       CFont* font);
}

// Binds a member control to the dialog's control of that id, once; a
// missing id is logged and leaves the member without a window.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

class CDialog : public CWnd, public mfc::ModalTarget {
public:
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr) : m_templateId(templateId), m_pParentWnd(parent) {}
    ~CDialog() override;
    DECLARE_MESSAGE_MAP()

    // Runs the dialog; answers what EndDialog was given, -1 when the
    // template is missing.
    virtual INT_PTR DoModal();
    // Modeless: makes the window (shown when its template says so).
    // The generic form, by window class, stays callable.
    using CWnd::Create;
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // Ends a modal run; the window goes when the run returns.
    void EndDialog(int result);
    void GotoDlgCtrl(CWnd* control)
    {
        if (control)
            control->SetFocus();
    }

    UINT m_templateId = 0;
    CWnd* m_pParentWnd = nullptr;

    // ModalTarget
    CWnd& ModalWnd() override { return *this; }
    int ModalId() const override { return int(m_templateId); }
    bool ModalEnded() const override { return m_ended; }
    void EndModal(int result) override { EndDialog(result); }
    bool IsModal() const { return m_modal; }

protected:
    // Makes the window of a kind and its controls from the template, with
    // the template's font, and sends WM_INITDIALOG.
    bool CreateFromTemplate(mfc::Kind kind, CWnd* parent, DWORD extraStyle, int x, int y);
    LRESULT HandleInitDialog(WPARAM, LPARAM);

    bool m_modal = false;
    bool m_ended = false;
    int m_result = 0;
    CFont m_dialogFont;
};

class CPropertySheet;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    DECLARE_MESSAGE_MAP()
    virtual BOOL OnSetActive() { return TRUE; }
    virtual BOOL OnKillActive() { return TRUE; }
    void OnOK() override {}
    void OnCancel() override {}
    virtual BOOL OnApply()
    {
        OnOK();
        return TRUE;
    }
    void SetModified(BOOL changed = TRUE) { m_changed = changed != 0; }
    bool IsModified() const { return m_changed; }
    void CancelToClose() {}
    const std::string& Caption() const { return m_caption; }
    CPropertySheet* Sheet() const { return m_sheet; }

private:
    friend class CPropertySheet;
    std::string m_caption;
    CPropertySheet* m_sheet = nullptr;
    bool m_changed = false;
};

struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
};

class CPropertySheet : public CWnd, public mfc::ModalTarget {
public:
    CPropertySheet() = default;
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT startPage = 0);
    explicit CPropertySheet(const char* caption, CWnd* parent = nullptr, UINT startPage = 0);
    ~CPropertySheet() override;
    DECLARE_MESSAGE_MAP()

    void AddPage(CPropertyPage* page);
    void RemovePage(int index);
    INT_PTR DoModal();
    // A sheet inside another window (WS_CHILD in the style) has no buttons.
    // The generic form, by window class, stays callable.
    using CWnd::Create;
    BOOL Create(CWnd* parent = nullptr, DWORD style = DWORD(-1), DWORD exStyle = 0);
    virtual BOOL OnInitDialog() { return TRUE; }
    int GetPageCount() const { return int(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const { return GetPage(m_active); }
    int GetActiveIndex() const { return m_active; }
    int GetPageIndex(CPropertyPage* page) const;
    // Leaves the page (its OnKillActive may refuse), then makes the new one
    // on its first visit (OnInitDialog) and activates it (OnSetActive).
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page) { return SetActivePage(GetPageIndex(page)); }
    void EndDialog(int result);
    void SetTitle(const char* title);
    const std::string& Title() const { return m_title; }

    PROPSHEETHEADER m_psh;
    CWnd* m_pParentWnd = nullptr;

    // ModalTarget
    CWnd& ModalWnd() override { return *this; }
    int ModalId() const override { return int(m_captionId); }
    bool ModalEnded() const override { return m_ended; }
    void EndModal(int result) override { EndDialog(result); }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Height of the tab strip above the pages, in pixels, as the back end
    // draws it.
    static int TabHeight();

private:
    bool Build(CWnd* parent, DWORD style, bool child);
    UINT m_captionId = 0;
    std::string m_title;
    std::vector<CPropertyPage*> m_pages;
    int m_active = -1;
    bool m_modal = false, m_ended = false;
    int m_result = 0;
};
