/*
 * Dims the screen behind a pop-up and lets Escape press one of its controls. The backdrop is built
 * after loading and becomes the layout's root, so resizing the root is enough to switch the
 * dimming on or off. With several pop-ups open, the front one keeps its dimming and the
 * half-transparent layers do not add up.
 */
#include "ScreenPart.h"

#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiPanel.h"
#include "gbuiStyles.h"

namespace {
// Sizes of the backdrop's style are screen fractions.
constexpr uint32_t kBackdropScaled = 8;
}  // namespace

void AddPopupBackdrop(gbuiGUIPartition& layout)
{
    auto* rectangle = new RectangleStyle;
    for (int state = 0; state < kStyleStates; ++state) {
        rectangle->m_rectColorByState[state] = NiColorA(0.0f, 0.0f, 0.0f, 0.5f);
        rectangle->m_rectGradientColorByState[state] = NiColorA(0.0f, 0.0f, 0.0f, 0.5f);
        rectangle->m_rectFlagsByState[state] = kBackdropScaled;
    }
    layout.AddRectangleStyle(rectangle);
    auto* style = new BasicControlStyle;
    style->m_flags = kBackdropScaled;
    style->m_rectangleStyle = rectangle;
    layout.AddBasicControlStyle(style);
    auto* backdrop = new gbuiPanel(PopupPane::kBackdropId, style, 0.0f, 0.0f, 1.0f, 1.0f, nullptr, nullptr);
    layout.AddControl(backdrop);
    if (layout.GetRootControl()) {
        backdrop->SetParent(nullptr);
        layout.SetRootControl(backdrop);
    }
}

void UpdatePopupBackdrop(gbuiGUIPartition& layout)
{
    gbuiBasicControl* root = layout.GetRootControl();
    if (!layout.IsShown() || !root)
        return;
    // Sizes are compared exactly because this function sets just 0 and 1; a root of another width
    // is left alone.
    const bool topmost = gbuiLib::Get()->GetFrontRoot() == root;
    if (topmost && root->m_w == 0.0f)
        root->SetSize(1.0f, 1.0f);
    else if (!topmost && root->m_w == 1.0f)
        root->SetSize(0.0f, 0.0f);
}

void ActivateOnOpen(gbuiGUIPartition& layout, gbuiBasicControl* box)
{
    if (gbuiBasicControl* root = layout.GetRootControl())
        root->Show(false);
    if (box)
        box->Activate();
}

void PopupPane::AddBackdrop() { AddPopupBackdrop(m_layout); }

void PopupPane::UpdateBackdrop() { UpdatePopupBackdrop(m_layout); }

bool PopupPane::PressEscapeControl()
{
    const int32_t id = EscapeControlId();
    // Id 0 means the pop-up names no control; a hidden or out-of-play one is refused too, and
    // nothing is pressed.
    gbuiBasicControl* control = id != 0 ? m_layout.GetControlById(id) : nullptr;
    if (!control || control->IsHiddenInTree() || control->IsOutOfPlay())
        return false;
    control->OnDefaultAction();
    return true;
}
