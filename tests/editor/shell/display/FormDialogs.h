// The form's buttons and the dialogs they open, and each dialog's OK and
// Cancel pressed by mouse where its layout puts them, scrolled to when the
// dialog is smaller than its layout.
#pragma once

#include <string>

#include "PlotforgeDisplayRun.h"
#include "XClient.h"
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace plotforge_display {

// A press held from one point of the window to another, as a thumb is dragged.
inline void Drag(unsigned long window, int fromX, int fromY, int toX, int toY)
{
    const std::string w = std::to_string(window);
    xclient::Shell("xdotool mousemove --window " + w + " " + std::to_string(fromX) + " " + std::to_string(fromY) +
                   " mousedown 1 mousemove --window " + w + " " + std::to_string((fromX + toX) / 2) + " " +
                   std::to_string((fromY + toY) / 2) + " mousemove --window " + w + " " + std::to_string(toX) + " " +
                   std::to_string(toY) + " mouseup 1");
}

// Where the form's buttons lie on the form, and the dialogs they open.
struct FormDialog {
    const char* title;
    int x, y;     // the button on the form
    UINT layout;  // the dialog's template; 0 for the Policies sheet
};
inline constexpr FormDialog kDialogs[] = {
    {"Background & Goal", 393, 11, plotforge_ids::kBackgroundGoalDialog},
    {"Demographics", 393, 40, plotforge_ids::kDemographicsDialog},
    {"Map Features", 393, 69, plotforge_ids::kMapFeaturesDialog},
    {"Cultural Attitudes", 393, 99, plotforge_ids::kCulturalAttitudesDialog},
    {"Policies", 393, 134, 0},
    {"Tactics", 393, 163, plotforge_ids::kTacticsDialog},
    {"Alliances", 393, 193, plotforge_ids::kAlliancesDialog},
    {"Groups", 393, 222, plotforge_ids::kGroupsDialog},
    {"Characters", 393, 251, plotforge_ids::kCharactersDialog},
    {"Objectives", 393, 281, plotforge_ids::kObjectivesDialog},
    {"City Maps", 10, 385, plotforge_ids::kCityMapsDialog},
};

// The scroll bars' trough, in the theme the tests give the toolkit.
inline constexpr uint32_t kTrough = 0xCECECE;

// A bar's thickness at the window's right edge (vertical) or foot
// (horizontal): from the edge to its trough's far side; 0 without a bar.
inline int BarThickness(const Grab& g, bool vertical)
{
    for (int d = 30; d > 0; --d) {
        const int x = vertical ? g.width - d : g.width / 2, y = vertical ? g.height / 2 : g.height - d;
        if (x >= 0 && y >= 0 && g.rgb[size_t(y) * size_t(g.width) + size_t(x)] == kTrough)
            return d;
    }
    return 0;
}

// A control of a template, in pixels of its dialog or form.
inline bool TemplateRect(UINT layout, int id, int* left, int* top, int* right, int* bottom)
{
    const mfc::DialogResource* d = mfc::FindDialogResource(int(layout));
    if (!d)
        return false;
    for (const mfc::ControlResource& c : d->controls)
        if (c.id == id) {
            *left = mfc::DialogUnitsX(c.x), *right = mfc::DialogUnitsX(c.x + c.cx);
            *top = mfc::DialogUnitsY(c.y), *bottom = mfc::DialogUnitsY(c.y + c.cy);
            return true;
        }
    return false;
}

// The centre of a button of the dialog, as laid out in its template.
inline bool TemplateCentre(UINT layout, int id, int* x, int* y)
{
    int left = 0, top = 0, right = 0, bottom = 0;
    if (!TemplateRect(layout, id, &left, &top, &right, &bottom))
        return false;
    *x = (left + right) / 2, *y = (top + bottom) / 2;
    return true;
}

// Cancel where the dialog's layout puts it; true once the dialog is gone.
inline bool PressCancel(EditorOnSample& run, unsigned long dialog, UINT layout, const char* title)
{
    int x = 0, y = 0;
    if (!TemplateCentre(layout, IDCANCEL, &x, &y))
        return false;
    Click(dialog, x, y);
    return run.WaitGone(title);
}

// Opens the dialog from the form, scrolls it to its far corner when it is
// larger than the screen, and presses the button by mouse; "" when the
// dialog went away, else what failed.
inline std::string PressByMouse(EditorOnSample& run, const FormDialog& d, int id, int screenWidth, int screenHeight)
{
    run.ClickFormButton(d.x, d.y);
    Grab shown;
    unsigned long dialog = run.WaitForDialog(d.title, &shown);
    if (!dialog)
        return std::string("no ") + d.title + " dialog";
    // Its frame (a window manager's title bar and borders about it) inside
    // the screen, once the dialog has been fitted to it; then drawn there.
    int fx = 0, fy = 0, fw = 0, fh = 0;
    if (!xclient::WaitFor(
            [&] {
                return FrameRect(run.display, dialog, &fx, &fy, &fw, &fh) && fx >= 0 && fy >= 0 &&
                       fx + fw <= screenWidth && fy + fh <= screenHeight;
            },
            EditorOnSample::kStartMs))
        return std::string(d.title) + "'s frame at (" + std::to_string(fx) + ", " + std::to_string(fy) + "), " +
               std::to_string(fw) + " x " + std::to_string(fh) + ", reaches past the screen";
    // Still as it stood drawn and steady: not refitted since, nothing to
    // wait for; else drawn steady again.
    const Grab steady = shown;
    if ((!shown.Take(run.display, dialog) || shown.rgb != steady.rgb || shown.width != steady.width) &&
        !shown.WaitSteady(run.display, dialog, EditorOnSample::kStartMs))
        return std::string(d.title) + " never stopped drawing";
    int x = 0, y = 0;
    if (!d.layout) {
        // The sheet's own row: OK and Cancel, 75 x 23, 7 pixels from its corner.
        x = shown.width - 7 - 2 * 82 + 37 + (id == IDCANCEL ? 82 : 0);
        y = shown.height - 30 + 11;
    } else {
        if (!TemplateCentre(d.layout, id, &x, &y))
            return std::string("no button in the layout of ") + d.title;
        const mfc::DialogResource* layout = mfc::FindDialogResource(int(d.layout));
        const int wide = mfc::DialogUnitsX(layout->cx), tall = mfc::DialogUnitsY(layout->cy);
        const int across = BarThickness(shown, true), down = BarThickness(shown, false);
        if (shown.width > screenWidth || shown.height > screenHeight)
            return std::string(d.title) + " is larger than the screen";
        // Shown whole, it has no bar to reach nothing.
        if (wide <= shown.width && tall <= shown.height && (across || down))
            return std::string(d.title) + " shows a bar though its whole layout shows";
        // Each thumb dragged from its start to the bar's far end: the
        // dialog's far corner shows at the window's.
        if (down)
            Drag(dialog, 3, shown.height - down / 2, shown.width - 3, shown.height - down / 2);
        if (across)
            Drag(dialog, shown.width - across / 2, 3, shown.width - across / 2, shown.height - 3);
        // Dragged thumbs move the dialog's contents: drawn steady again.
        Grab settled;
        if (down || across)
            settled.WaitSteady(run.display, dialog, EditorOnSample::kStartMs);
        if (down)
            x -= wide - (shown.width - across);
        if (across)
            y -= tall - (shown.height - down);
        if (wide > shown.width - across && !down)
            return std::string(d.title) + " is cut across without a bar to reach the rest";
        if (tall > shown.height - down && !across)
            return std::string(d.title) + " is cut below without a bar to reach the rest";
    }
    Click(dialog, x, y);
    if (!run.WaitGone(d.title))
        return std::string(d.title) + " stayed after its button at (" + std::to_string(x) + ", " +
               std::to_string(y) + ") was pressed";
    return "";
}

// Every dialog of the form opened twice, OK pressed the first time and
// Cancel the second, each by mouse; "" when all went, else what failed.
inline std::string EveryDialogTwice(EditorOnSample& run, int width, int height)
{
    std::string failed;
    for (const int id : {IDOK, IDCANCEL})
        for (const FormDialog& d : kDialogs) {
            const std::string why = PressByMouse(run, d, id, width, height);
            if (!why.empty())
                failed += why + (id == IDOK ? " (OK)" : " (Cancel)") + "; ";
        }
    return failed;
}

// The main window's frame inside the screen.
inline bool MainFrameInside(EditorOnSample& run, int width, int height)
{
    int x = 0, y = 0, w = 0, h = 0;
    return xclient::WaitFor(
        [&] {
            return FrameRect(run.display, run.window, &x, &y, &w, &h) && x >= 0 && y >= 0 && x + w <= width &&
                   y + h <= height;
        },
        EditorOnSample::kStartMs);
}

}  // namespace plotforge_display
