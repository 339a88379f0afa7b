// The tree item's life, record, the settings it passes down to its child
// items, its extra drawables and clipping, and its layout.
#include "gbuiTreeItem.h"

#include <cmath>

#include "ZQArchive.h"

#include "TreeElbow.h"
#include "gbuiScreenMetrics.h"
#include "gbuiSimpleTreeControl.h"
#include "gbuiStyles.h"

// -23 first version of the item's own record.
ZQ_IMPLEMENT_SERIAL(gbuiTreeItem, gbuiBasicControl, gbuiTreeItem::kVersion)
// -23 first version (no members of its own).
ZQ_IMPLEMENT_SERIAL(gbuiInternalTreeItem, gbuiTreeItem, gbuiInternalTreeItem::kVersion)

namespace {
constexpr float kOpenButtonDepth = -0.95f;
constexpr float kElbowDepth = -0.25f;
// The reference screen's height: a scaled line's corner sits on its pixels.
constexpr float kTreeReferenceHeight = 768.0f;

template <class Fn>
void gbuiEachChildItem(const gbuiList<gbuiTreeItem>& list, Fn&& fn)
{
    // The link is read after the callback returns, so a callback must not remove or delete the
    // item it is given.
    for (const gbuiListBase::Node* n = list.GetHead(); n; n = n->next)
        fn(static_cast<gbuiTreeItem*>(n->element));
}
}  // namespace

// --- Life

gbuiTreeItem::gbuiTreeItem()
{
    // Shown items do not rebuild their window's tab order.
    m_flags |= GBUI_CTRL_NO_TAB;
}

gbuiTreeItem::gbuiTreeItem(int32_t id, BasicControlStyle* style, float x, float y, float w, float h, const char* text,
                           const char* toolTipText)
    : gbuiBasicControl(id, style, x, y, w, h, text, toolTipText)
{
    m_flags |= GBUI_CTRL_NO_TAB;
}

gbuiTreeItem::~gbuiTreeItem()
{
    m_children.DeleteAll();
    // Must run before the pointers are cleared, because DetachTreeDrawables skips a null button or
    // line and would leave its node on the screen node.
    DetachTreeDrawables();
    m_elbow = nullptr;
    m_openButton = nullptr;
}

void gbuiTreeItem::GetOwnedControls(std::vector<gbuiBasicControl*>& out) const
{
    gbuiEachChildItem(m_children, [&](gbuiTreeItem* child) { out.push_back(child); });
}

// Uses RemoveAll rather than the destructor's DeleteAll, so the destructor then finds no child
// items to destroy and their lifetime is up to the caller.
void gbuiTreeItem::ForgetOwnedControls() { m_children.RemoveAll(); }

bool gbuiTreeItem::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiBasicControl);
    SerializeInt(ar, &m_collapsed, "m_collapsed");
    SerializeInt(ar, &m_indentationLevel, "m_indentationLevel");
    SerializePointer(ar, &m_parentTreeItem, "m_parentTreeItem");
    SerializePointer(ar, &m_owningTreeControl, "m_owningTreeControl");
    // The count goes before the items so that loading knows how many to read.
    int32_t count = int32_t(m_children.GetCount());
    SerializeInt(ar, &count, "count");
    if (ar.IsStoring()) {
        gbuiEachChildItem(m_children, [&](gbuiTreeItem* child) { SerializeItemPointer(ar, &child, "item"); });
    } else if (ar.IsOk()) {
        // Loading replaces the present children. The loop below stops at the first archive error
        // and skips null items, so the list can end shorter than the count.
        m_children.DeleteAll();
        if (count < 0)
            ar.SetError("negative count of tree items");
        // Each record is at least its one-byte tag.
        else if (!ar.CheckCount(count, 1))
            count = 0;
        for (int32_t i = 0; i < count && ar.IsOk(); ++i) {
            gbuiTreeItem* child = nullptr;
            if (SerializeItemPointer(ar, &child, "item") && child)
                m_children.Append(child);
        }
    }
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

bool gbuiInternalTreeItem::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiTreeItem);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

// --- Settings passed down

void gbuiTreeItem::SetWidth(float w)
{
    // The test is against the tree's stored width, not the item's own, so the tree has to pass a
    // new width down before it stores it; stored first, every item would return here.
    if (!m_owningTreeControl || w == m_owningTreeControl->m_widthOfTreeItems)
        return;
    gbuiBasicControl::SetWidth(w);
    // The hotspot starts one indent left of the item so that the button column takes clicks too.
    // With indent 20, width 100 and height 16 it runs from -20 to 100 across and 0 to 16 down.
    SetHotspot(ScreenRect(-m_owningTreeControl->m_indent, w, 0.0f, m_owningTreeControl->m_heightOfTreeItems));
    gbuiEachChildItem(m_children, [&](gbuiTreeItem* child) { child->SetWidth(w); });
}

void gbuiTreeItem::SetStyle(BasicControlStyle* style)
{
    // As with the width, a new style must arrive before the tree records it.
    if (!m_owningTreeControl || style == m_owningTreeControl->m_styleOfTreeItems)
        return;
    gbuiBasicControl::SetStyle(style);
    gbuiEachChildItem(m_children, [&](gbuiTreeItem* child) { child->SetStyle(style); });
}

void gbuiTreeItem::SetId(int32_t id)
{
    gbuiBasicControl::SetId(id);
    gbuiEachChildItem(m_children, [&](gbuiTreeItem* child) { child->SetId(id); });
}

void gbuiTreeItem::SetScaled(bool scaled)
{
    gbuiBasicControl::SetScaled(scaled);
    gbuiEachChildItem(m_children, [&](gbuiTreeItem* child) { child->SetScaled(scaled); });
}

void gbuiTreeItem::EnableEvent(int32_t code)
{
    gbuiBasicControl::EnableEvent(code);
    gbuiEachChildItem(m_children, [&](gbuiTreeItem* child) { child->EnableEvent(code); });
}

void gbuiTreeItem::SetEventSink(gbuiEventQueue* sink)
{
    gbuiBasicControl::SetEventSink(sink);
    gbuiEachChildItem(m_children, [&](gbuiTreeItem* child) { child->SetEventSink(sink); });
}

// --- Drawables and clipping

void gbuiTreeItem::AttachTreeDrawables()
{
    if (!m_spScreenNode)
        return;
    if (m_openButton)
        m_spScreenNode->AddChildNode(m_openButton->GetNode());
    // The line only while the tree draws lines.
    if (m_elbow && m_owningTreeControl && (m_owningTreeControl->m_treeFlags & gbuiSimpleTreeControl::kDrawConnections))
        m_spScreenNode->AddChildNode(m_elbow->GetNode());
}

void gbuiTreeItem::DetachTreeDrawables()
{
    if (!m_spScreenNode)
        return;
    if (m_openButton)
        m_spScreenNode->RemoveChildNode(m_openButton->GetNode());
    if (m_elbow)
        m_spScreenNode->RemoveChildNode(m_elbow->GetNode());
}

void gbuiTreeItem::Show(bool force)
{
    // Read before the base call, which can change the hidden bit; read afterwards, an item just
    // shown could look as if it had been visible already.
    const bool attach = force || (m_state & GBUI_STATE_HIDDEN);
    gbuiBasicControl::Show(force);
    if (attach) {
        AttachTreeDrawables();
        m_spScreenNode->UpdateAtTime(0.0f, false);
    }
}

void gbuiTreeItem::Hide(bool force)
{
    const bool detach = force || !(m_state & GBUI_STATE_HIDDEN);
    gbuiBasicControl::Hide(force);
    if (detach) {
        DetachTreeDrawables();
        if (m_spScreenNode)
            m_spScreenNode->UpdateAtTime(0.0f, false);
    }
}

void gbuiTreeItem::ComputeAncestoralClipRect(ScreenRect& out) const
{
    // In item coordinates the parent's origin is at minus the item's position: an item at 40, 60
    // sized 100 by 16 gives -40 to 100 across and -60 to 16 down.
    ComputeClipFromArea(ScreenRect(-m_x, m_w, -m_y, m_h), out);
}

void gbuiTreeItem::ApplyTreeClip()
{
    ApplyClipToDrawable(m_openButton, ScreenRect());
    ApplyClipToDrawable(m_elbow, ScreenRect());
}

bool gbuiTreeItem::UpdateClipRect()
{
    if (!gbuiBasicControl::UpdateClipRect())
        return false;
    ApplyTreeClip();
    return true;
}

void gbuiTreeItem::Rebuild(gbuiGUIPartition* partition)
{
    gbuiBasicControl::Rebuild(partition);
    m_flags |= GBUI_CTRL_NO_TAB;
    if (!m_owningTreeControl)
        return;
    SetHotspot(ScreenRect(-m_owningTreeControl->m_indent, m_owningTreeControl->m_widthOfTreeItems, 0.0f,
                          m_owningTreeControl->m_heightOfTreeItems));
    // A button and line made in code go to the new screen node.
    if (!(m_state & GBUI_STATE_HIDDEN))
        AttachTreeDrawables();
}

// --- Hierarchy and layout

gbuiTreeItem* gbuiTreeItem::GetFirstChild() const
{
    const gbuiListBase::Node* head = m_children.GetHead();
    return head ? static_cast<gbuiTreeItem*>(head->element) : nullptr;
}

gbuiTreeItem* gbuiTreeItem::GetLastChild() const
{
    const gbuiListBase::Node* n = m_children.GetHead();
    while (n && n->next)
        n = n->next;
    return n ? static_cast<gbuiTreeItem*>(n->element) : nullptr;
}

void gbuiTreeItem::Expand()
{
    if (!m_collapsed)
        return;
    m_collapsed = 0;
    // Only one level is shown, and nothing is placed here: LayoutAt has to run afterwards to make
    // room for the children.
    gbuiEachChildItem(m_children, [](gbuiTreeItem* child) { child->Show(false); });
}

void gbuiTreeItem::Collapse()
{
    if (m_collapsed)
        return;
    m_collapsed = 1;
    // Children collapse as well as hide, so a later Expand of this item opens one level with every
    // child closed.
    gbuiEachChildItem(m_children, [](gbuiTreeItem* child) {
        child->Collapse();
        child->Hide(false);
    });
}

void gbuiTreeItem::SetHotspot(const ScreenRect& rect)
{
    m_hotspot = rect;
    if (m_flags & GBUI_CTRL_SCALED) {
        // A scaled item's rectangle comes in fractions of the screen and is stored multiplied by
        // the screen size: 0.25 on a width of 1024 becomes 256.
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        m_hotspot = ScreenRect(rect.left * m->width, rect.right * m->width, rect.top * m->height,
                               rect.bottom * m->height);
    }
}

gbuiTreeItem* gbuiTreeItem::FindFirstSelected()
{
    if (m_state & GBUI_STATE_SELECTED)
        return this;
    for (const gbuiListBase::Node* n = m_children.GetHead(); n; n = n->next) {
        if (gbuiTreeItem* found = static_cast<gbuiTreeItem*>(n->element)->FindFirstSelected())
            return found;
    }
    return nullptr;
}

// Walks the open subtree depth-first, each call handing the next free y to the following item.
// With height 16 and spacing 2, an open item at 0 with two leaf children puts them at 18 and 36
// and answers 54.
float gbuiTreeItem::LayoutAt(float y)
{
    gbuiSimpleTreeControl* tree = m_owningTreeControl;
    if (!tree)
        return y;
    const float height = tree->m_heightOfTreeItems, indent = tree->m_indent;
    // Level 0 already stands one indent in, which leaves the column on its left for the button and
    // line.
    SetPosition(indent * float(m_indentationLevel + 1), y, false);
    SetSize(tree->m_widthOfTreeItems, height);
    SetHotspot(ScreenRect(-indent, tree->m_widthOfTreeItems, 0.0f, height));
    if (m_openButton && tree->m_openButtonStyle) {
        const GlyphStyle* style = tree->m_openButtonStyle;
        float w = float(style->m_glyphTextureWidth), h = float(style->m_glyphTextureHeight);
        if (m_flags & GBUI_CTRL_SCALED) {
            // Glyph sizes are turned into fractions of a 1024 by 768 screen, so a width of 16
            // becomes 0.015625.
            w /= 1024.0f;
            h /= 768.0f;
        }
        // Open, closed, or no children.
        const int frame = HasChildren() ? (m_collapsed ? 1 : 0) : 2;
        m_openButton->SetTexelOffset(style->m_glyphTextureFrameOffsetsByState[frame].x,
                                     style->m_glyphTextureFrameOffsetsByState[frame].y);
        // Centres the button in the indent column: with indent 20 and width 12 it starts at -16
        // and ends at -4, four units from each side.
        m_openButton->SetPosition(-(w + (indent - w) * 0.5f), (height - h) * 0.5f, kOpenButtonDepth, false);
    }
    // Needs this item's new y and the previous sibling's, so siblings must be laid out in list
    // order.
    UpdateElbow();
    float next = y + tree->m_verticalSpacing + height;
    if (m_collapsed)
        return next;
    gbuiEachChildItem(m_children, [&](gbuiTreeItem* child) { next = child->LayoutAt(next); });
    // The subtree moved: clip everything again.
    ComputeAncestoralClipRect(m_ancestoralClipRect);
    ApplyClipToAll();
    ApplyTreeClip();
    return next;
}

void gbuiTreeItem::UpdateElbow()
{
    gbuiSimpleTreeControl* tree = m_owningTreeControl;
    if (!m_elbow || !tree)
        return;
    if (!(tree->m_treeFlags & gbuiSimpleTreeControl::kDrawConnections)) {
        m_spScreenNode->RemoveChildNode(m_elbow->GetNode());
        return;
    }
    const float half = tree->m_heightOfTreeItems * 0.5f;
    const gbuiTreeItem* previous = GetPreviousSibling();
    // From the previous sibling's centre, or from the item's own top.
    const float from = previous ? previous->m_y + half : m_y;
    // Negative, as the start lies above this item's centre. With height 16, own y 54 and a
    // previous sibling at 18, the line starts at 26 and the centre is 62, so dy is -36; with no
    // previous sibling it is -8.
    float dy = from - (m_y + half);
    // Rounds to the nearest whole pixel at the reference height: -0.0136 is about -10.44 pixels
    // and becomes -10/768.
    if (m_flags & GBUI_CTRL_SCALED)
        dy = std::floor(kTreeReferenceHeight * dy + 0.5f) / kTreeReferenceHeight;
    // The top is relative to the item: 8 - 36 gives -28, and a height of 36 brings the line back
    // down to the item's centre.
    m_elbow->SetPosition(-tree->m_indent * 0.5f, half + dy, kElbowDepth, false);
    m_elbow->SetSize(tree->m_indent * 0.5f, -dy);
    if (!(m_state & GBUI_STATE_HIDDEN))
        m_spScreenNode->AddChildNode(m_elbow->GetNode());
}
