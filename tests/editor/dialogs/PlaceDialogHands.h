// A place dialog worked as a person would: an item of its tree found by
// its text and clicked, its boxes read and typed into.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "../shell/ViewFixture.h"

namespace place_dialog_hands {

// The first item below `from` (itself and its later siblings, depth first)
// whose text is `text`, or null.
inline HTREEITEM FindTreeText(CTreeCtrl& tree, HTREEITEM from, const std::string& text)
{
    for (HTREEITEM i = from; i; i = tree.GetNextSiblingItem(i)) {
        if (tree.GetItemText(i) == text)
            return i;
        if (HTREEITEM inside = FindTreeText(tree, tree.GetChildItem(i), text))
            return inside;
    }
    return nullptr;
}

// The editor started with the hands that work a dialog holding `m_tree`.
struct DialogHands {
    view_fixture::StartedEditor e;
    explicit DialogHands(const std::string& tag) : e(tag) {}

    // An item by its text, under the item named `under` when given.
    template <class Dialog>
    HTREEITEM Item(Dialog& d, const std::string& text, const std::string& under = "")
    {
        HTREEITEM from = d.m_tree.GetRootItem();
        if (!under.empty())
            from = d.m_tree.GetChildItem(FindTreeText(d.m_tree, from, under));
        return FindTreeText(d.m_tree, from, text);
    }
    template <class Dialog>
    void Click(Dialog& d, const std::string& text, const std::string& under = "")
    {
        HTREEITEM item = Item(d, text, under);
        ASSERT_NE(item, nullptr) << text;
        e.ui.ClickTreeItem(d.m_tree.GetSafeHwnd(), item);
    }
    HWND Control(CWnd& d, UINT id) { return mfc::ScopedUi::Item(d, int(id)); }
    std::string Text(CWnd& d, UINT id) { return mfc::ScopedUi::Text(Control(d, id)); }
    void Type(CWnd& d, UINT id, const std::string& text) { e.ui.Type(Control(d, id), text); }
};

}  // namespace place_dialog_hands
