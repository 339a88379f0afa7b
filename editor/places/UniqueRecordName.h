// Keeps a record's name unique among the records of its kind, by the
// editor's numbered-name rule.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "editor/controls/UniqueName.h"

namespace editor {

// Called with each name the rule gives, for the dialog's name box.
using RecordNameShown = std::function<void(const std::string&)>;

// Passes over the list until one changes nothing; in a pass each record of
// the same kind holding the name bumps it. `name` picks the field.
template <class Record>
void MakeRecordNameUnique(const std::vector<Record>& list, Record& record, std::string Record::*name,
                          const RecordNameShown& shown)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (const Record& q : list) {
            if (&q == &record || q.kind != record.kind || q.*name != record.*name)
                continue;
            record.*name = NextNumberedName(record.*name);
            if (shown)
                shown(record.*name);
            changed = true;
        }
    }
}

}  // namespace editor
