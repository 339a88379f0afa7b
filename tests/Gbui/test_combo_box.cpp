// The combo box: the button opening the list at the selected row, a row
// picked into the field, keys in the open list, the read-only field, Tab
// away, the operations screens call, and the layout record.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ScrollTestSupport.h"
#include "gbuiComboBox.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeys.h"
#include "gbuiScrollbar.h"

namespace {

using gbuitest::QueueCodes;

// Builds a ten-row combo box and works its parts directly, sending clicks and keys to the button,
// the field or the inner list and reading the result back from the combo box. A pick travels from
// the inner list to the field, closes the list and reaches the event sink under the combo box's
// own id. Tests that start from Shown get a closed list, while those that call Combo get it open.
// Clicks on the same part are set a second apart, so that none counts as a double click. The
// layout tests hand the combo box to a gbuiGUIPartition, which then owns it, and read it back from
// disk.
class ComboBoxes : public gbuitest::ScrollTest {
protected:
    ComboBoxes() { m_thumb.AddRectangle(); }

    // At (10, 10): a field 80 x 20, a button 20 x 20, and a list of ten rows
    // of 20 below them, 100 x 100 with its bar and buttons on the right.
    gbuiComboBox* Combo(BasicControlStyle* style)
    {
        // The rectangles are given as left, right, top, bottom, relative to the combo box at (10,
        // 10). The list's 0, 100, 20, 120 therefore covers x 10 to 110 and y 30 to 130 on screen.
        // The caller owns the result until it passes it on.
        auto* combo = new gbuiComboBox(8, nullptr, nullptr, style, style, style, style, style, style, style,
                                       ScreenRect(0, 80, 0, 20), ScreenRect(80, 100, 0, 20),
                                       ScreenRect(0, 100, 20, 120), ScreenRect(80, 100, 20, 40),
                                       ScreenRect(80, 100, 100, 120), ScreenRect(80, 100, 40, 100), 20, 80, 0, 10,
                                       10, 100, 20, "", nullptr);
        // The texts "row 0" to "row 9" carry their index, so a test can tell from the field which
        // row was taken.
        for (int i = 0; i < 10; ++i)
            combo->AddString(("row " + std::to_string(i)).c_str());
        return combo;
    }
    std::unique_ptr<gbuiComboBox> Shown()
    {
        std::unique_ptr<gbuiComboBox> combo(Combo(&m_frame.style));
        combo->Show(true);
        // A newly built combo box has its list open, so it must be closed to give the tests a
        // known start.
        combo->CloseList();
        return combo;
    }

    gbuitest::OwnedStyle m_thumb;
};

TEST_F(ComboBoxes, TheButtonOpensTheListAtTheSelectedRowAndClosesIt)
{
    auto combo = Shown();
    gbuiComboboxButton* button = combo->GetOpenButton();
    gbuiComboboxList* list = combo->GetList();
    ASSERT_EQ(list->GetParent(), combo->GetSpacer());
    // The bar was laid out at y 40 in the combo box and the list at y 20, so inside the list it
    // stands at 40 - 20 = 20.
    EXPECT_EQ(list->GetVerticalScrollbar()->m_y, 20.0f);
    EXPECT_FALSE(combo->IsListOpen());
    gbuitest::EnableEvents(*button, {GBUI_EV_LCLICK, GBUI_EV_DEFAULT_ACTION});
    const std::vector<int> click = {GBUI_EV_LCLICK, GBUI_EV_DEFAULT_ACTION};
    // -1 leaves the selection unset, and the list opens at its top. Taking 7 before 2 makes the
    // last round scroll back up from 60.
    for (int selected : {-1, 7, 2}) {
        if (selected >= 0)
            combo->SetSelectedIndex(selected);
        Queue().Clear();
        Advance(1.0);
        button->OnLButtonClick(90, 15, 1);
        EXPECT_TRUE(combo->IsListOpen());
        EXPECT_NE(button->m_state & GBUI_STATE_SELECTED, 0u);
        // Five whole rows: the selected row is the fifth.
        const float top = selected == 7 ? 60.0f : 0.0f;
        // Row 7 spans 140 to 160 in a view 100 high, so the offset is 160 - 100 = 60. Row 2 ends
        // at 60 and is whole at offset 0.
        EXPECT_EQ(list->GetVerticalScrollPosition(), top) << selected;
        Advance(1.0);
        button->OnLButtonClick(90, 15, 1);
        EXPECT_FALSE(combo->IsListOpen());
        EXPECT_EQ(button->m_state & GBUI_STATE_SELECTED, 0u);
        std::vector<int> both = click;
        both.insert(both.end(), click.begin(), click.end());
        // The events were enabled on the button but arrive under id 8, the combo box's. Opening
        // and closing each queue the full pair.
        EXPECT_EQ(QueueCodes(Queue(), 8), both);
    }
    // Space toggles without scrolling.
    EXPECT_EQ(button->OnKeyDown(GBUI_VK_SPACE, 0), 1);
    EXPECT_TRUE(combo->IsListOpen());
    EXPECT_EQ(button->OnKeyDown(GBUI_VK_SPACE, 0), 1);
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(button->OnKeyDown('A', 0), 0);
}

TEST_F(ComboBoxes, ARowPickedFillsTheFieldClosesTheListAndTellsTheSink)
{
    auto combo = Shown();
    gbuiEventQueue sink;
    // Events of the combo box now go to this local queue, which keeps them apart from the
    // library's.
    combo->SetEventSink(&sink);
    combo->EnableEvent(GBUI_EV_SELECTION_CHANGED);
    combo->EnableEvent(GBUI_EV_DEFAULT_ACTION);
    combo->OpenList();
    gbuiInternalScrollableListOfStrings* inner = combo->GetList()->GetInternalList();
    ASSERT_EQ(dynamic_cast<gbuiComboboxInternalList*>(inner)->GetComboBox(), combo.get());
    // The list's top is at screen y 30: row 2 spans 70 .. 90.
    inner->OnLButtonClick(15, 75, 1);
    EXPECT_EQ(combo->GetSelectedIndex(), 2);
    EXPECT_STREQ(combo->GetEditBox()->GetText(), "row 2");
    EXPECT_FALSE(combo->IsListOpen());
    // The change of selection is reported before the action, so a receiver of the action already
    // finds the new row.
    EXPECT_EQ(QueueCodes(sink), (std::vector<int>{GBUI_EV_SELECTION_CHANGED, GBUI_EV_DEFAULT_ACTION}));
    for (int i = 0; i < sink.GetCount(); ++i)
        EXPECT_EQ(sink.GetEvent(i).m_controlId, 8);

    // Down in the open list moves the selection into the field at once.
    combo->OpenList();
    sink.Clear();
    EXPECT_EQ(inner->OnKeyDown(GBUI_VK_DOWN, 0), 1);
    EXPECT_STREQ(combo->GetEditBox()->GetText(), "row 3");
    EXPECT_TRUE(combo->IsListOpen());
    EXPECT_EQ(inner->OnKeyDown(GBUI_VK_END, 0), 1);
    EXPECT_STREQ(combo->GetEditBox()->GetText(), "row 9");
    EXPECT_EQ(inner->OnKeyDown(GBUI_VK_RETURN, 0), 1);
    EXPECT_FALSE(combo->IsListOpen());
    EXPECT_EQ(inner->OnKeyDown('A', 0), 0);
    // Down and End each report a change, and Return adds the action as it closes the list. The
    // unhandled 'A' adds nothing.
    EXPECT_EQ(QueueCodes(sink), (std::vector<int>{GBUI_EV_SELECTION_CHANGED, GBUI_EV_SELECTION_CHANGED,
                                                  GBUI_EV_DEFAULT_ACTION}));

    // The program's own choice tells the sink nothing: a page that resets
    // its drop-down would otherwise take it for the player's and redraw
    // over what the player chose since.
    sink.Clear();
    combo->SetSelectedIndex(4);
    // A text equal to a row's selects that row, which is why the index moves from 4 to 6.
    combo->SetText("row 6");
    EXPECT_EQ(combo->GetSelectedIndex(), 6);
    EXPECT_EQ(sink.GetCount(), 0);
}

TEST_F(ComboBoxes, AReadOnlyFieldOpensTheListWhenClicked)
{
    auto combo = Shown();
    gbuiComboboxEdit* field = combo->GetEditBox();
    field->m_editFlags |= GBUI_EDIT_READ_ONLY;
    gbuiBasicControl::Roles& roles = gbuiBasicControl::GetRoles();
    field->OnLButtonDown(20, 15, 1);
    // The read-only field does not take the left press, so no control holds the pressed role.
    EXPECT_EQ(roles.pressed[gbuiBasicControl::kLeft], nullptr);
    // Typed characters are dropped, and the field stays empty.
    field->OnChar('x', 0);
    EXPECT_STREQ(field->GetText(), "");
    Advance(1.0);
    // Each click on the read-only field switches the list, just as the button does.
    field->OnLButtonClick(20, 15, 1);
    EXPECT_TRUE(combo->IsListOpen());
    Advance(1.0);
    field->OnLButtonClick(20, 15, 1);
    EXPECT_FALSE(combo->IsListOpen());
}

TEST_F(ComboBoxes, TabbingAwayFromTheOpenListClosesIt)
{
    auto combo = Shown();
    gbuiInternalScrollableListOfStrings* inner = combo->GetList()->GetInternalList();
    combo->OpenList();
    inner->Activate();
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, inner);
    // Tab is handled by the inner list: it passes the active role on, and losing that role closes
    // the list.
    EXPECT_EQ(inner->OnKeyDown(GBUI_VK_TAB, 0), 1);
    EXPECT_NE(gbuiBasicControl::GetRoles().active, inner);
    EXPECT_FALSE(combo->IsListOpen());
    // Becoming active opens it.
    combo->OpenList();
    inner->Activate();
    // The list was already open, so this isolates the closing: losing the active role is enough,
    // with no key involved.
    inner->Deactivate();
    EXPECT_FALSE(combo->IsListOpen());
}

TEST_F(ComboBoxes, TextsSelectionsAndEmptying)
{
    auto combo = Shown();
    combo->SetSelectedIndex(4);
    combo->SetText("not a row");
    EXPECT_STREQ(combo->GetEditBox()->GetText(), "not a row");
    // A text that matches no row is shown as it is, and the earlier selection stays.
    EXPECT_EQ(combo->GetSelectedIndex(), 4);
    combo->SetText("row 6");
    EXPECT_EQ(combo->GetSelectedIndex(), 6);
    // There are ten rows, so index 40 is out of range and changes neither the field nor the
    // selection.
    combo->SetSelectedIndex(40);
    EXPECT_STREQ(combo->GetEditBox()->GetText(), "row 6");
    combo->ClearSelection();
    EXPECT_STREQ(combo->GetEditBox()->GetText(), "");
    // Clearing empties the field only; the list still remembers row 6 until its strings are
    // removed.
    EXPECT_EQ(combo->GetSelectedIndex(), 6);
    combo->RemoveAllStrings();
    EXPECT_EQ(combo->GetStringCount(), 0);
    EXPECT_EQ(combo->GetSelectedIndex(), -1);
    EXPECT_EQ(combo->GetSelectedString(), "");

    // Without parts every operation is harmless.
    gbuiComboBox bare;
    // A default-built combo box has no list to hold the string, so the count stays 0 and the
    // selection stays -1.
    bare.AddString("a");
    bare.SetSelectedIndex(0);
    bare.SetText("a");
    bare.OpenList();
    bare.CloseList();
    bare.ScrollToIndex(3);
    EXPECT_EQ(bare.GetStringCount(), 0);
    EXPECT_EQ(bare.GetSelectedIndex(), -1);
    EXPECT_EQ(bare.GetSelectedString(), "");
}

TEST_F(ComboBoxes, ADropDownOutsideAComboBoxIsAPlainList)
{
    gbuiComboboxList list(3, nullptr, 0, 0, 100, 100, nullptr, nullptr);
    list.SetItemHeight(20);
    list.SetItemWidth(80);
    for (int i = 0; i < 4; ++i)
        list.AddString(("row " + std::to_string(i)).c_str());
    list.Show(true);
    auto* inner = dynamic_cast<gbuiComboboxInternalList*>(list.GetInternalList());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetComboBox(), nullptr);
    // Home selects row 0, which gives Down a known start and makes row 1 the expected result.
    EXPECT_EQ(inner->OnKeyDown(GBUI_VK_HOME, 0), 1);
    EXPECT_EQ(inner->OnKeyDown(GBUI_VK_DOWN, 0), 1);
    EXPECT_EQ(list.GetSelectedIndex(), 1);
    // This list starts at y 0 with rows 20 high, so y 65 falls in row 3, which spans 60 to 80.
    inner->OnLButtonClick(10, 65, 1);
    EXPECT_EQ(list.GetSelectedIndex(), 3);
    inner->Activate();
    // Losing the active role normally closes the combo box's list. Here there is none, and the
    // call must simply return.
    inner->Deactivate();
}

TEST_F(ComboBoxes, ALayoutKeepsThePartsAndOpensClosed)
{
    gbuiGUIPartition made;
    auto* style = new BasicControlStyle;
    style->m_id = 40;
    made.AddBasicControlStyle(style);
    gbuiComboBox* combo = Combo(style);
    combo->SetSelectedIndex(3);
    made.AddControl(combo);
    const auto path = m_root / "combo.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));
    EXPECT_TRUE(combo->IsListOpen());  // saved open

    gbuiGUIPartition loaded;
    ASSERT_TRUE(loaded.Load("combo.uil", nullptr, true));
    auto* read = dynamic_cast<gbuiComboBox*>(loaded.GetControlById(8));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetList(), nullptr);
    // The file was written with the list open, so loading has to close it and clear the button's
    // selected state.
    EXPECT_FALSE(read->IsListOpen());
    EXPECT_EQ(read->GetOpenButton()->m_state & GBUI_STATE_SELECTED, 0u);
    EXPECT_EQ(read->GetStringCount(), 10);
    EXPECT_EQ(read->GetSelectedString(), "row 3");
    EXPECT_STREQ(read->GetEditBox()->GetText(), "row 3");
    EXPECT_EQ(read->GetEditBox()->GetParent(), read);
    EXPECT_EQ(read->GetOpenButton()->GetParent(), read);
    EXPECT_EQ(read->GetList()->GetParent(), read->GetSpacer());
    auto* inner = dynamic_cast<gbuiComboboxInternalList*>(read->GetList()->GetInternalList());
    ASSERT_NE(inner, nullptr);
    // The inner list's link back to its combo box has to be set up again on loading, or a picked
    // row could not reach the field.
    EXPECT_EQ(inner->GetComboBox(), read);
    EXPECT_NE(read->GetList()->GetVerticalScrollbar(), nullptr);

    const auto again = m_root / "again.uil";
    ASSERT_TRUE(loaded.Save(again.string().c_str()));
    gbuiGUIPartition reloaded;
    ASSERT_TRUE(reloaded.Load("again.uil", nullptr, true));
    const auto third = m_root / "third.uil";
    ASSERT_TRUE(reloaded.Save(third.string().c_str()));
    // The second and third files are compared, not the first, which was saved with its list open.
    // Both of these come from loaded layouts, so another round trip must not alter a byte.
    EXPECT_EQ(ReadFileBytes(third), ReadFileBytes(again));
}

// A part's text couple belongs to the part: a layout frees it once,
// whether the read succeeds or fails part way.
TEST_F(ComboBoxes, APartsTextCoupleIsFreedOnce)
{
    gbuiGUIPartition made;
    gbuiComboBox* combo = Combo(nullptr);
    // The cast gives the null a type, so that the compiler can choose the overload taking a table.
    combo->GetEditBox()->SetTextCouple(static_cast<const gbuiLocTable*>(nullptr), "KEY");
    made.AddControl(combo);
    const auto path = m_root / "couple.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));
    {
        // The inner block destroys the loaded layout here, and freeing its parts is itself what is
        // being exercised.
        gbuiGUIPartition loaded;
        ASSERT_TRUE(loaded.Load("couple.uil", nullptr, true));
        auto* read = dynamic_cast<gbuiComboBox*>(loaded.GetControlById(8));
        ASSERT_NE(read, nullptr);
        EXPECT_NE(read->GetEditBox()->GetTextCouple(), nullptr);
    }
    const auto bytes = ReadFileBytes(path);
    // Cuts the file at 100, 311, 522 and so on, always short of its full length, so that reading
    // stops inside different parts.
    for (size_t cut = 100; cut < bytes.size(); cut += 211) {
        WriteFileBytes(m_root / "cut.uil", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(cut)));
        gbuiGUIPartition loaded;
        loaded.Load("cut.uil", nullptr, true);
        // The result of Load is not looked at. What counts is that no half-read combo box stays in
        // the layout, which is then destroyed at the end of each round.
        EXPECT_EQ(loaded.GetControlById(8), nullptr) << cut;
    }
}

}  // namespace

// The open list stands in front of the controls beside the combo box; closed,
// its spacer goes back to the depth its layout gave it.
TEST_F(ComboBoxes, TheOpenListStandsInFrontOfItsSiblings)
{
    auto combo = Shown();
    const float rest = combo->GetSpacer()->m_z;
    combo->OpenList();
    // A smaller z is nearer the front, so opening must lower the spacer by at least
    // kOpenListDepth.
    EXPECT_LE(combo->GetSpacer()->m_z, rest - gbuiComboBox::kOpenListDepth);
    float x = 0.0f, y = 0.0f, listDepth = 0.0f, comboDepth = 0.0f;
    // Both calls overwrite x and y, which are not used; only the depths matter.
    combo->GetList()->GetScreenPosition(x, y, listDepth);
    combo->GetScreenPosition(x, y, comboDepth);
    EXPECT_LT(listDepth, comboDepth - 1.0f);
    combo->CloseList();
    EXPECT_EQ(combo->GetSpacer()->m_z, rest);
    // Opened twice, it still goes back to its own depth.
    combo->OpenList();
    // If the second opening took the already lowered depth for the resting one, closing would
    // leave the spacer in front.
    combo->OpenList();
    combo->CloseList();
    EXPECT_EQ(combo->GetSpacer()->m_z, rest);
}
