// One entry of a tree control: a control of its own, a direct child control
// of the tree, with the hierarchy in its own links (parent item, owned
// child items). It carries its open/close button and connection line, lays
// itself and its visible subtree out, and handles the tree's mouse and keys.
#pragma once

#include <cstdint>

#include "NiPointer.h"
#include "gbuiBasicControl.h"
#include "gbuiGlyph2D.h"
#include "gbuiList.h"

class TreeElbow;
class gbuiSimpleTreeControl;

class gbuiTreeItem : public gbuiBasicControl {
    ZQ_DECLARE_SERIAL(gbuiTreeItem)
public:
    static constexpr int kVersion = -23;
    // The event of a changed selection.
    static constexpr int32_t kSelectionChanged = 25;

    gbuiTreeItem();
    gbuiTreeItem(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                 const char* toolTipText);
    // Destroys the child items, the connection line and the open button.
    ~gbuiTreeItem() override;

    // --- Overrides, each passed down to the child items where it changes them
    // (gbuiTreeItem.cpp)
    void SetWidth(float w) override;
    void SetId(int32_t id) override;
    void SetStyle(BasicControlStyle* style) override;
    void Show(bool force) override;
    void Hide(bool force) override;
    void SetScaled(bool scaled) override;
    void EnableEvent(int32_t code) override;
    void SetEventSink(gbuiEventQueue* sink) override;
    // From the parent's origin to the far corner, so the button and line to
    // the left and above are not cut off.
    void ComputeAncestoralClipRect(ScreenRect& out) const override;
    // Also clips the button and the line.
    bool UpdateClipRect() override;
    // Makes no button or line.
    void Rebuild(gbuiGUIPartition* partition) override;
    void GetOwnedControls(std::vector<gbuiBasicControl*>& out) const override;
    void ForgetOwnedControls() override;

    // --- Mouse and keys (gbuiTreeItemInput.cpp); nothing without a tree.
    void OnLButtonDown(float x, float y, uint32_t keys) override;
    void OnLButtonClick(float x, float y, uint32_t keys) override;
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;
    // A chosen item, and the item that has the tree's keys when Tab comes
    // to the tree (gbuiSimpleTreeControl::GetKeyItem).
    bool TakesKeys() const override;

    // --- Hierarchy and layout (gbuiTreeItem.cpp)
    bool HasChildren() const { return !m_children.IsEmpty(); }
    bool IsCollapsed() const { return m_collapsed != 0; }
    // Shows the child items, which keep their own collapsed state.
    void Expand();
    // Collapses and hides the whole subtree.
    void Collapse();
    // Places the item at `y` and, when expanded, its subtree below it;
    // answers where the next item goes. Nothing without a tree.
    float LayoutAt(float y);
    void UpdateElbow();
    // Left, right, top, bottom in the item's units.
    void SetHotspot(const ScreenRect& rect);
    // Itself, else the first in its subtree in depth-first order.
    gbuiTreeItem* FindFirstSelected();
    gbuiTreeItem* GetFirstChild() const;
    gbuiTreeItem* GetLastChild() const;

    // --- Navigation (gbuiTreeItemInput.cpp); each answers null at the end.
    gbuiTreeItem* GetNextSibling() const;
    gbuiTreeItem* GetPreviousSibling() const;
    gbuiTreeItem* GetNextInTree() const;
    gbuiTreeItem* GetNextVisible() const;
    // Descends one level only: an expanded last child's own children are
    // passed over.
    gbuiTreeItem* GetPreviousVisible() const;
    // Shown in a shown tree, and not disabled.
    bool IsVisible() const;

    // --- Members, in record order where saved
    int32_t m_collapsed = 0;
    int32_t m_indentationLevel = 0;
    NiPointer<TreeElbow> m_elbow;
    NiPointer<gbuiGlyph2D> m_openButton;
    // Not owning.
    gbuiTreeItem* m_parentTreeItem = nullptr;
    gbuiSimpleTreeControl* m_owningTreeControl = nullptr;
    // The child items in display order (owned). The control's own child
    // list is gbuiBasicControl::m_children: an item has no child controls.
    gbuiList<gbuiTreeItem> m_children;

protected:
    // The keys of both key paths: engine codes when `polled`, else window
    // codes. With `scroll` a key that selects an item in a single-selection
    // tree scrolls it into view.
    int32_t HandleTreeKey(int32_t key, bool polled, bool scroll);
    // Scrolls the item into the view of the scrolling tree that holds its
    // tree, where there is one.
    static void ScrollItemIntoView(gbuiTreeItem& item);

private:
    void AttachTreeDrawables();
    void DetachTreeDrawables();
    void ApplyTreeClip();
    // Every item of the tree other than `target` loses the selected bit,
    // then `target` gets it.
    void SelectOne(gbuiTreeItem* target);
};

// What the tree's items need of the scrolling control that holds an
// internal tree (the internal tree's parent's parent): its vertical scroll
// bar's value, the height of its view and the focus for its thumb.
class gbuiTreeScrollHost {
public:
    virtual ~gbuiTreeScrollHost() = default;
    // False without a vertical scroll bar.
    virtual bool GetVerticalScrollValue(float& value) const = 0;
    // With notification.
    virtual void SetVerticalScrollValue(float value) = 0;
    virtual float GetViewHeight() const = 0;
    virtual void FocusVerticalThumb() = 0;
    // The scroll range follows the internal tree's height.
    virtual void UpdateScrollRange() = 0;

    // The host that holds `control` as its parent's parent, or null.
    static gbuiTreeScrollHost* Of(const gbuiBasicControl* control);
};

// The item of an internal tree (inside a scrolling tree): a left press
// focuses the scroll bar's thumb and keys scroll the newly selected item
// into view.
class gbuiInternalTreeItem : public gbuiTreeItem {
    ZQ_DECLARE_SERIAL(gbuiInternalTreeItem)
public:
    static constexpr int kVersion = -23;

    gbuiInternalTreeItem() = default;
    gbuiInternalTreeItem(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                         const char* toolTipText)
        : gbuiTreeItem(id, style, x, y, w, h, text, toolTipText)
    {
    }

    void OnLButtonDown(float x, float y, uint32_t keys) override;
    int32_t OnNavigationKey() override;
    int32_t OnKeyDown(int32_t key, int32_t modifiers) override;

    // When the item is above the view, or lower than one item above the
    // view's bottom, the scroll bar's value becomes the item's y.
    void ScrollIntoView() { ScrollItemIntoView(*this); }
};
