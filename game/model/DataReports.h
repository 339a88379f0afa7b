// Problems of the data that a player or a scenario author must hear of
// (a missing table, a value the game cannot use, a file that is refused):
// each goes to the game's log and to the error reporter's queue, which the
// game shows and vltrsim lists.
#pragma once

#include <string>
#include <vector>

namespace model {

// Reports the text, unless the same text was reported since the last
// ResetDataReports.
void ReportDataProblem(const std::string& text);
// A problem that leaves part of a table unread as written (a broken line,
// a cell that is no number): reported as any other, and kept, the first
// since ResetDataReports, for a reader that must refuse the whole load.
void ReportUnreadable(const std::string& text);
// A line of a table that is read, but not as its author may think (a row
// wider or narrower than its header): reported as any other, and kept for
// the editor's worklist.
void ReportTableLine(const std::string& text);
// Those lines since ResetDataReports, in the order told.
std::vector<std::string> TableLineNotes();
// That first problem; empty when there was none.
std::string FirstUnreadable();
// A new load starts: every problem is reported again.
void ResetDataReports();

}  // namespace model
