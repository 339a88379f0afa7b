/*
 * Keeps the worklist's entries in order beside a multiset of their texts, so that looking for a
 * text needs no walk over the entries. The two must always agree: whatever adds, drops or rewrites
 * an entry does the same to its text, and the erasures rely on finding it there. It is a multiset
 * because Add accepts a text already listed. Changes end in Changed, which calls the watcher if
 * one is set; RenameActor and RemoveIf call it once for the whole batch.
 */
#include "Worklist.h"

#include <algorithm>

#include "game/city/CCityTileBldg.h"
#include "game/city/CCityTileGrid.h"
#include "game/city/CCityTileNeighborhood.h"

namespace editor {

CityMapNames CityMapNamesOf(const CCityTileGrid* grid)
{
    CityMapNames out;
    if (!grid)
        return out;
    for (const auto& n : grid->GetNeighborhoods())
        if (n && !n->m_Label.empty())
            out.neighbourhoods.push_back(n->m_Label);
    for (const auto& b : grid->GetBuildings())
        if (b && !b->m_sLabel.empty())
            out.features.push_back(b->m_sLabel);
    return out;
}

void Worklist::Clear()
{
    m_entries.clear();
    m_texts.clear();
    Changed();
}

void Worklist::Reserve(size_t count)
{
    m_entries.reserve(count);
    m_texts.reserve(count);
}

void Worklist::Add(WorklistEntry entry)
{
    // The text is copied before the entry is moved from; afterwards it could no longer be relied
    // on.
    m_texts.insert(entry.text);
    m_entries.push_back(std::move(entry));
    Changed();
}

void Worklist::MoveKindsToEnd(int32_t first, int32_t last)
{
    // The kinds outside the range go first and both parts keep their order: with 6 to 8 moved,
    // kinds 3, 7, 1, 6 become 3, 1, 7, 6. The texts stay the same, so the multiset needs no
    // change.
    const auto moved = std::stable_partition(m_entries.begin(), m_entries.end(), [&](const WorklistEntry& e) {
        return e.kind < first || e.kind > last;
    });
    if (moved != m_entries.end())
        Changed();
}

bool Worklist::AddIfAbsent(WorklistEntry entry)
{
    if (Contains(entry.text))
        return false;
    Add(std::move(entry));
    return true;
}

bool Worklist::RemoveEntryText(const std::string& text)
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const WorklistEntry& e) { return e.text == text; });
    if (it == m_entries.end())
        return false;
    // Erasing by iterator drops one copy; erasing by value would drop the duplicates' texts too.
    // It must precede the entry's own erasure, which invalidates `it`.
    m_texts.erase(m_texts.find(it->text));
    m_entries.erase(it);
    Changed();
    return true;
}

size_t Worklist::RenameActor(int32_t kind, const std::string& from, const std::string& to)
{
    size_t renamed = 0;
    if (from == to)
        return 0;
    for (WorklistEntry& e : m_entries) {
        if (e.kind != kind || e.place != from)
            continue;
        // The old text has to leave the multiset while the entry still holds it, before the new
        // one is built.
        m_texts.erase(m_texts.find(e.text));
        e.place = to;
        e.text = CustomPolicyText(kind, e.policy, to);
        m_texts.insert(e.text);
        ++renamed;
    }
    if (renamed)
        Changed();
    return renamed;
}

size_t Worklist::RemoveIf(const std::function<bool(const WorklistEntry&)>& doomed)
{
    size_t removed = 0;
    for (size_t i = 0; i < m_entries.size();) {
        // After an erasure the next entry has slid into place i, so the index advances only past
        // kept entries. `doomed` must not change the list itself.
        if (doomed(m_entries[i])) {
            m_texts.erase(m_texts.find(m_entries[i].text));
            m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
            ++removed;
        } else {
            ++i;
        }
    }
    if (removed)
        Changed();
    return removed;
}

void Worklist::Changed()
{
    if (onChanged)
        onChanged();
}

bool WorklistContains(const Worklist& list, const std::string& text) { return list.Contains(text); }

}  // namespace editor

namespace editor {

void AddTableLineWarnings(Worklist& list, const std::vector<std::string>& texts)
{
    for (const std::string& text : texts)
        list.Add({kTableLineKind, text, "", "", ""});
}

}  // namespace editor
