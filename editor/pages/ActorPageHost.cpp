// The bold form of a page's font that the actor pages' labels share.
#include "editor/pages/ActorPageHost.h"

#include "platform/mfc/MfcGdi.h"
#include "platform/mfc/MfcWnd.h"

CFont* BoldFontOf(CWnd* window, CFont& font)
{
    if (!font.GetSafeHandle()) {
        LOGFONT lf = mfc::DialogFont();
        if (CFont* own = window ? window->GetFont() : nullptr)
            own->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        font.CreateFontIndirect(&lf);
    }
    return &font;
}
