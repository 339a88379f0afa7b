// The list's rows and texts, its record, its row look and its rebuild.
#include "gbuiSimpleListOfStrings.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "NiNode.h"
#include "ZQArchive.h"

#include "gbuiBatch.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"

// -23 first version of the list's record.
ZQ_IMPLEMENT_SERIAL(gbuiSimpleListOfStrings, gbuiPanel, gbuiSimpleListOfStrings::kVersion)

namespace {
// Each text is at least its four-byte length, each flag four bytes.
constexpr int64_t kListItemMinBytes = 4;

// A counted sequence of the record: "count", then the items.
template <class T, class Fn>
void gbuiSerializeListSequence(ZQArchive& ar, std::vector<T>& items, Fn&& one)
{
    // Storing writes the size and then each item; loading replaces the contents of the vector. If
    // the count itself cannot be read, the vector is left as it was.
    int32_t count = ar.IsStoring() ? int32_t(items.size()) : 0;
    if (!SerializeInt(ar, &count, "count"))
        return;
    if (ar.IsStoring()) {
        for (T& item : items)
            one(item);
        return;
    }
    items.clear();
    if (count < 0) {
        ar.SetError("negative count of list items");
        return;
    }
    if (!ar.CheckCount(count, kListItemMinBytes))
        return;
    // Loading stops at the first archive error, and an item that failed to read is not added, so
    // the vector can end up shorter than the count.
    for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
        T item{};
        if (one(item))
            items.push_back(std::move(item));
    }
}
}  // namespace

bool gbuiSimpleListOfStrings::Serialize(ZQArchive& ar)
{
    // The order of these calls is the layout of the record, so moving, adding or dropping one
    // changes what older data loads as.
    ZQ_SERIALIZE_BEGIN(ar, gbuiPanel);
    gbuiSerializeListSequence(ar, m_strings, [&](std::string& s) { return SerializeString(ar, &s, "item"); });
    gbuiSerializeListSequence(ar, m_selectionFlags, [&](int32_t& f) { return SerializeInt(ar, &f, "item2"); });
    SerializeUInt(ar, &m_listFlags, "m_listFlags");
    SerializePointer(ar, &m_styleOfListItems, "m_styleOfListItems");
    SerializeInt(ar, &m_selectedIndex, "m_selectedIndex");
    SerializeFloat(ar, &m_verticalSpacing, "m_verticalSpacing");
    SerializeFloat(ar, &m_anchorRowIndex, "m_anchorRowIndex");
    SerializeFloat(ar, &m_caretRowIndex, "m_caretRowIndex");
    SerializeFloat(ar, &m_heightOfListItems, "m_heightOfListItems");
    SerializeFloat(ar, &m_widthOfListItems, "m_widthOfListItems");
    ZQ_SERIALIZE_END(ar);
    if (ar.IsLoading()) {
        // One flag per text, whatever the file counted: no row is ever
        // selected from past the flags, and a missing flag is unselected.
        m_selectionFlags.resize(m_strings.size(), 0);
        // ClampRowIndex measures against m_strings, so this has to follow the reading of the
        // texts. The selected index is kept as read; GetItem and GetString test its range
        // themselves.
        m_anchorRowIndex = ClampRowIndex(m_anchorRowIndex);
        m_caretRowIndex = ClampRowIndex(m_caretRowIndex);
    }
    return true;
}

// The rows are deleted here, before the base destructor runs.
gbuiSimpleListOfStrings::~gbuiSimpleListOfStrings()
{
    m_strings.clear();
    m_selectionFlags.clear();
    DestroyRows();
}

// --- Rows

void gbuiSimpleListOfStrings::MakeRow(int32_t index)
{
    // Row y is the index times the pitch: with height 20 and spacing 4, row 3 sits at 72. The text
    // is read from m_strings, so it must be stored before its row is made.
    auto* row = new gbuiStatic(0, m_styleOfListItems, 0.0f, (m_verticalSpacing + m_heightOfListItems) * float(index),
                               m_widthOfListItems, m_heightOfListItems, m_strings[size_t(index)].c_str());
    row->SetParent(this);
    // Rows are appended, so they have to be made in index order for row i to show text i.
    m_rowControls.push_back(row);
}

void gbuiSimpleListOfStrings::DestroyRows()
{
    gbuiDeleteControls(m_rowControls);
}

void gbuiSimpleListOfStrings::PlaceRows()
{
    for (size_t i = 0; i < m_rowControls.size(); ++i) {
        gbuiStatic* row = m_rowControls[i];
        const float y = (m_verticalSpacing + m_heightOfListItems) * float(i);
        // A row already at its place is not moved. With a pitch of 24, removing row 1 moves the
        // old row 2 from 48 to 24 and leaves row 0 alone.
        if (row->m_y != y)
            row->SetPosition(0.0f, y, false);
    }
}

void gbuiSimpleListOfStrings::AddString(const char* text)
{
    // A null text becomes an empty row. Text, row and flag are each added once, which keeps the
    // three vectors in step.
    m_strings.emplace_back(text ? text : "");
    MakeRow(int32_t(m_strings.size()) - 1);
    m_selectionFlags.push_back(0);
}

void gbuiSimpleListOfStrings::ReserveStrings(size_t count)
{
    m_strings.reserve(m_strings.size() + count);
    m_selectionFlags.reserve(m_selectionFlags.size() + count);
    m_rowControls.reserve(m_rowControls.size() + count);
    // Each row's node goes to the top of the child node.
    if (m_spChildNode && count < UINT32_MAX - m_spChildNode->GetArrayCount())
        m_spChildNode->ReserveChildren(m_spChildNode->GetArrayCount() + uint32_t(count));
}

void gbuiSimpleListOfStrings::RemoveString(int32_t index)
{
    // GetStringCount counts row controls, not texts, so after loading and before Rebuild the range
    // can be narrower than m_strings.
    if (index < 0 || index >= GetStringCount())
        return;
    // The control is deleted before its pointer is erased, as the vector holds plain pointers and
    // would not free it.
    delete m_rowControls[size_t(index)];
    m_rowControls.erase(m_rowControls.begin() + index);
    // The index was tested against the rows alone, so texts and flags each get their own test.
    if (size_t(index) < m_strings.size())
        m_strings.erase(m_strings.begin() + index);
    if (size_t(index) < m_selectionFlags.size())
        m_selectionFlags.erase(m_selectionFlags.begin() + index);
    // Closes the gap by moving up the rows that followed.
    PlaceRows();
}

void gbuiSimpleListOfStrings::RemoveAllStrings()
{
    DestroyRows();
    m_strings.clear();
    m_selectionFlags.clear();
    // With no rows left, the selected index, anchor and caret go back to -1, their value for none.
    m_selectedIndex = -1;
    m_anchorRowIndex = -1.0f;
    m_caretRowIndex = -1.0f;
}

gbuiStatic* gbuiSimpleListOfStrings::GetItem(int32_t index) const
{
    if (index < 0 || index >= GetStringCount())
        return nullptr;
    return m_rowControls[size_t(index)];
}

int32_t gbuiSimpleListOfStrings::FindString(const char* text) const
{
    // Null is searched for as an empty text: in a list of "a" and "" it finds row 1. The length is
    // compared first, and a length of 0 skips memcmp, which must not be given a null pointer.
    const size_t length = text ? std::strlen(text) : 0;
    for (size_t i = 0; i < m_strings.size(); ++i) {
        if (m_strings[i].size() == length && (length == 0 || std::memcmp(m_strings[i].data(), text, length) == 0))
            return int32_t(i);
    }
    return -1;
}

int32_t gbuiSimpleListOfStrings::SelectString(const char* text)
{
    const int32_t row = FindString(text);
    // Not exclusive, so in a multiple-selection list the rows already selected stay selected.
    if (row >= 0)
        SetSelectedIndex(row, true, false);
    return row;
}

const std::string& gbuiSimpleListOfStrings::GetString(int32_t index) const
{
    // A static object, so the reference returned for a bad index stays valid after the call.
    static const std::string empty;
    if (index < 0 || size_t(index) >= m_strings.size())
        return empty;
    return m_strings[size_t(index)];
}

bool gbuiSimpleListOfStrings::IsRowSelected(int32_t index) const
{
    return index >= 0 && size_t(index) < m_selectionFlags.size() && m_selectionFlags[size_t(index)] != 0;
}

int32_t gbuiSimpleListOfStrings::GetIndexAt(float, float y)
{
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    GetScreenPosition(sx, sy, sz);
    // The distance from the list's top edge. For a scaled control it is divided by the screen
    // height, to be in the same unit as the row height and spacing.
    float d = y - sy;
    if (m_flags & GBUI_CTRL_SCALED)
        d /= gbuiScreenMetrics::Get()->height;
    // Truncated toward zero; a zero row pitch or a far point is no row.
    const float row = std::trunc(d / (m_heightOfListItems + m_verticalSpacing));
    // Written as a negated range so that NaN, which 0 / 0 gives, also fails. The test has to
    // precede the conversion, which is undefined for values an int32_t cannot hold. With a pitch
    // of 24, a distance of 50 gives row 2, and the spacing below a row counts as part of that row.
    if (!(row >= 0.0f && row < float(GetStringCount())))
        return -1;
    return int32_t(row);
}

gbuiStatic* gbuiSimpleListOfStrings::GetItemAt(float x, float y) { return GetItem(GetIndexAt(x, y)); }

// --- Row look

void gbuiSimpleListOfStrings::SetStyleOfListItems(BasicControlStyle* style)
{
    // Stored for rows made later by MakeRow, then applied to those that exist.
    m_styleOfListItems = style;
    for (gbuiStatic* row : m_rowControls)
        row->SetStyle(style);
}

void gbuiSimpleListOfStrings::SetVerticalSpacing(float value)
{
    m_verticalSpacing = value;
    PlaceRows();
}

void gbuiSimpleListOfStrings::SetHeightOfListItems(float value)
{
    m_heightOfListItems = value;
    for (gbuiStatic* row : m_rowControls)
        row->SetHeight(value);
    // The height is part of the row pitch, so the rows have to be placed again; a change of width
    // needs no such step.
    PlaceRows();
}

void gbuiSimpleListOfStrings::SetWidthOfListItems(float value)
{
    m_widthOfListItems = value;
    for (gbuiStatic* row : m_rowControls)
        row->SetWidth(value);
}

// --- Overrides

void gbuiSimpleListOfStrings::SetId(int32_t id)
{
    gbuiPanel::SetId(id);
    for (gbuiStatic* row : m_rowControls)
        row->SetId(id);
}

void gbuiSimpleListOfStrings::SetScaled(bool scaled)
{
    gbuiPanel::SetScaled(scaled);
    for (gbuiStatic* row : m_rowControls)
        row->SetScaled(scaled);
}

// Makes the rows anew from the texts and replays the saved flags through SetSelectedIndex, which
// raises an event per row. In a single-select list, flags 1, 0, 1 leave row 0 selected: marking it
// clears the third flag before the loop reads it. In a multiple list both stay, and the selected
// index ends at 2.
void gbuiSimpleListOfStrings::Rebuild(gbuiGUIPartition* partition)
{
    // The base empties the child list; the rows are made anew below.
    DestroyRows();
    gbuiPanel::Rebuild(partition);
    // Marking writes a row and its flag together, so there must be a flag for each text before the
    // last loop runs.
    m_selectionFlags.resize(m_strings.size(), 0);
    for (size_t i = 0; i < m_strings.size(); ++i)
        MakeRow(int32_t(i));
    // Read live: marking a row of a single-select list clears the others.
    for (size_t j = 0; j < m_selectionFlags.size(); ++j)
        SetSelectedIndex(int32_t(j), m_selectionFlags[j] != 0, false);
}
