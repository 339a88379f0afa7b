// The scrolling tree: forwarding to the internal tree, its scroll range and
// what its items ask of it, and its record.
#include "gbuiScrollableTreeControl.h"

#include <algorithm>

#include "ZQArchive.h"

#include "gbuiOwnedRecord.h"
#include "gbuiScrollablePanel.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiSimpleTreeControl.h"

// -23 first version of the record.
ZQ_IMPLEMENT_SERIAL(gbuiScrollableTreeControl, gbuiAutoScrollPanel, gbuiScrollableTreeControl::kVersion)

gbuiScrollableTreeControl::gbuiScrollableTreeControl()
    : m_internalSimpleTreeControl(new gbuiInternalSimpleTreeControl)
{
}

gbuiScrollableTreeControl::gbuiScrollableTreeControl(int32_t id, BasicControlStyle* style, float x, float y, float w,
                                                     float h, const char*, const char* text)
    : gbuiAutoScrollPanel(id, style, x, y, w, h, text, nullptr),
      m_internalSimpleTreeControl(new gbuiInternalSimpleTreeControl(id, nullptr, 0.0f, 0.0f, w, h, nullptr, nullptr))
{
    // The internal tree is built with a null style, so a scaled flag set on this control by its
    // base constructor has to be passed on by hand.
    if (m_flags & GBUI_CTRL_SCALED)
        m_internalSimpleTreeControl->SetScaled(true);
    m_internalSimpleTreeControl->SetParent(this);
}

gbuiScrollableTreeControl::~gbuiScrollableTreeControl() { ReplaceInternalTree(nullptr); }

// Takes ownership of `tree`, which may be null. It must not be the tree already held, as that one
// is deleted before the pointer is set; Serialize compares the two first.
void gbuiScrollableTreeControl::ReplaceInternalTree(gbuiInternalSimpleTreeControl* tree)
{
    if (m_internalSimpleTreeControl) {
        m_internalSimpleTreeControl->RemoveAllItems();
        delete m_internalSimpleTreeControl;
    }
    m_internalSimpleTreeControl = tree;
}

bool gbuiScrollableTreeControl::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiAutoScrollPanel);
    // The archive works on a local copy, so the member still points at the old tree when the two
    // are compared and the old one has to be deleted.
    gbuiInternalSimpleTreeControl* tree = m_internalSimpleTreeControl;
    // The tree the default constructor made gives way to the stored one.
    if (gbuiSerializeOwned(ar, &tree, "m_internalSimpleTreeControl", false) && ar.IsLoading() &&
        tree != m_internalSimpleTreeControl)
        ReplaceInternalTree(tree);
    ZQ_SERIALIZE_END(ar);
    return true;
}

// --- Forwarding

void gbuiScrollableTreeControl::SetId(int32_t id)
{
    if (m_internalSimpleTreeControl)
        m_internalSimpleTreeControl->SetId(id);
    gbuiBasicControl::SetId(id);
}

void gbuiScrollableTreeControl::SetScaled(bool scaled)
{
    if (m_internalSimpleTreeControl)
        m_internalSimpleTreeControl->SetScaled(scaled);
    gbuiBasicControl::SetScaled(scaled);
}

void gbuiScrollableTreeControl::EnableEvent(int32_t code)
{
    switch (code) {
    case GBUI_EV_DEFAULT_ACTION:
    case GBUI_EV_LCLICK:
    case GBUI_EV_LDOUBLE:
    case GBUI_EV_SELECTION_CHANGED:
        // The base is not called for these codes, so they are not enabled on this control; without
        // a tree the request is dropped.
        if (m_internalSimpleTreeControl)
            m_internalSimpleTreeControl->EnableEvent(code);
        return;
    default:
        gbuiAutoScrollPanel::EnableEvent(code);
    }
}

void gbuiScrollableTreeControl::SetEventSink(gbuiEventQueue* sink)
{
    if (m_internalSimpleTreeControl)
        m_internalSimpleTreeControl->SetEventSink(sink);
    gbuiAutoScrollPanel::SetEventSink(sink);
}

void gbuiScrollableTreeControl::Rebuild(gbuiGUIPartition* partition)
{
    gbuiAutoScrollPanel::Rebuild(partition);
    if (m_internalSimpleTreeControl)
        m_internalSimpleTreeControl->Rebuild(partition);
}

void gbuiScrollableTreeControl::GetOwnedControls(std::vector<gbuiBasicControl*>& out) const
{
    // Only the tree is asked, not the base class, so the panel's own parts are not added here;
    // without a tree `out` stays as it was.
    if (m_internalSimpleTreeControl)
        m_internalSimpleTreeControl->GetOwnedControls(out);
}

void gbuiScrollableTreeControl::ForgetOwnedControls()
{
    if (m_internalSimpleTreeControl)
        m_internalSimpleTreeControl->ForgetOwnedControls();
}

void gbuiScrollableTreeControl::OnAfterLoad(gbuiGUIPartition*)
{
    if (m_internalSimpleTreeControl) {
        // Whatever parent the tree came with is dropped first; EnsureContentPanel then supplies
        // the panel whose scrolling moves the tree.
        m_internalSimpleTreeControl->SetParent(nullptr);
        m_internalSimpleTreeControl->SetParent(EnsureContentPanel());
    }
    UpdateScrollRange();
}

// --- Scrolling

bool gbuiScrollableTreeControl::GetVerticalScrollValue(float& value) const
{
    // `value` is left untouched on false, so a caller has to test the result before using it.
    if (!m_pVerticalScrollbar)
        return false;
    value = m_pVerticalScrollbar->GetValue();
    return true;
}

void gbuiScrollableTreeControl::SetVerticalScrollValue(float value)
{
    // The caller need not clamp: the bar's SetValue keeps the value between its smallest and
    // largest.
    if (m_pVerticalScrollbar)
        m_pVerticalScrollbar->SetValue(value, true);
}

void gbuiScrollableTreeControl::FocusVerticalThumb()
{
    if (m_pVerticalScrollbar) {
        // A bar can be without a thumb, for one is made only when SetThumbStyle gets a style or a
        // record holds one.
        if (gbuiThumbControl* thumb = m_pVerticalScrollbar->GetThumb())
            thumb->SetFocus();
    }
}

void gbuiScrollableTreeControl::UpdateScrollRange()
{
    gbuiInternalSimpleTreeControl* tree = m_internalSimpleTreeControl;
    float total = 0.0f;
    if (tree) {
        total = tree->GetTotalHeight();
        // The tree fills at least the view, but the scroll range gets the true height: items of 60
        // in a control 100 high give a tree of 100 and a content size of 60, and items of 250 give
        // 250 for both.
        tree->SetHeight(std::max(total, m_h));
    }
    SetContentSize(total, true);
    // A step is one item with its spacing: items 20 high with a spacing of 2 scroll by 22.
    if (m_pVerticalScrollbar)
        m_pVerticalScrollbar->SetStepSize(tree ? tree->m_verticalSpacing + tree->m_heightOfTreeItems : 0.0f);
    // Asking for the offset already held clamps it anew: if the panel's largest offset is now 50,
    // an offset of 150 drops to 50. Force is needed so that the clip rectangle is set again even
    // when the offset stays the same.
    if (m_pContentPanel)
        m_pContentPanel->ScrollTo(m_pContentPanel->GetScrollX(), m_pContentPanel->GetScrollY(), true, true);
}
