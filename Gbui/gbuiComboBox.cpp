// The combo box: its parts made in code, the operations screens call, the
// list opened and closed, the rebuild that links the parts, and its record.
#include "gbuiComboBox.h"

#include <initializer_list>
#include <string_view>

#include "ZQArchive.h"

#include "gbuiOwnedRecord.h"

// -23 first version of the combo box's record.
ZQ_IMPLEMENT_SERIAL(gbuiComboBox, gbuiStatic, gbuiComboBox::kVersion)

namespace {
// A rectangle made relative to the list's own corner.
ScreenRect gbuiComboRelative(const ScreenRect& r, const ScreenRect& list)
{
    // A zero rectangle stays zero; subtracting the list's corner would turn it into a rectangle
    // with a real position.
    if (r.IsZero())
        return r;
    // The constructor takes left, right, top, bottom. With the list's left at 100, a scroller from
    // 180 to 196 becomes 80 to 96.
    return ScreenRect(r.left - list.left, r.right - list.left, r.top - list.top, r.bottom - list.top);
}
}  // namespace

gbuiComboBox::gbuiComboBox(int32_t id, BasicControlStyle* comboStyle, SimpleEditBoxStyle* fieldStyle,
                           BasicControlStyle* buttonStyle, BasicControlStyle* listStyle, BasicControlStyle* itemStyle,
                           BasicControlStyle* upStyle, BasicControlStyle* downStyle, BasicControlStyle* scrollerStyle,
                           BasicControlStyle* thumbStyle, const ScreenRect& fieldRect, const ScreenRect& buttonRect,
                           const ScreenRect& listRect, const ScreenRect& upRect, const ScreenRect& downRect,
                           const ScreenRect& scrollerRect, float itemHeight, float itemWidth, float verticalSpacing,
                           float x, float y, float w, float h, const char* text, const char* toolTipText)
    : gbuiStatic(id, comboStyle, x, y, w, h, text)
{
    // A spacer of no size stands between the combo box and its list, so that OpenList can bring
    // the list forward by changing the spacer's depth alone.
    m_spacer = new gbuiStatic(id, nullptr, 0.0f, 0.0f, 0.0f, 0.0f, nullptr);
    m_spacer->SetParent(this);
    m_editBox = new gbuiComboboxEdit(id, fieldStyle, fieldRect.left, fieldRect.top, fieldRect.right - fieldRect.left,
                                     fieldRect.bottom - fieldRect.top, text, toolTipText);
    m_editBox->SetParent(this);
    m_openButton = new gbuiComboboxButton(id, buttonStyle, buttonRect.left, buttonRect.top,
                                          buttonRect.right - buttonRect.left, buttonRect.bottom - buttonRect.top,
                                          nullptr, nullptr);
    m_openButton->SetParent(this);
    m_listOfStrings = new gbuiComboboxList(id, listStyle, listRect.left, listRect.top, listRect.right - listRect.left,
                                           listRect.bottom - listRect.top, nullptr, nullptr);
    if (m_flags & GBUI_CTRL_SCALED)
        m_listOfStrings->SetScaled(true);
    m_listOfStrings->SetParent(m_spacer);
    m_listOfStrings->SetItemStyle(itemStyle);
    m_listOfStrings->SetVerticalSpacing(verticalSpacing);
    m_listOfStrings->SetItemHeight(itemHeight);
    m_listOfStrings->SetItemWidth(itemWidth);
    // The scroller and button rectangles arrive in the same coordinates as the list's own
    // rectangle, but the list places them from its corner.
    m_listOfStrings->SetVerticalScroller(gbuiComboRelative(scrollerRect, listRect), scrollerStyle, thumbStyle);
    m_listOfStrings->SetUpButton(gbuiComboRelative(upRect, listRect), upStyle);
    m_listOfStrings->SetDownButton(gbuiComboRelative(downRect, listRect), downStyle);
}

gbuiComboBox::~gbuiComboBox() { DeleteParts(); }

// The list goes before the spacer, its parent. The pointers are cleared because the other methods
// test them, and a second call then deletes nothing.
void gbuiComboBox::DeleteParts()
{
    delete m_editBox;
    m_editBox = nullptr;
    delete m_openButton;
    m_openButton = nullptr;
    delete m_listOfStrings;
    m_listOfStrings = nullptr;
    delete m_spacer;
    m_spacer = nullptr;
}

// --- Forwarding

void gbuiComboBox::SetId(int32_t id)
{
    gbuiStatic::SetId(id);
    for (gbuiBasicControl* part : std::initializer_list<gbuiBasicControl*>{m_listOfStrings, m_editBox, m_openButton,
                                                                           m_spacer}) {
        if (part)
            part->SetId(id);
    }
}

void gbuiComboBox::SetScaled(bool scaled)
{
    gbuiStatic::SetScaled(scaled);
    for (gbuiBasicControl* part : std::initializer_list<gbuiBasicControl*>{m_listOfStrings, m_editBox, m_openButton,
                                                                           m_spacer}) {
        if (part)
            part->SetScaled(scaled);
    }
}

void gbuiComboBox::EnableEvent(int32_t code)
{
    // These three codes are enabled on the inner list only; the combo box's own base never sees
    // them.
    if (code == GBUI_EV_DEFAULT_ACTION || code == GBUI_EV_SELECTION_CHANGED || code == GBUI_EV_KEYDOWN) {
        if (m_listOfStrings)
            m_listOfStrings->GetInternalList()->EnableEvent(code);
        return;
    }
    gbuiStatic::EnableEvent(code);
}

void gbuiComboBox::SetEventSink(gbuiEventQueue* sink)
{
    // The inner list needs the sink as well, since EnableEvent sends some codes there.
    if (m_listOfStrings)
        m_listOfStrings->GetInternalList()->SetEventSink(sink);
    gbuiStatic::SetEventSink(sink);
}

void gbuiComboBox::Rebuild(gbuiGUIPartition* partition)
{
    gbuiStatic::Rebuild(partition);
    for (gbuiBasicControl* part : std::initializer_list<gbuiBasicControl*>{m_editBox, m_openButton, m_listOfStrings,
                                                                           m_spacer}) {
        if (part)
            part->Rebuild(partition);
    }
    // The list is left out of this loop because its parent is the spacer, not the combo box; it is
    // linked separately below.
    for (gbuiBasicControl* part : std::initializer_list<gbuiBasicControl*>{m_spacer, m_editBox, m_openButton}) {
        if (part)
            part->SetParent(this);
    }
    if (m_listOfStrings && m_spacer)
        m_listOfStrings->SetParent(m_spacer);
}

void gbuiComboBox::OnAfterLoad(gbuiGUIPartition* partition)
{
    if (m_listOfStrings)
        m_listOfStrings->OnAfterLoad(partition);
    // The record is stored with the list open, so a load has to end by closing it.
    CloseList();
}

// --- Operations

int32_t gbuiComboBox::GetStringCount() const { return m_listOfStrings ? m_listOfStrings->GetStringCount() : 0; }

int32_t gbuiComboBox::GetSelectedIndex() const { return m_listOfStrings ? m_listOfStrings->GetSelectedIndex() : -1; }

const std::string& gbuiComboBox::GetSelectedString() const
{
    // Static because the method returns a reference, which must outlive the call when there is no
    // list.
    static const std::string empty;
    return m_listOfStrings ? m_listOfStrings->GetSelectedString() : empty;
}

void gbuiComboBox::AddString(const char* text)
{
    if (m_listOfStrings)
        m_listOfStrings->AddString(text);
}

void gbuiComboBox::SetSelectedIndex(int32_t row)
{
    // The flag is up only during the call, so code that runs from within it can tell this
    // selection from one made through ChooseIndex directly.
    m_quietSelection = true;
    ChooseIndex(row);
    m_quietSelection = false;
}

void gbuiComboBox::ChooseIndex(int32_t row)
{
    if (!m_listOfStrings)
        return;
    m_listOfStrings->SetSelectedIndex(row, true, false);
    // The text is read back from the list after the selection, so the field shows the string the
    // list reports as selected.
    if (m_editBox)
        m_editBox->SetText(m_listOfStrings->GetSelectedString().c_str());
}

void gbuiComboBox::SetText(const char* text)
{
    if (m_listOfStrings) {
        m_quietSelection = true;
        m_listOfStrings->SelectString(text);
        m_quietSelection = false;
    }
    // The field takes the text whether or not the list has a row that matches it.
    if (m_editBox)
        m_editBox->SetText(text);
}

void gbuiComboBox::ClearSelection()
{
    if (m_editBox)
        m_editBox->SetText("");
}

void gbuiComboBox::RemoveAllStrings()
{
    if (m_listOfStrings)
        m_listOfStrings->RemoveAllStrings();
    if (m_editBox)
        m_editBox->SetText("");
}

void gbuiComboBox::ScrollToIndex(int32_t row)
{
    if (!m_listOfStrings)
        return;
    // One row's pitch is its height plus the gap: with height 20 and spacing 4, row 5 scrolls to 5
    // * 24 = 120.
    const float pitch = m_listOfStrings->GetItemHeight() + m_listOfStrings->GetVerticalSpacing();
    m_listOfStrings->SetScrollPosition(0.0f, float(row) * pitch, true, true);
}

// A combo box without a list counts as closed.
bool gbuiComboBox::IsListOpen() const { return m_listOfStrings && !(m_listOfStrings->m_state & GBUI_STATE_HIDDEN); }

void gbuiComboBox::OpenList()
{
    // The open list lies over the combo box's later siblings (the lists and
    // columns below it): its spacer stands in front of them while open, and
    // goes back to the depth its layout gave it when the list closes.
    if (m_spacer && !m_spacerRaised) {
        // The resting depth is saved only while the spacer is not raised. Were the offset 2 and
        // the resting depth 10, a second OpenList without this guard would save 8 as the resting
        // depth, and closing would leave the spacer there.
        m_spacerRestZ = m_spacer->m_z;
        m_spacerRaised = true;
        m_spacer->SetDepth(m_spacerRestZ - kOpenListDepth);
    }
    if (m_listOfStrings) {
        m_listOfStrings->Show(false);
        m_listOfStrings->SetPosition(m_listOfStrings->m_x, m_listOfStrings->m_y, true);
    }
    // The button's selected bit shows that the list is open; testing it first avoids setting the
    // same state again when the list is already open.
    if (m_openButton && !(m_openButton->m_state & GBUI_STATE_SELECTED))
        m_openButton->SetState(m_openButton->m_state | GBUI_STATE_SELECTED, false);
}

// Does nothing to the depth unless OpenList raised it, so CloseList can call it after Serialize
// has already lowered the spacer, or when the list was never opened.
void gbuiComboBox::LowerSpacer()
{
    if (m_spacer && m_spacerRaised)
        m_spacer->SetDepth(m_spacerRestZ);
    m_spacerRaised = false;
}

void gbuiComboBox::CloseList()
{
    LowerSpacer();
    if (m_listOfStrings) {
        m_listOfStrings->Hide(false);
        m_listOfStrings->SetPosition(m_listOfStrings->m_x, m_listOfStrings->m_y, true);
    }
    if (m_openButton && (m_openButton->m_state & GBUI_STATE_SELECTED))
        m_openButton->SetState(m_openButton->m_state & ~GBUI_STATE_SELECTED, false);
}

// --- Record

bool gbuiComboBox::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiStatic);
    // Saved open, as a layout editor shows it.
    if (ar.IsStoring()) {
        // Must run before the parts are written, since it changes the shown state of the list and
        // the selected bit of the button that go with them.
        OpenList();
        // The record keeps the spacer at its resting depth.
        LowerSpacer();
    }
    // Each part read takes its place at once, so that a read failing later
    // frees it with the combo box.
    auto part = [&ar](auto*& member, std::string_view name) {
        // The read works on a copy of the pointer. The member changes only after a successful load
        // that gave a different object, and the part it held before is then deleted; when storing,
        // it stays as it is.
        auto* read = member;
        if (gbuiSerializeOwned(ar, &read, name, false) && ar.IsLoading() && read != member) {
            delete member;
            member = read;
        }
    };
    // The same four calls write and read the parts, so their order is part of the record's layout.
    // The parent links between the parts are set again in Rebuild.
    part(m_editBox, "m_editBox");
    part(m_openButton, "m_openButton");
    part(m_listOfStrings, "m_listOfStrings");
    part(m_spacer, "m_spacer");
    ZQ_SERIALIZE_END(ar);
    return true;
}
