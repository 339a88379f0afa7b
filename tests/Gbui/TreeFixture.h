// The tree tests' fixture: a tree built in code in pixels, its items found
// by label, the selection and events read back by label, a virtual clock
// for double clicks and a keyboard whose newly pressed key is set.
//
//   R1          (expanded)
//     A
//     B         (expanded)
//       B1
//       B2
//   R2          (expanded)
//     C
//   R3          (expanded)
//     D
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiKeyboardSource.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"
#include "platform/win32/Clock.h"

namespace gbuitest {

// One engine key newly pressed, or none.
class TreeKeyboard : public gbuiKeyboardSource {
public:
    bool KeyWasPressed(uint32_t code) const override { return code == pressed; }
    uint32_t GetModifiers() const override { return 0; }
    bool CapsLock() const override { return false; }
    uint32_t pressed = 0;
};

class TreeTest : public ToolkitTest {
protected:
    static constexpr float kTreeX = 100.0f;
    static constexpr float kTreeY = 50.0f;
    static constexpr float kIndent = 20.0f;
    static constexpr float kItemHeight = 20.0f;
    static constexpr float kItemWidth = 100.0f;

    TreeTest()
    {
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        m_lib = gbuiLib::Get();
        m_lib->SetKeyboardSource(&m_keyboard);
    }
    ~TreeTest() override
    {
        m_tree.reset();
        m_lib->SetKeyboardSource(nullptr);
        ResetElapsedSeconds();
    }

    // The fixture tree, every item event enabled through the tree.
    void Build(bool multiple)
    {
        m_tree = std::make_unique<gbuiSimpleTreeControl>(9, nullptr, kTreeX, kTreeY, 200, 400, nullptr, nullptr);
        m_tree->m_indent = kIndent;
        m_tree->m_heightOfTreeItems = kItemHeight;
        m_tree->m_widthOfTreeItems = kItemWidth;
        if (multiple)
            m_tree->m_treeFlags |= gbuiSimpleTreeControl::kMultipleSelection;
        for (int code : {1, 3, 4, 25})
            m_tree->EnableEvent(code);
        for (int code : {6, 16, 21, 41})
            m_tree->EnableEvent(code);
        m_tree->Show(true);
        Add("R1", nullptr);
        Add("A", "R1");
        Add("B", "R1");
        Add("B1", "B");
        Add("B2", "B");
        Add("R2", nullptr);
        Add("C", "R2");
        Add("R3", nullptr);
        Add("D", "R3");
        // Items get the tree's other events only when asked.
        m_tree->ForEachItem([](gbuiTreeItem* item) {
            for (int code : {6, 16, 21, 41})
                item->EnableEvent(code);
        });
        Queue().Clear();
    }
    gbuiTreeItem* Add(const char* label, const char* parent)
    {
        gbuiTreeItem* item = m_tree->CreateItem(label);
        if (parent)
            m_tree->AddChildItem(item, Item(parent));
        else
            m_tree->AddRootItem(item);
        m_items[label] = item;
        return item;
    }
    gbuiTreeItem* Item(const std::string& label) const { return m_items.at(label); }
    std::string Label(const gbuiBasicControl* c) const
    {
        for (const auto& [label, item] : m_items)
            if (item == c)
                return label;
        return c ? "?" : "-";
    }
    // Labels of the selected items, depth-first.
    std::vector<std::string> Selected() const
    {
        std::vector<std::string> out;
        m_tree->ForEachItem([&](gbuiTreeItem* item) {
            if (item->m_state & GBUI_STATE_SELECTED)
                out.push_back(Label(item));
        });
        return out;
    }
    void SetSelected(const std::vector<std::string>& labels)
    {
        m_tree->ForEachItem([](gbuiTreeItem* item) { item->SetState(item->m_state & ~GBUI_STATE_SELECTED, false); });
        for (const std::string& label : labels)
            Item(label)->SetState(Item(label)->m_state | GBUI_STATE_SELECTED, false);
    }
    std::string Active() const { return Label(gbuiBasicControl::GetRoles().active); }
    gbuiEventQueue& Queue() { return m_lib->m_eventQueue; }
    // "code:label" for each event queued, from the item that posted it.
    std::vector<std::string> Events() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < m_lib->m_eventQueue.GetCount(); ++i) {
            const gbuiEvent& e = m_lib->m_eventQueue.GetEvent(i);
            if (e.m_code == 16 || e.m_code == 17)
                continue;
            out.push_back(std::to_string(e.m_code) + ":" +
                          (e.m_pControl == m_tree.get() ? std::string("tree") : Label(e.m_pControl)));
        }
        return out;
    }
    // A click at the item's label (x pixels into it), or in its indent
    // column (negative x).
    void Click(const std::string& label, float x = 5.0f)
    {
        float sx = 0, sy = 0, sz = 0;
        Item(label)->GetScreenPosition(sx, sy, sz);
        Item(label)->OnLButtonClick(sx + x, sy + 5.0f, 0);
    }
    void Advance(double seconds) { m_clock.AdvanceMicroseconds(int64_t(seconds * 1e6)); }

    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    TreeKeyboard m_keyboard;
    gbuiLib* m_lib = nullptr;
    std::unique_ptr<gbuiSimpleTreeControl> m_tree;
    std::map<std::string, gbuiTreeItem*> m_items;
};

}  // namespace gbuitest
