// The tree control: labelled items that open and close, with connection
// lines, open/close buttons and single or multiple selection. Every item,
// whatever its depth, is a direct child control of the tree; the tree owns
// its root items, each item its child items. The items lay themselves out
// as one column, each level one indent further right.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "BitArray.h"
#include "NiPointer.h"
#include "NiTexture.h"
#include "gbuiList.h"
#include "gbuiPanel.h"
#include "gbuiTreeItem.h"

class GlyphStyle;

class gbuiSimpleTreeControl : public gbuiPanel {
    ZQ_DECLARE_SERIAL(gbuiSimpleTreeControl)
public:
    static constexpr int kVersion = -23;
    // m_treeFlags bits.
    static constexpr uint32_t kDrawConnections = 0x1;
    static constexpr uint32_t kMultipleSelection = 0x2;
    // A tree nests at most this many levels below its roots: deeper items
    // are refused, and a layout holding one is damaged.
    static constexpr int32_t kMaxDepth = 64;

    gbuiSimpleTreeControl() = default;
    gbuiSimpleTreeControl(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                          const char* toolTipText)
        : gbuiPanel(id, style, x, y, w, h, text, toolTipText)
    {
    }
    ~gbuiSimpleTreeControl() override;

    // --- Overrides, passed on to every item
    void SetId(int32_t id) override;
    void SetScaled(bool scaled) override;
    // Codes 1, 3, 4 and 25 go to every item, now and later, and not to the
    // tree; other codes to the tree.
    void EnableEvent(int32_t code) override;
    void SetEventSink(gbuiEventQueue* sink) override;
    // Also rebuilds the items and makes them its child controls again.
    void Rebuild(gbuiGUIPartition* partition) override;
    void GetOwnedControls(std::vector<gbuiBasicControl*>& out) const override;
    void ForgetOwnedControls() override;
    // Places every root and its visible subtree from the top.
    virtual void Relayout();

    // --- Items
    // A new item for this tree, not yet in it: with the open button when
    // the button style is set, the line when the texture is set, and the
    // tree's item events.
    gbuiTreeItem* CreateItem(const char* text);
    // Each ignores null, an item already in a tree, and a parent of
    // another tree or too deep.
    void AddRootItem(gbuiTreeItem* item);
    void AddChildItem(gbuiTreeItem* item, gbuiTreeItem* parent);
    void RemoveAllItems();
    void ExpandItem(gbuiTreeItem* item);
    void CollapseItem(gbuiTreeItem* item);
    void ToggleItem(gbuiTreeItem* item);
    // One level.
    void ExpandRoots();
    // Every level.
    void CollapseAll();
    gbuiTreeItem* GetFirstRootItem() const;
    gbuiTreeItem* GetLastRootItem() const;
    // Depth-first.
    gbuiTreeItem* GetFirstSelectedItem() const;
    // The item that has the keys when Tab comes to the tree: the first
    // chosen item that is shown, else the first shown item; null when no
    // item is shown.
    gbuiTreeItem* GetKeyItem() const;
    // The key item, when the tree is shown and its items can take keys.
    gbuiBasicControl* GetTabStop() override;
    // Every item, depth-first (roots and their subtrees in order).
    template <class Fn>
    void ForEachItem(Fn&& fn) const;

    // --- Settings; each lays out again only when it changes something.
    void SetTreeFlag(bool on);
    void SetHeightOfTreeItems(float h);
    void SetIndent(float indent);
    // Items made before keep having no open button.
    void SetOpenButtonStyle(GlyphStyle* style);
    void SetStyleOfTreeItems(BasicControlStyle* style);
    void SetWidthOfTreeItems(float w);
    float GetTotalHeight() const { return m_totalHeight; }
    bool IsMultipleSelection() const { return (m_treeFlags & kMultipleSelection) != 0; }

    // --- Members, in record order where saved
    gbuiList<gbuiTreeItem> m_rootItems;
    uint32_t m_treeFlags = 0;
    NiColorA m_connectionColor{0.0f, 0.0f, 0.0f, 1.0f};
    NiPointer<NiTexture> m_connectionTexture;
    // The name read, kept when its picture could not be loaded.
    std::string m_connectionTextureName;
    // Stored and cleared only; the selection is the items' state.
    gbuiTreeItem* m_selectedTreeItem = nullptr;
    BasicControlStyle* m_styleOfTreeItems = nullptr;
    float m_heightOfTreeItems = 0.0f;
    float m_widthOfTreeItems = 0.0f;
    float m_verticalSpacing = 0.0f;
    float m_totalHeight = 0.0f;
    GlyphStyle* m_openButtonStyle = nullptr;
    float m_indent = 0.0f;
    BitArray m_itemEvents{GBUI_EVENT_BITS};
    // Run after every layout of the items (not saved): what their owner does
    // once they stand where they are shown, as fitting their texts.
    std::function<void(gbuiSimpleTreeControl&)> m_afterLayout;

private:
    bool m_inAfterLayout = false;
    // The links of every item (tree, parent, level) from where it is.
    void RelinkItems();
};

// The tree inside a scrolling tree: each layout also sets the holder's
// scroll range.
class gbuiInternalSimpleTreeControl : public gbuiSimpleTreeControl {
    ZQ_DECLARE_SERIAL(gbuiInternalSimpleTreeControl)
public:
    static constexpr int kVersion = -23;

    gbuiInternalSimpleTreeControl() = default;
    gbuiInternalSimpleTreeControl(int32_t id, BasicControlStyle* style, float x, float y, float w, float h,
                                  const char* text, const char* toolTipText)
        : gbuiSimpleTreeControl(id, style, x, y, w, h, text, toolTipText)
    {
    }
    ~gbuiInternalSimpleTreeControl() override = default;

    void Relayout() override;
};

namespace gbuitree {
template <class Fn>
void ForEachInSubtree(gbuiTreeItem* item, Fn& fn)
{
    fn(item);
    for (const gbuiListBase::Node* n = item->m_children.GetHead(); n; n = n->next)
        ForEachInSubtree(static_cast<gbuiTreeItem*>(n->element), fn);
}
}  // namespace gbuitree

template <class Fn>
void gbuiSimpleTreeControl::ForEachItem(Fn&& fn) const
{
    for (const gbuiListBase::Node* n = m_rootItems.GetHead(); n; n = n->next)
        gbuitree::ForEachInSubtree(static_cast<gbuiTreeItem*>(n->element), fn);
}
