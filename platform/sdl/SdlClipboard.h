// The system clipboard's text through SDL, for the clipboard layer's real
// back end; SDL must have started its video.
#pragma once

#include "platform/win32/Clipboard.h"

namespace platform::sdl {

const win32::RealClipboard* Clipboard();

}  // namespace platform::sdl
