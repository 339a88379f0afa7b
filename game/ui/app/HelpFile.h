// The game's help: a page of HTML in the game folder, opened by the
// desktop's opener in the player's browser.
#pragma once

inline constexpr const char* kHelpFile = "Docs/VLTR Lorevault.html";

enum class HelpOutcome {
    kOpened,    // the opener was started with the file
    kHeadless,  // no desktop to open it on
    kMissing,   // the file is not in the game folder
    kNoOpener,  // the opener could not be started
};

// Opens the help with the desktop's opener ("xdg-open", started directly
// with the file as its one argument). When it cannot, one line goes to the
// error stream and a notice beside the pointer (x, y in reference-screen
// pixels) tells the player why and where the file is.
HelpOutcome OpenHelpFile(float x, float y);

// What the player is told for an outcome; empty for kOpened. Without an
// opener the notice names the page by its full path.
const char* HelpNotice(HelpOutcome outcome);
