// The editing dialogs' templates: each opens with OK and Cancel; the
// dialogs' pages and lists join as they are built.
#include "editor/resources/PlotforgeIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

const mfc::Registration editingDialogRegistration([] {
    using namespace plotforge_ids;
    struct Shell {
        UINT id;
        const char* caption;
    };
    const Shell shells[] = {
        {kAlliancesDialog, "Alliances"},
    };
    for (const Shell& s : shells) {
        mfc::DialogResource d;
        d.id = int(s.id);
        d.caption = s.caption;
        d.cx = 220;
        d.cy = 60;
        d.controls = {
            {IDOK, mfc::Kind::Button, "OK", 106, 40, 50, 14, BS_DEFPUSHBUTTON},
            {IDCANCEL, mfc::Kind::Button, "Cancel", 162, 40, 50, 14},
        };
        mfc::RegisterDialogResource(d);
    }
});

}  // namespace
