// The tree control's record, its items' making, adding and removing,
// opening and closing, its settings and its layout.
#include "gbuiSimpleTreeControl.h"

#include "ZQArchive.h"

#include "NiSourceTexture.h"
#include "TreeElbow.h"
#include "gbuiGUIPartition.h"
#include "gbuiLib.h"
#include "gbuiStreamPosition.h"
#include "gbuiStyles.h"

// -23 first version of the tree's own record.
ZQ_IMPLEMENT_SERIAL(gbuiSimpleTreeControl, gbuiPanel, gbuiSimpleTreeControl::kVersion)
// -23 first version (no members of its own).
ZQ_IMPLEMENT_SERIAL(gbuiInternalSimpleTreeControl, gbuiSimpleTreeControl, gbuiInternalSimpleTreeControl::kVersion)

namespace {
// The open buttons are drawn at 600 pixels to the screen's height.
constexpr float kOpenButtonUnitsPerPixel = 1.0f / 600.0f;
constexpr float kOpenButtonMadeDepth = 0.5f;
// The float the line is made with that it does not use.
constexpr float kElbowUnused = 0.25f;
constexpr float kElbowLineWidth = 1.0f;
// The item events the tree keeps for its items, in the order a new item
// takes them.
constexpr int32_t kTreeItemEventCodes[] = {GBUI_EV_DEFAULT_ACTION, gbuiTreeItem::kSelectionChanged, GBUI_EV_LDOUBLE,
                                     GBUI_EV_LCLICK};

// EnableEvent uses this to choose between the items and the panel. It reads the same table as
// CreateItem, so a code added there reaches both.
bool gbuiTreeIsItemEvent(int32_t code)
{
    for (int32_t c : kTreeItemEventCodes) {
        if (c == code)
            return true;
    }
    return false;
}

// The next link is read after fn returns, so fn must not remove or delete the root it is given.
template <class Fn>
void gbuiTreeEachRoot(const gbuiList<gbuiTreeItem>& roots, Fn&& fn)
{
    for (const gbuiListBase::Node* n = roots.GetHead(); n; n = n->next)
        fn(static_cast<gbuiTreeItem*>(n->element));
}

// The file name a texture is saved under: only an engine source texture's
// own (not a subclass's).
std::string gbuiConnectionTextureName(const NiTexture* texture)
{
    // Compares the exact type record, so a null texture or one of a derived type gives an empty
    // name.
    if (!texture || texture->GetTypeRecord() != &NiSourceTexture::ms_RTTI)
        return std::string();
    const char* name = static_cast<const NiSourceTexture*>(texture)->GetFileName();
    return name ? name : "";
}
}  // namespace

// Within the destructor virtual calls stop at this class, so the Relayout at the end of
// RemoveAllItems is this class's own and not an override's.
gbuiSimpleTreeControl::~gbuiSimpleTreeControl() { RemoveAllItems(); }

void gbuiSimpleTreeControl::GetOwnedControls(std::vector<gbuiBasicControl*>& out) const
{
    // Lists the roots only; items further down are reached through their parents' m_children.
    gbuiTreeEachRoot(m_rootItems, [&](gbuiTreeItem* root) { out.push_back(root); });
}

// Uses RemoveAll where RemoveAllItems uses DeleteAll, and leaves the selection and the layout as
// they are.
void gbuiSimpleTreeControl::ForgetOwnedControls() { m_rootItems.RemoveAll(); }

bool gbuiSimpleTreeControl::Serialize(ZQArchive& ar)
{
    // The order of the calls below is the layout of the record, for loading and storing alike.
    // Moving, adding or dropping one changes what existing files mean.
    ZQ_SERIALIZE_BEGIN(ar, gbuiPanel);
    SerializeUInt(ar, &m_treeFlags, "m_treeFlags");
    SerializeFloat(ar, &m_connectionColor.r, "m_connectionColor.r");
    SerializeFloat(ar, &m_connectionColor.g, "m_connectionColor.g");
    SerializeFloat(ar, &m_connectionColor.b, "m_connectionColor.b");
    SerializeFloat(ar, &m_connectionColor.a, "m_connectionColor.a");
    std::string filename;
    // Without a texture the name kept from the last load is written, so a tree loaded while
    // pictures are not made still saves its texture's name.
    if (ar.IsStoring())
        filename = m_connectionTexture ? gbuiConnectionTextureName(m_connectionTexture) : m_connectionTextureName;
    SerializeString(ar, &filename, "filename");
    if (ar.IsLoading() && ar.IsOk()) {
        // The old texture goes even if no new one is fetched, and the name is kept in either case
        // for a later save.
        m_connectionTexture = nullptr;
        m_connectionTextureName = filename;
        if (!filename.empty() && !gbuiPicturesUnmadeScope::Active()) {
            // The load may read from the layout's own file.
            gbuiKeepStreamPosition keep(&ar);
            m_connectionTexture = gbuiLib::Get()->GetTexture(filename.c_str());
        }
    }
    // The selection is read before the items are, so it can't be checked against them here;
    // RelinkItems does that during Rebuild.
    SerializePointer(ar, &m_selectedTreeItem, "m_selectedTreeItem");
    SerializePointer(ar, &m_styleOfTreeItems, "m_styleOfTreeItems");
    SerializeFloat(ar, &m_heightOfTreeItems, "m_heightOfTreeItems");
    SerializeFloat(ar, &m_widthOfTreeItems, "m_widthOfTreeItems");
    SerializeFloat(ar, &m_verticalSpacing, "m_verticalSpacing");
    SerializePointer(ar, &m_openButtonStyle, "m_openButtonStyle");
    SerializeFloat(ar, &m_indent, "m_indent");
    // When storing this is the number of roots; when loading the value is overwritten by the
    // file's.
    int32_t count = int32_t(m_rootItems.GetCount());
    SerializeInt(ar, &count, "count");
    if (ar.IsStoring()) {
        gbuiTreeEachRoot(m_rootItems, [&](gbuiTreeItem* root) { SerializeItemPointer(ar, &root, "item"); });
    } else if (ar.IsOk()) {
        // Loading replaces the roots the tree already has instead of adding to them.
        m_rootItems.DeleteAll();
        // The count comes from the file and is checked before it drives the loop. A negative one
        // sets the archive's error, and one that CheckCount refuses becomes 0, so neither reads an
        // item.
        if (count < 0)
            ar.SetError("negative count of tree items");
        // Each record is at least its one-byte tag.
        else if (!ar.CheckCount(count, 1))
            count = 0;
        for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
            gbuiTreeItem* root = nullptr;
            // A null record is skipped, so the tree can end up with fewer roots than the count
            // says.
            if (SerializeItemPointer(ar, &root, "item") && root)
                m_rootItems.Append(root);
        }
    }
    // Drops the bits set before the load, so that none of them mixes with those read next.
    if (ar.IsLoading())
        m_itemEvents.ClearAll();
    SerializeEventBits(ar, m_itemEvents, m_id);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool gbuiInternalSimpleTreeControl::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiSimpleTreeControl);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

// --- Settings passed on to the items

void gbuiSimpleTreeControl::SetId(int32_t id)
{
    gbuiBasicControl::SetId(id);
    // Items carry the tree's own id: CreateItem makes them with m_id, and a later change is handed
    // to the roots here.
    gbuiTreeEachRoot(m_rootItems, [&](gbuiTreeItem* root) { root->SetId(id); });
}

void gbuiSimpleTreeControl::SetScaled(bool scaled)
{
    gbuiPanel::SetScaled(scaled);
    gbuiTreeEachRoot(m_rootItems, [&](gbuiTreeItem* root) { root->SetScaled(scaled); });
}

void gbuiSimpleTreeControl::EnableEvent(int32_t code)
{
    if (!gbuiTreeIsItemEvent(code)) {
        gbuiPanel::EnableEvent(code);
        return;
    }
    // An item event is not enabled on the panel itself. It is remembered here so that CreateItem
    // can enable it on items made later, and passed at once to the roots already there.
    m_itemEvents.Set(uint32_t(code));
    gbuiTreeEachRoot(m_rootItems, [&](gbuiTreeItem* root) { root->EnableEvent(code); });
}

void gbuiSimpleTreeControl::SetEventSink(gbuiEventQueue* sink)
{
    gbuiPanel::SetEventSink(sink);
    gbuiTreeEachRoot(m_rootItems, [&](gbuiTreeItem* root) { root->SetEventSink(sink); });
}

// Rebuilds parent, level and owner links from the child lists alone, so whatever the items held
// before does not matter. It must run after the roots and their children are in place.
void gbuiSimpleTreeControl::RelinkItems()
{
    // Having no selection counts as valid; otherwise the walk below has to meet the selected item.
    bool selectedIsOurs = m_selectedTreeItem == nullptr;
    // Roots are set first, since the walk works out each child's level from its parent's: a root
    // at 0 gives its children 1 and theirs 2.
    gbuiTreeEachRoot(m_rootItems, [](gbuiTreeItem* root) {
        root->m_parentTreeItem = nullptr;
        root->m_indentationLevel = 0;
    });
    // Depth-first: each parent's level is set before its children's.
    ForEachItem([&](gbuiTreeItem* item) {
        if (item == m_selectedTreeItem)
            selectedIsOurs = true;
        item->m_owningTreeControl = this;
        for (const gbuiListBase::Node* n = item->m_children.GetHead(); n; n = n->next) {
            auto* child = static_cast<gbuiTreeItem*>(n->element);
            child->m_parentTreeItem = item;
            child->m_indentationLevel = item->m_indentationLevel + 1;
        }
    });
    // A selection named in a file that is none of this tree's items.
    if (!selectedIsOurs)
        m_selectedTreeItem = nullptr;
}

void gbuiSimpleTreeControl::Rebuild(gbuiGUIPartition* partition)
{
    // The panel is rebuilt before the items, and the layout comes last, when every item has been
    // rebuilt and has its parent.
    gbuiPanel::Rebuild(partition);
    // The links as the items stand (a file's may say otherwise).
    RelinkItems();
    ForEachItem([&](gbuiTreeItem* item) {
        // A layout gives its items the style of their style's id, as it
        // gives its own controls theirs.
        if (partition && item->GetStyle() && item->GetStyle()->m_id != 0) {
            // If the partition has no style of that id, the item keeps the one it has. Id 0 is not
            // looked up at all.
            if (BasicControlStyle* style = partition->FindStyleById(item->GetStyle()->m_id))
                item->AssignStyle(style);
        }
        item->Rebuild(partition);
        item->SetParent(this);
    });
    Relayout();
}

// --- Items

gbuiTreeItem* gbuiSimpleTreeControl::CreateItem(const char* text)
{
    // The new item belongs to no tree yet: neither owner nor parent item is set here. It has to be
    // handed to AddRootItem or AddChildItem, which accept only items without either.
    auto* item = new gbuiInternalTreeItem(m_id, m_styleOfTreeItems, 0.0f, 0.0f, m_widthOfTreeItems,
                                          m_heightOfTreeItems, text, nullptr);
    const uint32_t drawFlags = (item->m_flags & GBUI_CTRL_SCALED) ? GBUI_DRAW_UNIT_COORDS : 0;
    if (const GlyphStyle* style = m_openButtonStyle) {
        NiPointer<gbuiGlyph2D> button =
            new gbuiGlyph2D(style->m_texture.m_spTexture, style->m_glyphTextureLeft, style->m_glyphTextureTop,
                            style->m_glyphTextureWidth, style->m_glyphTextureHeight, style->m_glyphOffsetX,
                            style->m_glyphOffsetY, style->m_glyphColorByState[0], drawFlags, 1.0f, 1.0f);
        button->SetReferencePixelHeight(kOpenButtonUnitsPerPixel);
        float w = float(style->m_glyphTextureWidth), h = float(style->m_glyphTextureHeight);
        // In scaled mode sizes are shares of a 1024 by 768 screen: a glyph 16 pixels wide becomes
        // 16 / 1024 = 0.015625.
        if (m_flags & GBUI_CTRL_SCALED) {
            w /= 1024.0f;
            h /= 768.0f;
        }
        // Centred in the indent column left of the item, and on the item.
        button->SetPosition(-(w + (m_indent - w) * 0.5f), (m_heightOfTreeItems - h) * 0.5f, kOpenButtonMadeDepth,
                            false);
        item->m_openButton = button;
        item->GetScreenNode()->AddChildNode(button->GetNode());
    }
    // The line is made with zero position and size. Whether it is made depends on the texture at
    // this moment and not on kDrawConnections, so an item created without a texture gets none
    // here.
    if (m_connectionTexture) {
        item->m_elbow = new TreeElbow(m_connectionTexture, 0.0f, 0.0f, 0.0f, 0.0f, kElbowUnused, kElbowLineWidth,
                                      m_connectionColor, drawFlags, 1.0f, 1.0f);
        item->GetScreenNode()->AddChildNode(item->m_elbow->GetNode());
    }
    // Brings the new item level with what EnableEvent has recorded so far.
    for (int32_t code : kTreeItemEventCodes) {
        if (m_itemEvents.Test(uint32_t(code)))
            item->EnableEvent(code);
    }
    item->SetEventSink(m_pEventSink);
    // The hotspot reaches left over the indent column, so that the open button placed there lies
    // within it.
    item->SetHotspot(ScreenRect(-m_indent, m_widthOfTreeItems, 0.0f, m_heightOfTreeItems));
    return item;
}

void gbuiSimpleTreeControl::AddRootItem(gbuiTreeItem* item)
{
    // An item belongs to one tree, in one place.
    if (!item || item->m_owningTreeControl || item->m_parentTreeItem)
        return;
    // The guard above has ruled out an item that is already in a tree or under a parent, so it
    // can't be appended to two lists.
    m_rootItems.Append(item);
    item->m_owningTreeControl = this;
    item->m_parentTreeItem = nullptr;
    item->SetParent(this);
    Relayout();
}

void gbuiSimpleTreeControl::AddChildItem(gbuiTreeItem* item, gbuiTreeItem* parent)
{
    if (!item || !parent || item->m_owningTreeControl || item->m_parentTreeItem)
        return;
    // A parent that has no owner yet is accepted; one that belongs to another tree is not.
    if (parent->m_owningTreeControl && parent->m_owningTreeControl != this)
        return;
    // kMaxDepth is the deepest level allowed: a parent at kMaxDepth - 1 can still take a child,
    // one at kMaxDepth can't.
    if (parent->m_indentationLevel + 1 > kMaxDepth)
        return;
    // Not under itself.
    for (const gbuiTreeItem* up = parent; up; up = up->m_parentTreeItem) {
        // Starts at the parent itself, so both an item under itself and an item under its own
        // descendant are refused. Such a loop would leave a depth-first walk without an end.
        if (up == item)
            return;
    }
    parent->m_children.Append(item);
    // The level is fixed from the parent as it stands now, so the parent should already be in its
    // own place.
    item->m_indentationLevel = parent->m_indentationLevel + 1;
    item->m_owningTreeControl = this;
    item->m_parentTreeItem = parent;
    // Items are child controls of the tree, not of their parent item.
    item->SetParent(this);
    // Under a closed item it stays hidden until that item opens.
    if (parent->IsCollapsed())
        item->Hide(false);
    Relayout();
}

void gbuiSimpleTreeControl::RemoveAllItems()
{
    m_rootItems.DeleteAll();
    // The selection must not go on naming an item of the emptied tree. Relayout then finds no
    // roots and sets the total height to 0.
    m_selectedTreeItem = nullptr;
    Relayout();
}

void gbuiSimpleTreeControl::ExpandItem(gbuiTreeItem* item)
{
    if (!item)
        return;
    // Opening changes how much room the branch takes, so the roots after it have to be placed
    // again. The same goes for closing and toggling.
    item->Expand();
    Relayout();
}

void gbuiSimpleTreeControl::CollapseItem(gbuiTreeItem* item)
{
    if (!item)
        return;
    item->Collapse();
    Relayout();
}

void gbuiSimpleTreeControl::ToggleItem(gbuiTreeItem* item)
{
    if (!item)
        return;
    if (item->IsCollapsed())
        item->Expand();
    else
        item->Collapse();
    Relayout();
}

void gbuiSimpleTreeControl::ExpandRoots()
{
    // Opens the roots only; their children are not told to open here.
    gbuiTreeEachRoot(m_rootItems, [](gbuiTreeItem* root) { root->Expand(); });
    Relayout();
}

void gbuiSimpleTreeControl::CollapseAll()
{
    // Visits the roots only and lays out once at the end; anything deeper is left to the item's
    // own Collapse.
    gbuiTreeEachRoot(m_rootItems, [](gbuiTreeItem* root) { root->Collapse(); });
    Relayout();
}

gbuiTreeItem* gbuiSimpleTreeControl::GetFirstRootItem() const
{
    const gbuiListBase::Node* head = m_rootItems.GetHead();
    return head ? static_cast<gbuiTreeItem*>(head->element) : nullptr;
}

gbuiTreeItem* gbuiSimpleTreeControl::GetLastRootItem() const
{
    // Follows the links from the head to the last node. With no roots both the loop and the result
    // see a null node, so the answer is null.
    const gbuiListBase::Node* n = m_rootItems.GetHead();
    while (n && n->next)
        n = n->next;
    return n ? static_cast<gbuiTreeItem*>(n->element) : nullptr;
}

gbuiTreeItem* gbuiSimpleTreeControl::GetFirstSelectedItem() const
{
    // Roots are asked in list order, so a selected item in an earlier root's branch wins over one
    // in a later branch.
    for (const gbuiListBase::Node* n = m_rootItems.GetHead(); n; n = n->next) {
        if (gbuiTreeItem* found = static_cast<gbuiTreeItem*>(n->element)->FindFirstSelected())
            return found;
    }
    return nullptr;
}

// Prefers the first visible selected item in the walk and falls back on the first visible one. A
// selected item that is not visible is passed over, and the result is null when no item is
// visible.
gbuiTreeItem* gbuiSimpleTreeControl::GetKeyItem() const
{
    gbuiTreeItem* chosen = nullptr;
    gbuiTreeItem* first = nullptr;
    ForEachItem([&](gbuiTreeItem* item) {
        // The walk is not broken off, so once an item is chosen the remaining visits return at
        // once and the first match stands.
        if (chosen || !item->IsVisible())
            return;
        if (!first)
            first = item;
        if (item->m_state & GBUI_STATE_SELECTED)
            chosen = item;
    });
    return chosen ? chosen : first;
}

gbuiBasicControl* gbuiSimpleTreeControl::GetTabStop()
{
    // A hidden tree offers no stop. Otherwise the stop is an item and never the tree itself.
    gbuiTreeItem* item = IsHiddenInTree() ? nullptr : GetKeyItem();
    // Items that never take the keys make no stop.
    return item && !(item->m_flags & GBUI_CTRL_NO_ACTIVATE) ? item : nullptr;
}

// --- Settings

void gbuiSimpleTreeControl::SetTreeFlag(bool on)
{
    // Changes the one bit and keeps the others. An unchanged value returns early, which spares a
    // layout and the m_afterLayout call.
    const uint32_t flags = on ? (m_treeFlags | kDrawConnections) : (m_treeFlags & ~kDrawConnections);
    if (flags == m_treeFlags)
        return;
    m_treeFlags = flags;
    Relayout();
}

void gbuiSimpleTreeControl::SetHeightOfTreeItems(float h)
{
    if (h == m_heightOfTreeItems)
        return;
    // Only the tree's value is stored here; no setter is called on the items, unlike
    // SetWidthOfTreeItems.
    m_heightOfTreeItems = h;
    Relayout();
}

void gbuiSimpleTreeControl::SetIndent(float indent)
{
    if (indent == m_indent)
        return;
    m_indent = indent;
    Relayout();
}

void gbuiSimpleTreeControl::SetOpenButtonStyle(GlyphStyle* style)
{
    // Null is ignored, so a style can be replaced through this call but not taken away.
    if (!style || style == m_openButtonStyle)
        return;
    // CreateItem reads this style when it makes a button, so the new one applies to items created
    // from now on.
    m_openButtonStyle = style;
    Relayout();
}

void gbuiSimpleTreeControl::SetStyleOfTreeItems(BasicControlStyle* style)
{
    if (!style || style == m_styleOfTreeItems)
        return;
    // Existing items get the style through their roots, later ones from CreateItem. There is no
    // Relayout here.
    gbuiTreeEachRoot(m_rootItems, [&](gbuiTreeItem* root) { root->SetStyle(style); });
    m_styleOfTreeItems = style;
}

void gbuiSimpleTreeControl::SetWidthOfTreeItems(float w)
{
    if (w == m_widthOfTreeItems)
        return;
    // Passed on in the same way as the style, also without a Relayout.
    gbuiTreeEachRoot(m_rootItems, [&](gbuiTreeItem* root) { root->SetWidth(w); });
    m_widthOfTreeItems = w;
}

// --- Layout

void gbuiSimpleTreeControl::Relayout()
{
    float y = 0.0f;
    // Each root is placed at y and returns where the next one starts: if the first returns 60, the
    // second is laid out at 60. The last value is the height of the whole tree.
    gbuiTreeEachRoot(m_rootItems, [&](gbuiTreeItem* root) { y = root->LayoutAt(y); });
    m_totalHeight = y;
    // The callback may call a setter that comes back to Relayout. The flag lets that inner call
    // place the items and update the height but keeps it from calling the callback again.
    if (m_afterLayout && !m_inAfterLayout) {
        m_inAfterLayout = true;
        m_afterLayout(*this);
        m_inAfterLayout = false;
    }
}

void gbuiInternalSimpleTreeControl::Relayout()
{
    // The base goes first, so that m_totalHeight is up to date and m_afterLayout has run before
    // the host works out its scroll range. A tree without a host skips that step.
    gbuiSimpleTreeControl::Relayout();
    if (gbuiTreeScrollHost* host = gbuiTreeScrollHost::Of(this))
        host->UpdateScrollRange();
}
