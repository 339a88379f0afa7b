// A layout holding a scrolling tree with items, a scrolling text area and a
// slider with its thumb, under one panel: it reads back with the internal
// controls under their content panels, the thumb at its value's place and
// the same bytes, and cut short it fails to load and leaves the layout as
// it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "gbuiGUIPartition.h"
#include "gbuiPanel.h"
#include "gbuiScrollableMultilineEditBox.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollableTreeControl.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleMultilineEditBox.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiSlider.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"

namespace {

class ScrollingLayout : public gbuitest::ToolkitTest {
protected:
    void Fill(gbuiGUIPartition& layout)
    {
        auto* rect = new RectangleStyle;
        rect->m_id = 8;
        layout.AddRectangleStyle(rect);
        auto* style = new BasicControlStyle;
        style->m_id = 40;
        style->m_rectangleStyle = rect;
        layout.AddBasicControlStyle(style);

        auto* window = new gbuiPanel(1, nullptr, 10, 10, 400, 300, nullptr, nullptr);
        auto* tree = new gbuiScrollableTreeControl(2, nullptr, 0, 0, 150, 100, nullptr, nullptr);
        tree->SetVerticalScroller(ScreenRect(130, 150, 0, 100), style, style);
        gbuiInternalSimpleTreeControl* inner = tree->GetInternalTree();
        inner->m_heightOfTreeItems = 30;
        inner->m_verticalSpacing = 5;
        inner->m_widthOfTreeItems = 120;
        for (const char* label : {"one", "two", "three", "four"}) {
            gbuiTreeItem* root = inner->CreateItem(label);
            inner->AddRootItem(root);
            inner->AddChildItem(inner->CreateItem("child"), root);
        }
        auto* text = new gbuiScrollableMultilineEditBox;
        text->SetId(3);
        text->SetPosition(160, 0, false);
        text->SetSize(200, 60);
        delete text->m_internalEditBox;
        text->m_internalEditBox = new gbuiInternalSimpleMultilineEditBox(3, nullptr, 0, 0, 180, 60, "a\nb", nullptr);
        auto* slider = new gbuiSlider(4, nullptr, 0, 150, 200, 20, nullptr, nullptr, nullptr, 1.0f);
        slider->SetRange(0, 10, false);
        slider->SetStepSize(2.5f);
        slider->SetMargins(ScreenRect(10, 190, 2, 18), false);
        slider->SetSlideStyle(style, 8, 16);
        slider->SetValue(5, true);
        for (gbuiBasicControl* c : std::initializer_list<gbuiBasicControl*>{tree, text, slider}) {
            c->SetParent(window);
            layout.AddControl(c);
        }
        layout.AddControl(window);
        layout.SetRootControl(window);
    }
};

TEST_F(ScrollingLayout, ReadsBackWholeAndFailsCleanlyWhenCut)
{
    std::vector<uint8_t> bytes;
    {
        gbuiGUIPartition made;
        Fill(made);
        const auto path = m_root / "whole.uil";
        ASSERT_TRUE(made.Save(path.string().c_str()));
        bytes = ReadFileBytes(path);
    }
    gbuiGUIPartition loaded;
    std::string why;
    ASSERT_TRUE(loaded.LoadPath("whole.uil", false, &why)) << why;
    ASSERT_EQ(loaded.m_controls.GetCount(), 4u);

    auto* tree = dynamic_cast<gbuiScrollableTreeControl*>(loaded.GetControlById(2));
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(tree->GetInternalTree(), nullptr);
    EXPECT_EQ(tree->GetInternalTree()->GetParent(), tree->GetContentPanel());
    // Four roots and their children, 35 each.
    EXPECT_EQ(tree->GetContentPanel()->m_maxScrollableHeight, 280.0f);
    EXPECT_EQ(tree->GetVerticalScrollbar()->GetStepSize(), 35.0f);
    int items = 0;
    tree->GetInternalTree()->ForEachItem([&](gbuiTreeItem*) { ++items; });
    EXPECT_EQ(items, 8);

    auto* text = dynamic_cast<gbuiScrollableMultilineEditBox*>(loaded.GetControlById(3));
    ASSERT_NE(text, nullptr);
    ASSERT_NE(text->GetInternalEditBox(), nullptr);
    EXPECT_EQ(text->GetInternalEditBox()->GetParent(), text->GetContentPanel());
    EXPECT_STREQ(text->GetText(), "a\nb");

    auto* slider = dynamic_cast<gbuiSlider*>(loaded.GetControlById(4));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->GetSlide(), nullptr);
    EXPECT_EQ(slider->GetSlide()->m_x, 100.0f);
    EXPECT_EQ(slider->GetSlide()->m_y, 2.0f);
    EXPECT_EQ(slider->GetSlide()->GetStyle(), loaded.m_controlStyles.First());

    // A file the layout wrote reads back to the same bytes (the first
    // one also holds what only a read completes).
    const auto again = m_root / "again.uil";
    ASSERT_TRUE(loaded.Save(again.string().c_str()));
    bytes = ReadFileBytes(again);
    {
        gbuiGUIPartition second;
        ASSERT_TRUE(second.LoadPath("again.uil", false, &why)) << why;
        const auto third = m_root / "third.uil";
        ASSERT_TRUE(second.Save(third.string().c_str()));
        EXPECT_EQ(ReadFileBytes(third), bytes);
    }

    // Every 13th offset, then every one of the last 200 bytes.
    for (size_t n = 0; n < bytes.size(); n += (n + 200 < bytes.size() ? 13 : 1)) {
        WriteFileBytes(m_root / "cut.uil", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)));
        std::string reason;
        ASSERT_FALSE(loaded.LoadPath("cut.uil", false, &reason)) << "cut at " << n << " of " << bytes.size();
        ASSERT_FALSE(reason.empty()) << n;
        ASSERT_EQ(loaded.m_controls.GetCount(), 4u) << n;
    }
    ASSERT_EQ(loaded.GetControlById(2), tree);
}

// A stored text area keeps its id and its events on the wrapper, as the
// layout tool writes them: read, the internal box raises them under the
// wrapper's id, so what is typed reaches the layout's handler.
TEST_F(ScrollingLayout, AReadTextAreaRaisesItsBoxEventsUnderItsId)
{
    {
        gbuiGUIPartition made;
        auto* window = new gbuiPanel(1, nullptr, 10, 10, 400, 300, nullptr, nullptr);
        auto* text = new gbuiScrollableMultilineEditBox;
        text->gbuiAutoScrollPanel::SetId(7);
        text->SetSize(200, 60);
        for (int32_t code : {GBUI_EV_DEFAULT_ACTION, GBUI_EV_MOUSE_MOVE, GBUI_EV_24})
            text->gbuiAutoScrollPanel::EnableEvent(code);
        delete text->m_internalEditBox;
        text->m_internalEditBox = new gbuiInternalSimpleMultilineEditBox(0, nullptr, 0, 0, 180, 60, "", nullptr);
        text->SetParent(window);
        made.AddControl(text);
        made.AddControl(window);
        made.SetRootControl(window);
        ASSERT_TRUE(made.Save((m_root / "text.uil").string().c_str()));
    }
    gbuiGUIPartition loaded;
    std::string why;
    ASSERT_TRUE(loaded.LoadPath("text.uil", false, &why)) << why;
    auto* text = dynamic_cast<gbuiScrollableMultilineEditBox*>(loaded.GetControlById(7));
    ASSERT_NE(text, nullptr);
    gbuiInternalSimpleMultilineEditBox* box = text->GetInternalEditBox();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_id, 7);
    // The box's events are the box's; the pointer's stay with the wrapper.
    EXPECT_TRUE(box->IsEventEnabled(GBUI_EV_DEFAULT_ACTION));
    EXPECT_TRUE(box->IsEventEnabled(GBUI_EV_24));
    EXPECT_FALSE(text->IsEventEnabled(GBUI_EV_24));
    EXPECT_TRUE(text->IsEventEnabled(GBUI_EV_MOUSE_MOVE));

    loaded.GetEventQueue().Clear();
    box->OnChar('a', 0);
    gbuiEventQueue& queue = loaded.GetEventQueue();
    ASSERT_GE(queue.GetCount(), 1);
    EXPECT_EQ(queue.GetEvent(queue.GetCount() - 1).m_code, GBUI_EV_24);
    EXPECT_EQ(queue.GetEvent(queue.GetCount() - 1).m_controlId, 7);
    EXPECT_STREQ(text->GetText(), "a");
}

// The fixture built by the layout tool from its text form.
TEST_F(ScrollingLayout, TheFixtureLoadsAndSavesTheSameBytes)
{
    const auto fixture = std::filesystem::path(VLTR_TEST_DATA) / "uil" / "wrappers.uil";
    const std::vector<uint8_t> bytes = ReadFileBytes(fixture);
    ASSERT_GT(bytes.size(), 100u);
    WriteFileBytes(m_root / "wrappers.uil", bytes);
    gbuiGUIPartition loaded;
    std::string why;
    ASSERT_TRUE(loaded.LoadPath("wrappers.uil", false, &why)) << why;
    auto* slider = dynamic_cast<gbuiSlider*>(loaded.GetControlById(4));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(slider->GetSlide(), nullptr);
    EXPECT_EQ(slider->GetSlide()->m_x, 100.0f);
    auto* tree = dynamic_cast<gbuiScrollableTreeControl*>(loaded.GetControlById(2));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->GetContentPanel()->m_maxScrollableHeight, 280.0f);
    auto* text = dynamic_cast<gbuiScrollableMultilineEditBox*>(loaded.GetControlById(3));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText(), "a\nb");
    const auto again = m_root / "again.uil";
    ASSERT_TRUE(loaded.Save(again.string().c_str()));
    EXPECT_EQ(ReadFileBytes(again), bytes);
}

}  // namespace
