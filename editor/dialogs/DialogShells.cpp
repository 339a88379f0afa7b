// The editing dialogs' construction on their templates.
#include "editor/dialogs/ActorDialogs.h"
#include "editor/dialogs/BackgroundGoalDlg.h"
#include "editor/dialogs/ObjectivesDlg.h"
#include "editor/resources/PlotforgeIds.h"

using namespace plotforge_ids;

// Binds three dialog classes to their templates by handing CDialog a resource id and the parent
// window; the constructors set up nothing else here.
CBackgroundGoalDlg::CBackgroundGoalDlg(CWnd* parent) : CDialog(kBackgroundGoalDialog, parent) {}
CObjectivesDlg::CObjectivesDlg(CWnd* parent) : CDialog(kObjectivesDialog, parent) {}
CTacticsDlg::CTacticsDlg(CWnd* parent) : CDialog(kTacticsDialog, parent) {}
