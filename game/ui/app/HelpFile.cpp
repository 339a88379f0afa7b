/*
 * Checks that the help page exists, hands it to the shell and sorts the result into a HelpOutcome.
 * Any outcome but kOpened is written as a debug line and, where a tooltip layer exists, shown as a
 * notice at the given point.
 */
#include "HelpFile.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "TooltipLayer.h"
#include "platform/win32/Debug.h"
#include "platform/win32/Path.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Window.h"
#include "platform/win32/WindowSystem.h"

// The results are string literals, so callers may keep the pointer and must not free it.
const char* HelpNotice(HelpOutcome outcome)
{
    switch (outcome) {
    case HelpOutcome::kHeadless:
        return "The help opens in a browser when the game runs in a window. It is the page "
               "Docs/VLTR Lorevault.html in the game folder.";
    case HelpOutcome::kMissing:
        return "The help page Docs/VLTR Lorevault.html is missing from the game folder.";
    case HelpOutcome::kNoOpener:
        return "No program to open the help was found (xdg-open). Open Docs/VLTR Lorevault.html "
               "in the game folder with a browser.";
    case HelpOutcome::kOpened: break;
    }
    return "";
}

HelpOutcome OpenHelpFile(float x, float y)
{
    std::error_code error;
    // The error_code form does not throw; an unreadable current folder is reported as a missing
    // page.
    const std::filesystem::path here = std::filesystem::current_path(error);
    HelpOutcome outcome = HelpOutcome::kOpened;
    if (error || !platform::PathResolver(here).ResolveFile(kHelpFile)) {
        outcome = HelpOutcome::kMissing;
    } else {
        // Headless, the shell only records the call.
        const INT_PTR started = reinterpret_cast<INT_PTR>(ShellExecuteA(nullptr, "open", kHelpFile, "", "", SW_SHOWNORMAL));
        // The order matters: without real windows the shell's result says nothing about an opener,
        // and SE_ERR_FNF is 2, so the general test for 32 or less would swallow it if it came
        // first.
        if (!platform::win32::HasRealWindows())
            outcome = HelpOutcome::kHeadless;
        else if (started == SE_ERR_FNF)
            outcome = HelpOutcome::kMissing;
        else if (started <= 32)
            outcome = HelpOutcome::kNoOpener;
    }
    if (outcome == HelpOutcome::kOpened)
        return outcome;
    // Without an opener the player opens the page by hand: it is named
    // where it lies, whatever folder the game was started from.
    std::string text = HelpNotice(outcome);
    if (outcome == HelpOutcome::kNoOpener)
        text = "No program to open the help was found (xdg-open). Open " + (here / kHelpFile).string() +
               " with a browser.";
    OutputDebugStringA(("Help: " + text + "\n").c_str());
    // With no layer the debug line is the sole message, and the caller still gets the outcome.
    if (TooltipLayer* notice = GetPaneTooltipLayer())
        notice->ShowNotice(x, y, text.c_str());
    return outcome;
}
