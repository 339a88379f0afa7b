// Dialog templates the window-layer tests run, registered once.
#pragma once

#include "platform/mfc/MfcDialog.h"

namespace testdlg {

// Each value is the id its template is registered under in Register(), so a dialog or page built
// with one of these ids finds its layout only after Register() has run.
enum : int {
    kControls = 9001,  // one of each control
    kNested = 9002,    // a button that opens kControls
    kPageA = 9003,
    kPageB = 9004,
    kHost = 9005,      // a page that hosts a child sheet
};

// Values count up from kEdit, so kMultiEdit is 101 and kFrame 119. They need to be unique only
// within one template: kPush, kEdit and kPicture are used again in the smaller ones below.
enum : int {
    kEdit = 100, kMultiEdit, kReadOnlyEdit, kCheck, kPush, kList, kSortedList, kCombo, kSlider, kSpin, kBuddy,
    kDate, kTree, kListView, kStatic, kOwnerDraw, kRadio1, kRadio2, kPicture, kFrame
};

// Can be called at the start of any test: the work hangs on a local static, so the first call
// registers all five templates and later calls do nothing.
inline void Register()
{
    static bool done = [] {
        using mfc::Kind;
        mfc::DialogResource d;
        d.id = kControls;
        d.caption = "Controls";
        d.cx = 300, d.cy = 200;
        d.style = WS_CAPTION | WS_SYSMENU;
        // Each row is id, kind, text, x, y, width, height, style, in dialog units: OK spans 240 to
        // 290 of the 300 across. Row order matters. UDS_AUTOBUDDY takes the control just before
        // the spin as its buddy, so kBuddy must stay directly ahead of kSpin. WS_GROUP on kRadio1
        // opens the radio group and the next WS_GROUP, on kFrame, ends it, so kRadio2 must stay
        // between them.
        d.controls = {
            {IDOK, Kind::Button, "OK", 240, 5, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
            {IDCANCEL, Kind::Button, "Cancel", 240, 22, 50, 14, WS_TABSTOP},
            {kEdit, Kind::Edit, "", 5, 5, 100, 12, ES_AUTOHSCROLL},
            {kMultiEdit, Kind::Edit, "", 5, 20, 100, 30, ES_MULTILINE},
            {kReadOnlyEdit, Kind::Edit, "fixed", 5, 55, 100, 12, ES_READONLY},
            {kCheck, Kind::Button, "Check", 110, 5, 60, 10, BS_AUTOCHECKBOX},
            {kPush, Kind::Button, "Push", 110, 20, 50, 14, 0},
            {kList, Kind::ListBox, "", 5, 70, 80, 50, LBS_NOTIFY | LBS_USETABSTOPS},
            {kSortedList, Kind::ListBox, "", 90, 70, 80, 50, LBS_NOTIFY | LBS_SORT},
            {kCombo, Kind::ComboBox, "", 175, 70, 60, 50, CBS_DROPDOWNLIST},
            {kSlider, Kind::Trackbar, "", 5, 125, 100, 15, TBS_AUTOTICKS},
            {kBuddy, Kind::Edit, "0", 110, 125, 30, 12, 0},
            {kSpin, Kind::UpDown, "", 140, 125, 10, 12, UDS_SETBUDDYINT | UDS_AUTOBUDDY},
            {kDate, Kind::DateTime, "", 155, 125, 60, 12, 0},
            {kTree, Kind::Tree, "", 5, 145, 80, 50, TVS_CHECKBOXES | TVS_HASLINES},
            {kListView, Kind::ListView, "", 90, 145, 80, 50, LVS_ICON},
            {kStatic, Kind::Static, "Label", 175, 20, 50, 10, SS_LEFT},
            {kOwnerDraw, Kind::Button, "", 175, 35, 20, 30, BS_OWNERDRAW},
            {kRadio1, Kind::Button, "One", 200, 35, 35, 10, BS_AUTORADIOBUTTON | WS_GROUP},
            {kRadio2, Kind::Button, "Two", 200, 47, 35, 10, BS_AUTORADIOBUTTON},
            {kPicture, Kind::Static, "", 175, 145, 40, 40, SS_BLACKFRAME},
            {kFrame, Kind::Button, "Group", 220, 145, 60, 40, BS_GROUPBOX | WS_GROUP},
        };
        mfc::RegisterDialogResource(d);

        mfc::DialogResource nested;
        nested.id = kNested;
        nested.caption = "Nested";
        nested.cx = 120, nested.cy = 60;
        // The template only places the kPush button; opening kControls is left to the dialog class
        // that handles its command.
        nested.controls = {{IDOK, Kind::Button, "OK", 5, 40, 50, 14, BS_DEFPUSHBUTTON},
                           {IDCANCEL, Kind::Button, "Cancel", 60, 40, 50, 14, 0},
                           {kPush, Kind::Button, "More", 5, 5, 50, 14, 0}};
        mfc::RegisterDialogResource(nested);

        // The two pages differ only in id and caption, and both name their edit box kEdit, so a
        // test must ask the right page for it.
        for (int id : {int(kPageA), int(kPageB)}) {
            mfc::DialogResource page;
            page.id = id;
            page.caption = id == kPageA ? "First" : "Second";
            page.cx = 150, page.cy = 100;
            page.controls = {{kEdit, Kind::Edit, "", 5, 5, 100, 12, 0}};
            mfc::RegisterDialogResource(page);
        }
        mfc::DialogResource host;
        host.id = kHost;
        host.caption = "Host";
        host.cx = 200, host.cy = 150;
        host.controls = {{kPicture, Kind::Static, "", 5, 5, 10, 10, 0}};
        mfc::RegisterDialogResource(host);
        return true;
    }();
    (void)done;
}

}  // namespace testdlg
