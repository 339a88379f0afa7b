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
    // Worklist texts.
    {3000, "No demographics values entered for "},
    {3001, " yet."},
    {3002, "No values entered for "},
    {3003, "The city "},
    {3004, " has not been linked to a layout file yet."},
    {3009, "General public group values have not been entered yet."},
    {3014, " custom policy added. "},
    {3015, " alliance"},
    {3016, " group"},
    {3017, " character"},
    {3018, " needs policy preferences set for it."},
    {3032, " map feature yet."},
    {3060, " in "},
    {3086, "Image filename not selected for "},
    {3087, "No Lua script selected for "},
    {3088, "No portrait selected for "},
    {3089, "No symbol selected for "},
    {3090, "No group category selected for "},
    {3091, "No starting location for "},
    {3092, "No group assignment for "},
    {3097, "No building affiliation for "},
    {3098, " leader "},
    {3099, " is not a group leader."},
    {3101, "No short name selected for "},
    {3122, "None"},
};

const mfc::Registration registration([] {
    for (const Entry& e : kStrings)
        mfc::RegisterString(e.id, e.text);
});

}  // namespace
