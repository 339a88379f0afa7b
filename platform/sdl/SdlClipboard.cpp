// The clipboard layer keeps ANSI text (CF_TEXT); SDL's clipboard holds
// UTF-8. Characters the code page lacks arrive as '?'.
#include "platform/sdl/SdlClipboard.h"

#include <SDL2/SDL.h>

#include "platform/win32/WindowImpl.h"

namespace platform::sdl {

namespace {

bool SdlClipboardHasText() { return SDL_HasClipboardText() == SDL_TRUE; }

std::optional<std::string> SdlClipboardGetText()
{
    if (!SdlClipboardHasText())
        return std::nullopt;
    char* text = SDL_GetClipboardText();
    if (!text)
        return std::nullopt;
    const std::string utf8 = text;
    SDL_free(text);
    return win32::Utf8ToAnsi(utf8);
}

bool SdlClipboardSetText(const std::string& text)
{
    return SDL_SetClipboardText(win32::AnsiToUtf8(text).c_str()) == 0;
}

const win32::RealClipboard kSdlClipboard{&SdlClipboardGetText, &SdlClipboardSetText, &SdlClipboardHasText};

}  // namespace

const win32::RealClipboard* Clipboard() { return &kSdlClipboard; }

}  // namespace platform::sdl
