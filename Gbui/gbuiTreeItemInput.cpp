// The tree items under mouse and keys: moving through the items, opening
// and closing by click, single and multiple selection, both key paths, and
// scrolling a key-selected item into the view of a scrolling tree.
#include "NiSystem.h"
#include "gbuiKeys.h"
#include "gbuiLib.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiTreeItem.h"

namespace {
// The tree's keys; the window code of each, and its engine code.
enum class gbuiTreeKey { None, Space, Up, Down, Left, Right, Home, End };

struct gbuiTreeKeyCodes {
    gbuiTreeKey key;
    int32_t window;
    uint32_t engine;
};

// The order is the priority when polling: with Space and Down newly pressed in one frame,
// gbuiPolledTreeKey answers Space.
constexpr gbuiTreeKeyCodes kTreeKeys[] = {
    {gbuiTreeKey::Space, GBUI_VK_SPACE, GBUI_EK_SPACE}, {gbuiTreeKey::Up, GBUI_VK_UP, GBUI_EK_UP},
    {gbuiTreeKey::Down, GBUI_VK_DOWN, GBUI_EK_DOWN},    {gbuiTreeKey::Left, GBUI_VK_LEFT, GBUI_EK_LEFT},
    {gbuiTreeKey::Right, GBUI_VK_RIGHT, GBUI_EK_RIGHT}, {gbuiTreeKey::Home, GBUI_VK_HOME, GBUI_EK_HOME},
    {gbuiTreeKey::End, GBUI_VK_END, GBUI_EK_END},
};

gbuiTreeKey gbuiTreeKeyOfWindowCode(int32_t code)
{
    for (const gbuiTreeKeyCodes& k : kTreeKeys) {
        if (k.window == code)
            return k.key;
    }
    return gbuiTreeKey::None;
}

// The first of the tree's keys newly pressed this frame.
gbuiTreeKey gbuiPolledTreeKey()
{
    const gbuiLib* lib = gbuiLib::Get();
    for (const gbuiTreeKeyCodes& k : kTreeKeys) {
        if (lib->IsKeyNewlyPressed(k.engine))
            return k.key;
    }
    return gbuiTreeKey::None;
}

void gbuiTreeSetSelected(gbuiTreeItem* item, bool selected)
{
    const uint32_t state =
        selected ? (item->m_state | GBUI_STATE_SELECTED) : (item->m_state & ~GBUI_STATE_SELECTED);
    // SetState runs only when the selected bit really changes, so clearing a whole tree touches
    // just the items that were selected.
    if (state != item->m_state)
        item->SetState(state, false);
}

// The sibling list an item is in: its parent's children, or the roots.
const gbuiList<gbuiTreeItem>* gbuiTreeSiblingsOf(const gbuiTreeItem& item)
{
    if (item.m_parentTreeItem)
        return &item.m_parentTreeItem->m_children;
    return item.m_owningTreeControl ? &item.m_owningTreeControl->m_rootItems : nullptr;
}

const gbuiListBase::Node* gbuiTreeNodeOf(const gbuiTreeItem& item)
{
    const gbuiList<gbuiTreeItem>* siblings = gbuiTreeSiblingsOf(item);
    // A walk from the head, so its cost grows with the number of siblings. An item with neither
    // parent nor tree, or not in its list, gives null.
    for (const gbuiListBase::Node* n = siblings ? siblings->GetHead() : nullptr; n; n = n->next) {
        if (n->element == &item)
            return n;
    }
    return nullptr;
}
}  // namespace

// --- Navigation

gbuiTreeItem* gbuiTreeItem::GetNextSibling() const
{
    const gbuiListBase::Node* n = gbuiTreeNodeOf(*this);
    return n && n->next ? static_cast<gbuiTreeItem*>(n->next->element) : nullptr;
}

gbuiTreeItem* gbuiTreeItem::GetPreviousSibling() const
{
    const gbuiListBase::Node* n = gbuiTreeNodeOf(*this);
    return n && n->previous ? static_cast<gbuiTreeItem*>(n->previous->element) : nullptr;
}

gbuiTreeItem* gbuiTreeItem::GetNextInTree() const
{
    if (gbuiTreeItem* first = GetFirstChild())
        return first;
    // The climb starts at the item itself. If A holds B and C, and D follows A, then C has no next
    // sibling, so A is asked and answers D.
    for (const gbuiTreeItem* up = this; up; up = up->m_parentTreeItem) {
        if (gbuiTreeItem* next = up->GetNextSibling())
            return next;
    }
    return nullptr;
}

bool gbuiTreeItem::IsVisible() const { return !IsHiddenInTree() && !IsOutOfPlay(); }

bool gbuiTreeItem::TakesKeys() const
{
    return (m_state & GBUI_STATE_SELECTED) || (m_owningTreeControl && m_owningTreeControl->GetKeyItem() == this);
}

gbuiTreeItem* gbuiTreeItem::GetNextVisible() const
{
    // An invisible candidate's next in the tree is its first child, else the
    // next sibling of it or of its nearest ancestor that has one.
    gbuiTreeItem* candidate = GetNextInTree();
    // Items under a collapsed parent are hidden but still in the tree, so they are stepped over
    // one at a time.
    while (candidate && !candidate->IsVisible())
        candidate = candidate->GetNextInTree();
    return candidate;
}

gbuiTreeItem* gbuiTreeItem::GetPreviousVisible() const
{
    auto step = [](const gbuiTreeItem* from) -> gbuiTreeItem* {
        if (gbuiTreeItem* previous = from->GetPreviousSibling()) {
            // A collapsed previous sibling first yields its hidden last child; the loop below then
            // steps back through the hidden children until it reaches that sibling.
            gbuiTreeItem* last = previous->GetLastChild();
            return last ? last : previous;
        }
        return from->m_parentTreeItem;
    };
    gbuiTreeItem* candidate = step(this);
    while (candidate && !candidate->IsVisible())
        candidate = step(candidate);
    return candidate;
}

// --- Selection

void gbuiTreeItem::SelectOne(gbuiTreeItem* target)
{
    // No event is fired by this method; its callers send kSelectionChanged themselves.
    if (!m_owningTreeControl || !target)
        return;
    m_owningTreeControl->ForEachItem([&](gbuiTreeItem* item) {
        if (item != target)
            gbuiTreeSetSelected(item, false);
    });
    gbuiTreeSetSelected(target, true);
}

// --- Mouse

void gbuiTreeItem::OnLButtonDown(float x, float y, uint32_t keys)
{
    gbuiBasicControl::OnLButtonDown(x, y, keys);
    // A press only activates the item; selecting and toggling wait for OnLButtonClick.
    Activate();
}

void gbuiTreeItem::OnLButtonClick(float x, float y, uint32_t keys)
{
    gbuiSimpleTreeControl* tree = m_owningTreeControl;
    if (!tree)
        return;
    const double now = QueryElapsedSeconds();
    Roles& roles = GetRoles();
    float left = 0.0f, top = 0.0f, depth = 0.0f;
    GetScreenPosition(left, top, depth);
    // The hotspot reaches one indent further left than the item's own edge, so a smaller x is a
    // click in that column; it toggles without selecting.
    if (x < left) {
        // The indent column: the open button and the line.
        if (HasChildren())
            tree->ToggleItem(this);
    } else if (roles.lastClick[kLeft] == this &&
               now - roles.lastClickTime[kLeft] < double(gbuiLib::GetDoubleClickTime())) {
        // The selection is left alone here: in a multiple-selection tree a second flip would undo
        // the one made by the first click.
        if (HasChildren())
            tree->ToggleItem(this);
        if (IsEventEnabled(GBUI_EV_LDOUBLE))
            OnLButtonDoubleClick(x, y, keys);
    } else {
        FireEvent(GBUI_EV_LCLICK);
        OnDefaultAction();
        FireEvent(kSelectionChanged);
        if (tree->IsMultipleSelection())
            SetState(m_state ^ GBUI_STATE_SELECTED, false);
        else
            SelectOne(this);
    }
    // Recorded whichever branch ran, so a quick third click on the same item counts as another
    // double click.
    roles.lastClick[kLeft] = this;
    roles.lastClickTime[kLeft] = now;
}

// --- Keys

int32_t gbuiTreeItem::OnNavigationKey()
{
    if (gbuiBasicControl::OnNavigationKey())
        return 1;
    return HandleTreeKey(0, true, false);
}

int32_t gbuiTreeItem::OnKeyDown(int32_t key, int32_t modifiers)
{
    if (gbuiBasicControl::OnKeyDown(key, modifiers))
        return 1;
    return HandleTreeKey(key, false, false);
}

int32_t gbuiTreeItem::HandleTreeKey(int32_t key, bool polled, bool scroll)
{
    gbuiSimpleTreeControl* tree = m_owningTreeControl;
    if (!tree)
        return 0;
    // From here on an answer of 1 means the key was used and 0 that it was not.
    const gbuiTreeKey k = polled ? gbuiPolledTreeKey() : gbuiTreeKeyOfWindowCode(key);
    const bool single = !tree->IsMultipleSelection();
    // In a single-selection tree a key selects `target`: this item reports
    // it, and an internal tree's item scrolls it into view.
    auto selectByKey = [&](gbuiTreeItem* target) {
        // The selection is in place before the event goes out, and it is this item, not the
        // target, that fires it.
        SelectOne(target);
        FireEvent(kSelectionChanged);
        if (scroll)
            ScrollItemIntoView(*target);
    };
    switch (k) {
    case gbuiTreeKey::Space:
        OnDefaultAction();
        FireEvent(kSelectionChanged);
        if (single)
            SelectOne(this);
        else
            SetState(m_state ^ GBUI_STATE_SELECTED, false);
        return 1;
    case gbuiTreeKey::Up:
    case gbuiTreeKey::Down: {
        gbuiTreeItem* q = k == gbuiTreeKey::Up ? GetPreviousVisible() : GetNextVisible();
        // At either end the key still counts as used, though nothing moves.
        if (!q)
            return 1;
        // With multiple selection only the active item moves; Space is what flips an item's
        // selection.
        q->Activate();
        if (single)
            selectByKey(q);
        return 1;
    }
    case gbuiTreeKey::Left:
        // Left works in two steps: an open item closes first, and only the next press moves to the
        // parent. A closed or childless root answers 0.
        if (HasChildren() && !IsCollapsed()) {
            tree->CollapseItem(this);
            return 1;
        }
        if (gbuiTreeItem* parent = m_parentTreeItem) {
            if (single) {
                SelectOne(parent);
                FireEvent(kSelectionChanged);
            }
            parent->Activate();
            if (single && scroll)
                ScrollItemIntoView(*parent);
            return 1;
        }
        return 0;
    case gbuiTreeKey::Right:
        if (!HasChildren())
            return 0;
        // The mirror of Left: the first press opens the item, the next goes to its first child.
        if (IsCollapsed()) {
            tree->ExpandItem(this);
            return 1;
        }
        if (gbuiTreeItem* first = GetFirstChild()) {
            if (single) {
                SelectOne(first);
                FireEvent(kSelectionChanged);
            }
            first->Activate();
            if (single && scroll)
                ScrollItemIntoView(*first);
        }
        return 1;
    case gbuiTreeKey::Home: {
        gbuiTreeItem* first = tree->GetFirstRootItem();
        if (!single) {
            // With multiple selection the polled path uses the key up without moving; only a
            // window key activates the first root.
            if (!polled && first)
                first->Activate();
            return 1;
        }
        if (!first)
            return 1;
        gbuiTreeSetSelected(first, true);
        first->Activate();
        tree->ForEachItem([&](gbuiTreeItem* item) {
            if (item != first)
                gbuiTreeSetSelected(item, false);
        });
        FireEvent(kSelectionChanged);
        if (scroll)
            ScrollItemIntoView(*first);
        return 1;
    }
    case gbuiTreeKey::End: {
        gbuiTreeItem* last = tree->GetLastRootItem();
        if (!last)
            return 0;
        last->Activate();
        if (!single)
            return 1;
        // Items before the last root lose the selection; its own subtree
        // comes after it and keeps it.
        bool before = true;
        // Relies on ForEachItem visiting roots in order and parents before their children. With
        // roots A and B and a child B1 under B, A and its subtree are cleared while B1 is left as
        // it was.
        tree->ForEachItem([&](gbuiTreeItem* item) {
            if (item == last)
                before = false;
            if (before)
                gbuiTreeSetSelected(item, false);
        });
        gbuiTreeSetSelected(last, true);
        FireEvent(kSelectionChanged);
        if (scroll)
            ScrollItemIntoView(*last);
        return 1;
    }
    case gbuiTreeKey::None:
        break;
    }
    return 0;
}

// --- Inside a scrolling tree

gbuiTreeScrollHost* gbuiTreeScrollHost::Of(const gbuiBasicControl* control)
{
    // Goes two levels up, testing each with IsRealParent before using it; a holder of another type
    // makes the cast below answer null.
    const gbuiBasicControl* parent = control ? control->GetParent() : nullptr;
    if (!gbuiBasicControl::IsRealParent(parent))
        return nullptr;
    gbuiBasicControl* holder = parent->GetParent();
    if (!gbuiBasicControl::IsRealParent(holder))
        return nullptr;
    return dynamic_cast<gbuiTreeScrollHost*>(holder);
}

void gbuiTreeItem::ScrollItemIntoView(gbuiTreeItem& item)
{
    // The item's control parent is the internal tree, whose parent's parent
    // holds it.
    const gbuiBasicControl* tree = item.GetParent();
    gbuiTreeScrollHost* host = gbuiBasicControl::IsRealParent(tree) ? gbuiTreeScrollHost::Of(tree) : nullptr;
    const gbuiSimpleTreeControl* owner = item.m_owningTreeControl;
    float value = 0.0f;
    // The host is tested first, as the call goes through it; without a vertical scroll bar the
    // call answers false and nothing scrolls.
    if (!host || !owner || !host->GetVerticalScrollValue(value))
        return;
    const float itemHeight = owner->m_verticalSpacing + owner->m_heightOfTreeItems;
    // With value 100, view height 60 and item height 18, a y from 100 to 142 needs no scrolling.
    // An item at 150 sets the value to 150 and one at 90 sets it to 90, so either is asked to the
    // top of the view.
    if (value > item.m_y || value + host->GetViewHeight() - itemHeight < item.m_y)
        host->SetVerticalScrollValue(item.m_y);
}

void gbuiInternalTreeItem::OnLButtonDown(float x, float y, uint32_t keys)
{
    gbuiTreeItem::OnLButtonDown(x, y, keys);
    const gbuiBasicControl* tree = GetParent();
    // Comes after the base call, whose Activate could otherwise take the focus back from the
    // thumb.
    if (gbuiTreeScrollHost* host = IsRealParent(tree) ? gbuiTreeScrollHost::Of(tree) : nullptr)
        host->FocusVerticalThumb();
}

int32_t gbuiInternalTreeItem::OnNavigationKey()
{
    // Goes straight to gbuiBasicControl: gbuiTreeItem's version would run HandleTreeKey without
    // scrolling and use the key up first.
    if (gbuiBasicControl::OnNavigationKey())
        return 1;
    return HandleTreeKey(0, true, true);
}

int32_t gbuiInternalTreeItem::OnKeyDown(int32_t key, int32_t modifiers)
{
    // Skips gbuiTreeItem's version for the same reason, so that the key reaches HandleTreeKey
    // once, with scrolling on.
    if (gbuiBasicControl::OnKeyDown(key, modifiers))
        return 1;
    return HandleTreeKey(key, false, true);
}
