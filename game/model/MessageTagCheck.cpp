// A report for scenario writers: how often each placeholder is used in the
// message, reason and tactic texts, which are unknown and which go unused.
#include <cstdio>
#include <map>
#include <string>

#include "CMessageSystem.h"
#include "CsvTable.h"
#include "GameData.h"
#include "Tactic.h"

namespace {

using TagCounts = std::map<std::string, int32_t>;

// Each named cell goes through CountTags, which raises the overall tally and the source's own, so
// a placeholder used in two tables appears once in the full listing with the sum of both counts.
void CountCells(const CsvTable& table, std::initializer_list<const char*> columns, TagCounts& all, TagCounts& source)
{
    for (int r = 0; r < table.GetRowCount(); ++r) {
        const CsvRow& row = table.GetRow(r);
        for (const char* column : columns)
            CMessageSystem::CountTags(std::string(row.GetCell(column).View()), all, source);
    }
}

// The map keeps names in sorted order. Names under 20 characters are padded so the counts line up;
// a longer name is printed whole and pushes its count to the right.
void CountLines(std::string& out, const TagCounts& counts)
{
    for (const auto& [name, count] : counts) {
        out += name;
        if (name.size() < 20)
            out.append(20 - name.size(), ' ');
        out += "   (" + std::to_string(count) + ")\n";
    }
}

// The underline's length comes from the caller and is not measured from the title, so a changed
// title needs its number changed too.
void Section(std::string& out, const char* title, size_t hyphens)
{
    out += title;
    out += '\n';
    out.append(hyphens, '-');
    out += "\n\n";
}

}  // namespace

// A name runs from a '<' to the next '>', brackets left out, and the scan resumes after that '>'.
// In "<A> meets <A> <B" A is counted twice, then the unclosed "<B" ends the scan. An inner '<'
// becomes part of the name: "<x<y>" counts as "x<y".
void CMessageSystem::CountTags(const std::string& text, TagCounts& all, TagCounts& source)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('<', pos);
        if (open == std::string::npos)
            return;
        const size_t close = text.find('>', open + 1);
        if (close == std::string::npos)
            return;  // no name can be read: the rest of the text is not counted
        const std::string name = text.substr(open + 1, close - open - 1);
        ++all[name];
        ++source[name];
        pos = close + 1;
    }
}

// The relative path puts the report in the current working directory, and the success result is
// dropped.
void CMessageSystem::WriteTagCheck() { WriteTagCheck(std::filesystem::path("tagCheck.txt")); }

bool CMessageSystem::WriteTagCheck(const std::filesystem::path& file)
{
    TagCounts all;
    TagCounts scenario;
    TagCounts generic;
    TagCounts reasons;
    TagCounts tactics;
    CountCells(m_genericTable, {"MessageStub", "MessageText", "Broadcast", "Headline"}, all, generic);
    CountCells(m_scenarioTable, {"MessageStub", "MessageText", "Broadcast", "Headline"}, all, scenario);
    // Without game data these two tallies stay empty, but their headings are still written.
    if (my_GameData) {
        CountCells(my_GameData->ReasonTable, {"Text"}, all, reasons);
        for (const Tactic* t : my_GameData->TacticPrototypes) {
            if (!t)
                continue;
            for (const std::string* text : {&t->Failure_Stub, &t->Failure_Text, &t->Success_Stub, &t->Success_Text,
                                            &t->DayOne_Stub, &t->DayOne_Text})
                CountTags(*text, all, tactics);
        }
    }

    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return false;

    std::string out;
    Section(out, "Full listing of tags: <tag> (<frequency>)", 41);
    CountLines(out, all);
    out += "\n\nBreakdown by file:\n";
    Section(out, "Scenario CSV: <tag> (<frequency>)", 33);
    CountLines(out, scenario);
    out += '\n';
    Section(out, "Generic Messages CSV: <tag> (<frequency>)", 49);
    CountLines(out, generic);
    out += '\n';
    Section(out, "Reason CSV: <tag> (<frequency>)", 39);
    CountLines(out, reasons);
    out += '\n';
    Section(out, "Tactics CSV: <tag> (<frequency>)", 40);
    CountLines(out, tactics);
    out += '\n';
    Section(out, "Tags not in Message System table", 32);
    // An id of 0 from GetTagId means the name is unknown. Since the keys of the overall tally are
    // unique, each unknown name is listed once however often it occurs.
    for (const auto& entry : all) {
        if (GetTagId(entry.first) == 0)
            out += entry.first + "\n";
    }
    out += '\n';
    Section(out, "Unused Tags", 11);
    for (const auto& entry : m_tagIds) {
        if (all.count(entry.first) == 0)
            out += entry.first + "\n";
    }

    // Buffered data may only reach the disk on closing, so a failed close also counts as a failed
    // write. The separate statements make sure the file is closed even after a short write.
    const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed;
}
