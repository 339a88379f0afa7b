/*
 * Keeps one tooltip box that appears after a wait, is placed near the pointer and goes when the
 * pointer leaves the control it belongs to. Showing means attaching the box's node to the
 * toolkit's root, and hiding means detaching it. Setting a text or a position only asks for the
 * box: TryShow decides, from the hidden flag, the turn overlay and the time since m_startTime.
 * Hide restarts that time and clears the owner, so the order of calls around it matters. Create
 * must have found the control first; without it the calls that show or place the box do nothing.
 */
#include "TooltipLayer.h"

#include <algorithm>
#include <string>

#include "InGameRoot.h"
#include "NiNode.h"
#include "NiSystem.h"
#include "TurnOverlay.h"
#include "gbuiBasicControl.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "gbuiScreenMetrics.h"
#include "gbuiString2D.h"
#include "gbuiStyles.h"

namespace {

constexpr uint32_t kWordWrap = 0x20000;

void UpdateTooltipRoot(NiNode* root)
{
    if (root)
        root->UpdateDownward(0.0f, false);
}

}  // namespace

float TooltipLayer::Now() { return static_cast<float>(QueryElapsedSeconds()); }

bool TooltipLayer::TurnOverlayBusy()
{
    const InGameRoot* root = InGameRoot::Get();
    const TurnOverlay* overlay = root ? root->GetTurnOverlay() : nullptr;
    return overlay && overlay->GetState() <= 4;
}

TooltipLayer::~TooltipLayer()
{
    // Hide reaches for the toolkit, which may already be gone at this point.
    if (gbuiLib::Exists())
        Hide();
}

bool TooltipLayer::Create()
{
    Load(kLayout, nullptr, true);
    m_pkTooltip = GetControlById(kControlId);
    if (!m_pkTooltip)
        return false;
    if (BasicControlStyle* style = m_pkTooltip->GetStyle()) {
        StringStyle* text = style->m_stringStyle;
        // The layout lies in the game folder and names its font in the
        // fonts folder below it, which the font loader does not look in:
        // without this the box is drawn and its text is not.
        if (text && !text->GetFont()) {
            const std::string saved = GetGbuiRootFolder();
            SetGbuiRootFolder(saved.c_str(), kFontFolder);
            text->SetFont(kFontFile);
            SetGbuiRootFolder(saved.c_str(), nullptr);
            NiPointer<gbuiString2D> drawable = m_pkTooltip->GetTextDrawable();
            if (drawable && text->GetFont())
                drawable->SetFont(text->GetFont(), true);
        }
        if (text) {
            for (int i = 0; i < kStyleStates; ++i) {
                text->m_textFlagsByState[i] |= kWordWrap;
                text->m_textColorByState[i] = NiColorA(1.0f, 1.0f, 1.0f, 1.0f);
            }
        }
    }
    m_pkTooltip->SetTextColor(NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    if (NiPointer<gbuiString2D> drawable = m_pkTooltip->GetTextDrawable())
        drawable->SetFlags(drawable->m_flags | kWordWrap);
    m_pkTooltip->SetWordWrapWidth(kWrapWidth);
    m_pkTooltip->gbuiBasicControl::SetText("");
    m_pkTooltip->SetParent(gbuiBasicControl::ParentMarker());
    m_startTime = Now();
    return true;
}

const gbuiBasicControl* TooltipLayer::ControlUnderPointer()
{
    gbuiLib* lib = gbuiLib::Get();
    return lib->IsCursorOutside() ? nullptr : lib->FindControlAt(lib->m_cursor.x, lib->m_cursor.y);
}

void TooltipLayer::Update()
{
    gbuiGUIPartition::Update();
    if (!m_owned)
        return;
    // Still over the owner or a part of it.
    for (const gbuiBasicControl* c = ControlUnderPointer(); gbuiBasicControl::IsRealParent(c); c = c->GetParent()) {
        if (c == m_pkOwner)
            return;
    }
    // With an owner, getting here means the pointer has left it. Without one, the box stays until
    // a control comes under the pointer or the cursor goes outside.
    if (m_pkOwner || ControlUnderPointer() || gbuiLib::Get()->IsCursorOutside())
        Hide();
}

void TooltipLayer::ShowTooltip(float x, float y, const char* text)
{
    if (!m_pkTooltip)
        return;
    // Just an address to compare; the code here does not read through it.
    m_pkOwner = ControlUnderPointer();
    m_owned = true;
    // The wait is not restarted by this call; it goes on from m_startTime as last set.
    SetText(text);
    SetPosition(x, y);
    TryShow();
}

void TooltipLayer::ShowNotice(float x, float y, const char* text)
{
    if (!m_pkTooltip)
        return;
    Hide();
    // Dated back past the delay so that SetText can show the notice at once; this must follow
    // Hide, which resets the time to now.
    m_startTime = Now() - m_delay - 1.0f;
    // Like a tooltip it goes once the pointer leaves the control clicked:
    // left standing, it would cover the controls under it and take none of
    // their clicks.
    m_pkOwner = ControlUnderPointer();
    m_owned = true;
    SetText(text);
    SetPosition(x, y);
}

void TooltipLayer::SetText(const char* text)
{
    if (!m_pkTooltip)
        return;
    if (!text)
        text = "";
    m_pkTooltip->SetText(text);
    ScreenRect rect;
    m_pkTooltip->GetTextRect(rect);
    m_pkTooltip->FitBorderToRect(rect, kMarginX, kMarginY, true, true);
    // A box drawn as a plain rectangle is fitted here: a wrapped text takes
    // more lines than its layout's one.
    if (!m_pkTooltip->m_pBorder && text[0] != '\0' && rect.right > rect.left && rect.bottom > rect.top)
        m_pkTooltip->SetSize(rect.right - rect.left + 2.0f * kMarginX, rect.bottom - rect.top + 2.0f * kMarginY);
    if (text[0] != '\0')
        TryShow();
    else
        Hide();
}

void TooltipLayer::SetPosition(float x, float y)
{
    if (!m_pkTooltip)
        return;
    const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
    const float W = metrics->width;
    const float H = metrics->height;
    const float w = m_pkTooltip->m_w;
    const float h = m_pkTooltip->m_h;
    // On a screen 1024 wide, a box of 200 at x 900 would start at 905, beyond the limit of 822, so
    // it flips to 703, left of the pointer. Vertically it sits above the pointer, but stays at
    // least 2 from the top even if it then covers the pointer.
    float left = x + 5.0f;
    if (left > W - 2.0f - w)
        left = std::min(W - 2.0f - w, x + 3.0f - w);
    left = std::max(left, 2.0f);
    float top = std::min(y - 5.0f - h, H - 2.0f - h);
    top = std::max(top, 2.0f);
    m_pkTooltip->SetPositionXYZ(left, top, 1.0f - gbuiLib::Get()->m_rootDepth, false);
    const char* text = m_pkTooltip->GetText();
    // A waiting box gets its chance here, so each move also checks whether the wait is over.
    if (m_hidden) {
        if (text && text[0] != '\0')
            TryShow();
    } else if (TurnOverlayBusy()) {
        Hide();
    }
}

void TooltipLayer::EndHover(const gbuiBasicControl* left)
{
    if (m_owned && m_pkOwner) {
        // The pointer may have moved from one part of the owner to another; the box then stays, as
        // long as the pointer is no longer over the control being left.
        bool overOwner = false, overLeft = false;
        for (const gbuiBasicControl* c = ControlUnderPointer(); gbuiBasicControl::IsRealParent(c); c = c->GetParent()) {
            overOwner = overOwner || c == m_pkOwner;
            overLeft = overLeft || c == left;
        }
        if (overOwner && !overLeft)
            return;
    }
    Hide();
}

void TooltipLayer::RestartTimer() { m_startTime = Now(); }

void TooltipLayer::TryShow()
{
    if (!m_pkTooltip || !m_hidden)
        return;
    if (TurnOverlayBusy()) {
        // Restarting the time here makes the full wait run again after the overlay stops being
        // busy.
        m_startTime = Now();
        return;
    }
    if (Now() - m_startTime <= m_delay)
        return;
    gbuiLib* lib = gbuiLib::Get();
    NiNode* root = lib->GetRootNode();
    if (root && m_pkTooltip->GetScreenNode())
        root->AddChildNode(m_pkTooltip->GetScreenNode(), true);
    m_pkTooltip->SetDepth(1.0f - lib->m_rootDepth);
    UpdateTooltipRoot(root);
    m_hidden = 0;
}

void TooltipLayer::Hide()
{
    if (m_pkTooltip) {
        NiNode* root = gbuiLib::Get()->GetRootNode();
        if (root && m_pkTooltip->GetScreenNode())
            root->RemoveChildNode(m_pkTooltip->GetScreenNode());
        UpdateTooltipRoot(root);
        // An empty text keeps SetPosition from bringing the box back.
        m_pkTooltip->SetText("");
        m_hidden = 1;
    }
    m_owned = false;
    m_pkOwner = nullptr;
    m_startTime = Now();
}
