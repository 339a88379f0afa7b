/*
 * Runs a full-screen fade as a state machine that Update steps, timing its phases by the
 * framework's frame time. StartTurn passes through states 0, 2, 3, 4 and 5, StartTransition
 * through 1 and 6, and both end in idle. Each start clears the alphas, attaches the panel to the
 * toolkit's root node and notes the phase's start; the end of the last phase detaches it again.
 * State 2 alone has no duration: it lasts until the advance is reported finished.
 */
#include "TurnOverlay.h"

#include <cstdio>

#include "GameData.h"
#include "NiApplication.h"
#include "NiNode.h"
#include "gbuiBasicControl.h"
#include "gbuiLib.h"
#include "gbuiRectangle.h"
#include "gbuiString2D.h"
#include "sDate.h"

namespace {

constexpr float kPanelDepth = 102.0f;
constexpr float kTextDepth = 101.0f;

// The next node is read after f returns, so f must not take the child out of m_children.
template <class F>
void ForEachChild(gbuiBasicControl* control, F f)
{
    for (const gbuiListBase::Node* node = control->m_children.GetHead(); node; node = node->next)
        f(static_cast<gbuiBasicControl*>(node->element));
}

void UpdateUiRoot()
{
    if (NiNode* node = gbuiLib::Get()->GetRootNode())
        node->UpdateDownward(0.0f, false);
}

}  // namespace

float TurnOverlay::Now() { return NiApplication::CurrentFrameTime; }

bool TurnOverlay::CreateLayout()
{
    m_state = kIdle;
    m_advanceFinished = false;
    if (!LoadLayout(kLayout, nullptr, false))
        return true;
    // Null when the layout has no control 535. Attach, Hide and Fade each check for that, so the
    // states can run with nothing drawn.
    m_pkRoot = m_layout.GetControlById(kRootId);
    if (m_pkRoot) {
        m_pkRoot->SetParent(gbuiBasicControl::ParentMarker());
        m_layout.SetRootControl(m_pkRoot);
        Hide();
    }
    return true;
}

void TurnOverlay::StartPhase(int32_t state, float duration)
{
    m_state = state;
    m_phaseStart = Now();
    m_phaseDuration = duration;
}

void TurnOverlay::StartTurn()
{
    if (m_state != kIdle)
        return;
    // A fade-out ends by hiding, which leaves the alphas of its last step in place; they are
    // cleared before the panel is attached, so no remnant shows.
    Fade(0.0f, 0.0f);
    Attach();
    StartPhase(0, kTurnFadeIn);
    // Cleared for each new turn, else the previous turn's signal would end state 2 at once.
    // SetAdvanceFinished therefore has to come after StartTurn.
    m_advanceFinished = false;
}

void TurnOverlay::StartTransition()
{
    if (m_state != kIdle)
        return;
    Fade(0.0f, 0.0f);
    Attach();
    StartPhase(1, kTransitionFade);
}

void TurnOverlay::Attach()
{
    m_layout.Show();
    if (!m_pkRoot)
        return;
    m_pkRoot->Show(true);
    gbuiLib* lib = gbuiLib::Get();
    NiNode* uiRoot = lib->GetRootNode();
    if (uiRoot && m_pkRoot->GetScreenNode() && m_pkRoot->GetScreenNode()->GetParent() != uiRoot)
        uiRoot->AddChildNode(m_pkRoot->GetScreenNode(), true);
    // The panel at 102 from the top depth, the date at 101: a child's depth
    // counts from its panel's, so it sits one before it.
    const float base = lib->m_rootDepth;
    m_pkRoot->SetDepth(kPanelDepth - base);
    ForEachChild(m_pkRoot, [](gbuiBasicControl* child) { child->SetDepth(kTextDepth - kPanelDepth); });
    UpdateUiRoot();
}

// Leaves m_state alone: Update sets idle itself after calling this.
void TurnOverlay::Hide()
{
    if (!m_pkRoot)
        return;
    m_pkRoot->Hide(true);
    NiNode* uiRoot = gbuiLib::Get()->GetRootNode();
    if (uiRoot) {
        uiRoot->RemoveChildNode(m_pkRoot->GetScreenNode());
        ForEachChild(m_pkRoot, [uiRoot](gbuiBasicControl* child) { uiRoot->RemoveChildNode(child->GetScreenNode()); });
    }
    UpdateUiRoot();
}

// Changes the alphas only and keeps the colours; a child with no text drawable is given white.
void TurnOverlay::Fade(float backgroundAlpha, float textAlpha)
{
    if (!m_pkRoot)
        return;
    if (m_pkRoot->m_pRectangle) {
        NiColorA color = m_pkRoot->m_pRectangle->m_color;
        color.a = backgroundAlpha;
        m_pkRoot->m_pRectangle->SetColorA(color);
    }
    ForEachChild(m_pkRoot, [textAlpha](gbuiBasicControl* child) {
        NiColorA color = child->GetTextDrawable() ? child->GetTextDrawable()->m_color : NiColorA(1, 1, 1, 1);
        color.a = textAlpha;
        child->SetTextColor(color);
    });
}

void TurnOverlay::Update()
{
    if (m_state == kIdle || !m_layout.IsShown())
        return;
    // Measured from an absolute start, so slow frames do not stretch a phase, and time spent with
    // the layout hidden still counts. With the 0.3 s turn fade-in, t = 0.15 gives a background
    // alpha of 0.5.
    const float t = Now() - m_phaseStart;
    const bool over = t >= m_phaseDuration;
    switch (m_state) {
    case 0:
        if (!over) {
            Fade(t / m_phaseDuration, 0.0f);
        } else {
            Fade(1.0f, 0.0f);
            // Set directly, without StartPhase: state 2 waits for a flag and never looks at the
            // phase's time.
            m_state = 2;
        }
        break;
    case 1:
        if (!over) {
            Fade(t / m_phaseDuration, 0.0f);
        } else {
            Fade(1.0f, 0.0f);
            // Goes straight from fade-in to fade-out with no hold, so a transition takes about 1.4
            // seconds.
            StartPhase(6, kTransitionFade);
        }
        break;
    case 2:
        if (m_advanceFinished) {
            StartPhase(3, kDateFadeIn);
            // The date is read only now, after the days have advanced, so it is the one reached
            // and not the one the turn began on.
            if (gbuiBasicControl* date = m_layout.GetControlById(kDateId)) {
                const GameData* game = GameData::GetCurrent();
                const sDate when = game ? game->CurrentDate : sDate();
                char text[96];
                // The year is padded to four digits: day 5 of year 476 ends the text with "5,
                // 0476".
                std::snprintf(text, sizeof(text), "%s %d, %04d", sDate::GetLongMonthName(when.month).c_str(), when.day,
                              when.year);
                date->SetText(text);
            }
        }
        break;
    case 3:
        if (!over) {
            Fade(1.0f, t / m_phaseDuration);
        } else {
            Fade(1.0f, 1.0f);
            StartPhase(4, kDateShown);
        }
        break;
    case 4:
        // No Fade is needed while the date is held: state 3 left both alphas at 1.
        if (over)
            StartPhase(5, kFadeOut);
        break;
    case 5:
        if (!over) {
            Fade(1.0f - t / m_phaseDuration, 1.0f - t / m_phaseDuration);
        } else {
            Hide();
            m_state = kIdle;
        }
        break;
    case 6:
        if (!over) {
            Fade(1.0f - t / m_phaseDuration, 0.0f);
        } else {
            Hide();
            m_state = kIdle;
        }
        break;
    default: break;
    }
}
