// The scrolling tree and text area: the content follows the tree's height
// with one item per step, the items' events stay on the items, keys keep
// the selected item in view, typing below the view scrolls by the caret
// line's overflow, and both records replace the internal control the
// default constructor made.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ScrollTestSupport.h"
#include "gbuiGUIPartition.h"
#include "gbuiKeys.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiString2D.h"
#include "gbuiLib.h"

namespace {

// Enabling one of these on the tree wrapper passes it to the items, and the wrapper itself goes on
// reporting it as not enabled.
const int kItemEvents[] = {GBUI_EV_DEFAULT_ACTION, GBUI_EV_LCLICK, GBUI_EV_LDOUBLE, GBUI_EV_SELECTION_CHANGED};

// Builds the scrolling controls by hand instead of from a layout. The styles are handed over by
// address and belong to the fixture, so they outlive the wrappers, which are locals of the test
// bodies.
class ScrollingWrappers : public gbuitest::ScrollTest {
protected:
    ScrollingWrappers() { m_thumb.AddRectangle(); }

    // 100 x 200 with a bar on the right; items 30 high, 5 apart.
    std::unique_ptr<gbuiScrollableTreeControl> Tree()
    {
        auto w = std::make_unique<gbuiScrollableTreeControl>(3, nullptr, 0, 0, 100, 200, nullptr, nullptr);
        // The bar takes x 80 to 100 over the full height, which leaves 80 for the items, the width
        // set below.
        w->SetVerticalScroller(ScreenRect(80, 100, 0, 200), &m_frame.style, &m_thumb.style);
        // No layout load runs here, so the step that follows one is called by hand, with no
        // partition to pass.
        w->OnAfterLoad(nullptr);
        gbuiInternalSimpleTreeControl* tree = w->GetInternalTree();
        // Height and spacing together make the step of 30 + 5 = 35 that the expected heights in
        // the tests are built on.
        tree->m_heightOfTreeItems = 30;
        tree->m_verticalSpacing = 5;
        tree->m_widthOfTreeItems = 80;
        tree->m_indent = 10;
        w->Show(true);
        return w;
    }
    static bool BarEnabled(const gbuiScrollableTreeControl& w)
    {
        // Whether the bar is in use is read from its disabled flag, not from its visibility.
        return (w.GetVerticalScrollbar()->m_state & GBUI_STATE_DISABLED) == 0;
    }

    gbuitest::OwnedStyle m_thumb;
};

TEST_F(ScrollingWrappers, TheContentIsTheTreesHeightWithOneItemAStep)
{
    auto w = Tree();
    gbuiInternalSimpleTreeControl* tree = w->GetInternalTree();
    EXPECT_EQ(tree->GetParent(), w->GetContentPanel());
    std::vector<gbuiTreeItem*> roots;
    for (int r = 0; r < 2; ++r) {
        roots.push_back(tree->CreateItem(("root " + std::to_string(r)).c_str()));
        tree->AddRootItem(roots.back());
        for (int c = 0; c < 5; ++c)
            tree->AddChildItem(tree->CreateItem("child"), roots.back());
        tree->ExpandItem(roots.back());
    }
    // Two roots with five children each are 12 items, and 12 x 35 = 420. The spacing is counted
    // after the last item as well.
    EXPECT_EQ(w->GetContentPanel()->m_maxScrollableHeight, 420.0f);
    EXPECT_EQ(tree->m_h, 420.0f);
    EXPECT_TRUE(BarEnabled(*w));
    EXPECT_EQ(w->GetVerticalScrollbar()->GetStepSize(), 35.0f);
    // Collapsed the tree fits: the bar goes out of use, the tree keeps the
    // wrapper's height.
    tree->CollapseItem(roots[0]);
    // Seven items remain visible, and 7 x 35 = 245 still exceeds the view of 200.
    EXPECT_TRUE(BarEnabled(*w));
    tree->CollapseItem(roots[1]);
    // The two roots need 2 x 35 = 70. The scroll range follows that content height, while the tree
    // itself never gets shorter than the view.
    EXPECT_EQ(w->GetContentPanel()->m_maxScrollableHeight, 70.0f);
    EXPECT_EQ(tree->m_h, 200.0f);
    EXPECT_FALSE(BarEnabled(*w));
}

TEST_F(ScrollingWrappers, TheItemsEventsAreTheItemsOnly)
{
    auto w = Tree();
    gbuiInternalSimpleTreeControl* tree = w->GetInternalTree();
    // One item exists before the events are enabled and one is added afterwards: the setting has
    // to reach the existing items and also be remembered for later ones.
    gbuiTreeItem* before = tree->CreateItem("before");
    tree->AddRootItem(before);
    for (int code : kItemEvents)
        w->EnableEvent(code);
    // This code is not among the item events, so it stays on the wrapper.
    w->EnableEvent(GBUI_EV_LDOWN);
    gbuiTreeItem* after = tree->CreateItem("after");
    tree->AddRootItem(after);
    for (gbuiTreeItem* item : {before, after})
        EXPECT_TRUE(item->IsEventEnabled(GBUI_EV_SELECTION_CHANGED));
    for (int code : kItemEvents)
        EXPECT_FALSE(w->IsEventEnabled(code)) << code;
    EXPECT_TRUE(w->IsEventEnabled(GBUI_EV_LDOWN));
    // Ids reach the tree.
    w->SetId(8);
    EXPECT_EQ(tree->GetId(), 8);
    EXPECT_EQ(w->GetId(), 8);
}

TEST_F(ScrollingWrappers, DownThroughALongTreeKeepsTheSelectedItemInView)
{
    auto w = Tree();
    gbuiInternalSimpleTreeControl* tree = w->GetInternalTree();
    std::vector<gbuiTreeItem*> items;
    for (int i = 0; i < 20; ++i) {
        items.push_back(tree->CreateItem(("item " + std::to_string(i)).c_str()));
        tree->AddRootItem(items.back());
    }
    gbuiAutoScrollbar* bar = w->GetVerticalScrollbar();
    // The key moves on from the selected item, so the first selection has to be made by hand.
    items[0]->SetState(items[0]->m_state | GBUI_STATE_SELECTED, false);
    for (int i = 1; i < 20; ++i) {
        gbuiTreeItem* selected = tree->GetFirstSelectedItem();
        ASSERT_NE(selected, nullptr);
        // The key goes to the selected item itself, and the selection and the scrolling must both
        // follow from there. An answer of 1 means it was handled.
        EXPECT_EQ(selected->OnKeyDown(GBUI_VK_DOWN, 0), 1);
        ASSERT_EQ(tree->GetFirstSelectedItem(), items[size_t(i)]);
        // The item's place in the tree lies within the view.
        const float top = 35.0f * float(i);
        EXPECT_LE(bar->GetValue(), top) << i;
        // One step of slack is allowed at the foot, so the check amounts to the item's top being
        // no lower than the view's lower edge. For item 19 the top is 665, and the bar must stand
        // at 465 or more.
        EXPECT_LE(top + 35.0f, bar->GetValue() + 200.0f + 35.0f) << i;
    }
    EXPECT_GT(bar->GetValue(), 0.0f);
}

TEST_F(ScrollingWrappers, ATreeLayoutReplacesTheDefaultTreeAndRoundTrips)
{
    gbuiGUIPartition made;
    auto* w = new gbuiScrollableTreeControl(5, nullptr, 0, 0, 100, 200, nullptr, nullptr);
    gbuiInternalSimpleTreeControl* tree = w->GetInternalTree();
    tree->m_heightOfTreeItems = 30;
    tree->AddRootItem(tree->CreateItem("one"));
    tree->AddRootItem(tree->CreateItem("two"));
    made.AddControl(w);
    const auto path = m_root / "tree.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));

    gbuiGUIPartition loaded;
    ASSERT_TRUE(loaded.Load("tree.uil", nullptr, true));
    auto* read = dynamic_cast<gbuiScrollableTreeControl*>(loaded.GetControlById(5));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->GetInternalTree(), nullptr);
    // The tree that was read must hang under the content panel, just as the one from the
    // constructor does.
    EXPECT_EQ(read->GetInternalTree()->GetParent(), read->GetContentPanel());
    int count = 0;
    read->GetInternalTree()->ForEachItem([&](gbuiTreeItem*) { ++count; });
    // Exactly the two stored items are expected, neither lost nor doubled.
    EXPECT_EQ(count, 2);
    const auto again = m_root / "again.uil";
    ASSERT_TRUE(loaded.Save(again.string().c_str()));
    // Saving the loaded layout again must give the same bytes, which also covers fields that are
    // not compared one by one.
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));
}

// Adds a real font and a text style to the wrapper fixture, so that line heights and caret
// positions are measured ones.
class ScrollingText : public ScrollingWrappers {
protected:
    ScrollingText()
    {
        AddShippedFont("Fonts/f.cel");
        // The font is named without its folder below, so the root folder has to point at the fonts
        // first. A test that loads a layout sets it back.
        SetGbuiRootFolder("Fonts", nullptr);
        m_look.text = std::make_unique<StringStyle>();
        m_look.text->SetFont("f.cel");
        // The control style only points at the text style, which m_look owns. m_edit points at
        // m_look in turn and is declared after it, so it is destroyed first.
        m_look.style.m_stringStyle = m_look.text.get();
        m_edit.m_basicControlStyle = &m_look.style;
    }
    // A wrapper three lines high, its box put in as a layout would.
    std::unique_ptr<gbuiScrollableMultilineEditBox> Text(const char* text)
    {
        auto w = std::make_unique<gbuiScrollableMultilineEditBox>();
        auto* box = new gbuiInternalSimpleMultilineEditBox(4, &m_edit, 0, 0, 200, 10, text, nullptr);
        box->SetUpMultiline();
        // The line height comes from the box, and the view is then sized by it. Tests can use
        // m_line only after calling Text; until then it is 0.
        m_line = box->LineHeight();
        w->SetSize(220, 3.0f * m_line);
        w->EnsureContentPanel();
        w->SetVerticalScroller(ScreenRect(200, 220, 0, 3.0f * m_line), &m_frame.style, &m_thumb.style);
        // The field is a plain pointer, so the box made by the constructor is deleted before it is
        // replaced. OnAfterLoad comes after the swap because it has to link the new box.
        delete w->m_internalEditBox;
        w->m_internalEditBox = box;
        w->OnAfterLoad(nullptr);
        w->Show(true);
        return w;
    }

    gbuitest::OwnedStyle m_look;
    SimpleEditBoxStyle m_edit;
    // Height of one text line, measured anew on each call of Text.
    float m_line = 0.0f;
};

TEST_F(ScrollingText, TypingBelowTheViewScrollsByTheCaretLinesOverflow)
{
    // Three lines exactly fill the view, so nothing needs scrolling until another line is typed.
    auto w = Text("a\nb\nc");
    ASSERT_GT(m_line, 0.0f);
    gbuiInternalSimpleMultilineEditBox* box = w->GetInternalEditBox();
    EXPECT_EQ(box->GetParent(), w->GetContentPanel());
    box->Activate();
    // The text has five characters counting the two line breaks, so 5 puts the caret at its end.
    box->SetSelection(5, 5);
    EXPECT_EQ(w->GetContentPanel()->GetScrollY(), 0.0f);
    // Character 13, the carriage return, is stored as a newline.
    EXPECT_EQ(box->OnChar(13, 0), 1);
    EXPECT_STREQ(w->GetText(), "a\nb\nc\n");
    // The fourth line starts at 3 lines: one line below a view of three.
    float x = 0.0f, y = 0.0f;
    box->CaretPosition(box->GetCaretPos(), x, y);
    // The caret line's foot less the view's height is the overflow: with y at 3 lines, 3 + 1 - 3
    // gives one line.
    EXPECT_FLOAT_EQ(w->GetContentPanel()->GetScrollY(), y + m_line - 3.0f * m_line);
    EXPECT_GT(w->GetContentPanel()->GetScrollY(), 0.0f);
    // Back to the top scrolls up again.
    box->SetSelection(0, 0);
    // After the caret has been moved by SetSelection, the scroll is requested explicitly. Half a
    // unit of remaining offset is accepted.
    w->EnsureCaretVisible();
    EXPECT_LE(w->GetContentPanel()->GetScrollY(), 0.5f);
}

TEST_F(ScrollingText, APressInTheTextFocusesTheScrollBarsThumb)
{
    auto w = Text("a\nb\nc\nd\ne");
    gbuiInternalSimpleMultilineEditBox* box = w->GetInternalEditBox();
    gbuiThumbControl* thumb = w->GetVerticalScrollbar()->GetThumb();
    ASSERT_NE(thumb, nullptr);
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // The press is given in screen coordinates, so the box's own screen position is the base, and
    // one unit more lands inside it.
    box->GetScreenPosition(x, y, z);
    box->OnLButtonDown(x + 1.0f, y + 1.0f, 1);
    EXPECT_EQ(gbuiBasicControl::GetRoles().focus, thumb);
}

TEST_F(ScrollingText, WithoutAnInternalBoxNothingIsForwarded)
{
    gbuiScrollableMultilineEditBox w;
    delete w.m_internalEditBox;
    // The pointer is cleared after the delete, because the calls below and the destructor would
    // otherwise meet a dangling one.
    w.m_internalEditBox = nullptr;
    w.OnAfterLoad(nullptr);
    w.SetText("x");
    w.UpdateScrollRange();
    w.EnsureCaretVisible();
    EXPECT_EQ(w.GetText(), nullptr);
    EXPECT_EQ(w.GetLineSpacing(), 0.0f);
    // Starting from 1 shows that the call writes both results even without a box.
    float tw = 1.0f, th = 1.0f;
    w.GetTextExtent(tw, th);
    EXPECT_EQ(tw, 0.0f);
    EXPECT_EQ(th, 0.0f);
}

TEST_F(ScrollingText, ATextLayoutReplacesTheDefaultBoxAndRoundTrips)
{
    gbuiGUIPartition made;
    auto* w = new gbuiScrollableMultilineEditBox;
    w->SetId(5);
    w->SetSize(200, 60);
    delete w->m_internalEditBox;
    // The box carries the same id as its wrapper, so the lookup by id after the load has to yield
    // the wrapper and not the box.
    w->m_internalEditBox = new gbuiInternalSimpleMultilineEditBox(5, nullptr, 0, 0, 200, 60, "stored", nullptr);
    made.AddControl(w);
    // As a layout read makes it.
    w->Rebuild(&made);
    w->OnAfterLoad(&made);
    const auto path = m_root / "text.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));

    // Layouts are read from the data root, not the fonts' folder.
    SetGbuiRootFolder(".", nullptr);
    gbuiGUIPartition loaded;
    ASSERT_TRUE(loaded.Load("text.uil", nullptr, true));
    gbuiBasicControl* found = loaded.GetControlById(5);
    ASSERT_NE(found, nullptr);
    auto* read = dynamic_cast<gbuiScrollableMultilineEditBox*>(found);
    // The class name in the message tells which control was found if it is not the wrapper.
    ASSERT_NE(read, nullptr) << found->GetClassInfo()->m_pcName;
    ASSERT_NE(read->GetInternalEditBox(), nullptr);
    EXPECT_STREQ(read->GetText(), "stored");
    EXPECT_EQ(read->GetInternalEditBox()->GetParent(), read->GetContentPanel());
    const auto again = m_root / "again.uil";
    ASSERT_TRUE(loaded.Save(again.string().c_str()));
    EXPECT_EQ(ReadFileBytes(again), ReadFileBytes(path));
}

}  // namespace

// The fixture lives in the unnamed namespace above, but it remains visible to the rest of this
// source file.
TEST_F(ScrollingText, TypedLinesAreDrawnAsTheBoxGrows)
{
    // A box stored shorter than one line, as a layout may hold it.
    auto w = Text("");
    gbuiInternalSimpleMultilineEditBox* box = w->GetInternalEditBox();
    box->Activate();
    // The characters enter through the library, not through the box, so the box has to be
    // activated first. Each carriage return becomes a newline in the text.
    for (char c : std::string("ab\rcd\ref"))
        gbuiLib::Get()->OnChar(c, 0);
    EXPECT_STREQ(w->GetText(), "ab\ncd\nef");
    gbuiString2D* text = box->GetTextDrawable();
    ASSERT_TRUE(text);
    // Having the text stored is not enough: the drawable must hold elements, and its node must
    // hang under the box's own node.
    EXPECT_GT(text->m_elementsUsed, 0u);
    EXPECT_EQ(text->GetNode()->GetParent(), box->m_spScreenNode.Get());
    // The third line lies inside the text's clip.
    float x = 0.0f, y = 0.0f;
    box->CaretPosition(box->GetCaretPos(), x, y);
    // The third line starts at about two line heights, so passing 1.5 shows that the caret really
    // is on it.
    ASSERT_GT(y, 1.5f * m_line);
    const ScreenRect& clip = text->m_clipRect;
    EXPECT_FALSE(clip.IsClippedAway());
    EXPECT_GE(clip.bottom, y + m_line - box->m_pixelMargin - 0.5f);
    // The clip follows the height the box has grown to, less the margin, and not the 10 it was
    // created with.
    EXPECT_FLOAT_EQ(clip.bottom, box->m_h - box->m_pixelMargin);
}

TEST_F(ScrollingText, TheBoxAndItsScrollRangeReachTheLastLineBelowTheInset)
{
    // The offsets are set before Text builds the box, so that its first layout already includes
    // them.
    m_look.text->m_textOffsetX = 6.0f;
    m_look.text->m_textOffsetY = 4.0f;
    // Shorter than the view, and five lines in a view of three.
    for (const char* lines : {"a", "a\nb\nc\nd\ne"}) {
        SCOPED_TRACE(lines);
        auto w = Text(lines);
        gbuiInternalSimpleMultilineEditBox* box = w->GetInternalEditBox();
        const gbuiString2D* text = box->GetTextDrawable();
        ASSERT_TRUE(text);
        // The drawable's y is the distance from the box's top to the first line, and it has to be
        // added to the text's height below.
        const float inset = text->m_position.y;
        ASSERT_GT(inset, 0.0f);
        float tw = 0.0f, th = 0.0f;
        box->GetTextExtent(tw, th);
        ASSERT_GT(th, 0.0f);
        // The last line's foot lies inside the box, which is no shorter
        // than the view.
        EXPECT_GE(box->m_h + 0.01f, inset + th);
        // With one line the view's height wins; with five in a view of three, inset plus text is
        // the larger and sets the box's height.
        EXPECT_FLOAT_EQ(box->m_h, std::max(w->m_h, inset + th));
        // Scrolled to the end, the view shows the last line whole.
        EXPECT_FLOAT_EQ(w->GetContentPanel()->m_maxScrollableHeight, box->m_pixelMargin + inset + th);
    }
}
