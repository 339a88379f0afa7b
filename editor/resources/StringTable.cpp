// The editor's string table. The framework's own texts come first; the
// editor's messages and labels (3000 on) join as the screens that quote
// them are built.
#include "platform/mfc/MfcResources.h"

namespace {

struct Entry {
    UINT id;
    const char* text;
};

const Entry kStrings[] = {
    {AFX_IDS_UNTITLED, "Untitled"},
    {AFX_IDP_ASK_TO_SAVE, "Save changes to %1?"},
};

const mfc::Registration registration([] {
    for (const Entry& e : kStrings)
        mfc::RegisterString(e.id, e.text);
});

}  // namespace
