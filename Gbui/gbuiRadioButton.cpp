/*
 * Makes a choice exclusive among the children of one parent. Click, navigation key and key down
 * all end in Choose, which ignores a selected button and otherwise lets Select clear the siblings
 * before the action runs, so a handler already sees the new selection.
 */
#include "gbuiRadioButton.h"

#include "ZQArchive.h"

#include "gbuiKeys.h"
#include "gbuiLib.h"

// -23 first version of the radio button's own record (no members).
ZQ_IMPLEMENT_SERIAL(gbuiRadioButton, gbuiButton, gbuiRadioButton::kVersion)

bool gbuiRadioButton::Serialize(ZQArchive& ar)
{
    ZQ_SERIALIZE_BEGIN(ar, gbuiButton);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

void gbuiRadioButton::ClearGroup(gbuiBasicControl& parent)
{
    for (const gbuiListBase::Node* n = parent.m_children.GetHead(); n; n = n->next) {
        auto* child = static_cast<gbuiBasicControl*>(n->element);
        if (child->m_state & GBUI_STATE_SELECTED)
            child->SetState(child->m_state & ~GBUI_STATE_SELECTED, false);
    }
}

void gbuiRadioButton::Select()
{
    if (IsRealParent(m_pParent))
        ClearGroup(*m_pParent);
    // ClearGroup also clears this button when it is in the parent's list, so the state is tested
    // afresh here.
    if (!IsSelected())
        SetState(m_state | GBUI_STATE_SELECTED, false);
}

int32_t gbuiRadioButton::Choose()
{
    if (IsSelected())
        return 0;
    Select();
    OnDefaultAction();
    return 1;
}

void gbuiRadioButton::OnLButtonClick(float x, float y, uint32_t keys)
{
    // A click that TakeClick has used up must not choose the button as well.
    if (!TakeClick(x, y, keys))
        Choose();
}

int32_t gbuiRadioButton::OnNavigationKey()
{
    if (gbuiBasicControl::OnNavigationKey())
        return 1;
    if (!gbuiLib::Get()->IsKeyNewlyPressed(GBUI_EK_SPACE))
        return 0;
    return Choose();
}

int32_t gbuiRadioButton::OnKeyDown(int32_t key, int32_t modifiers)
{
    if (gbuiBasicControl::OnKeyDown(key, modifiers))
        return 1;
    return key == GBUI_VK_SPACE ? Choose() : 0;
}
