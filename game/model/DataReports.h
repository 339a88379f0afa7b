// Problems of the data that a player or a scenario author must hear of
// (a missing table, a value the game cannot use, a file that is refused):
// each goes to the game's log and to the error reporter's queue, which the
// game shows and vltrsim lists.
#pragma once

#include <string>

namespace model {

// Reports the text, unless the same text was reported since the last
// ResetDataReports.
void ReportDataProblem(const std::string& text);
// A new load starts: every problem is reported again.
void ResetDataReports();

}  // namespace model
