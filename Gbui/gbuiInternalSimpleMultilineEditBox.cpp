// The text area a scrolling wrapper holds: its record, paging by the
// wrapper's height and clipping on every call.
#include "ZQArchive.h"
#include "gbuiSimpleMultilineEditBox.h"

// -23 first version of the internal box's own record (no members).
ZQ_IMPLEMENT_SERIAL(gbuiInternalSimpleMultilineEditBox, gbuiSimpleMultilineEditBox,
                    gbuiInternalSimpleMultilineEditBox::kVersion)

bool gbuiInternalSimpleMultilineEditBox::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiSimpleMultilineEditBox);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

float gbuiInternalSimpleMultilineEditBox::PageHeight() const
{
    // The wrapper holds the box under its inner panel.
    const gbuiBasicControl* parent = GetParent();
    const gbuiBasicControl* wrapper = IsRealParent(parent) ? parent->GetParent() : nullptr;
    const float height = IsRealParent(wrapper) ? wrapper->m_h : m_h;
    return height - LineHeight();
}

void gbuiInternalSimpleMultilineEditBox::PageDown(uint8_t m) { MoveCaretBy(PageHeight(), m); }

void gbuiInternalSimpleMultilineEditBox::PageUp(uint8_t m) { MoveCaretBy(-PageHeight(), m); }

bool gbuiInternalSimpleMultilineEditBox::UpdateClipRect()
{
    // The box scrolls under its wrapper's clip: its parts are clipped
    // again on every call.
    ComputeAncestoralClipRect(m_ancestoralClipRect);
    ClipEditParts();
    return true;
}
