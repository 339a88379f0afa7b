// The city view's labels: one on every neighbourhood the game knows and one
// on every building its neighbourhood records list, each a button of the
// view's layout that follows its point on the ground every frame.
#include <algorithm>
#include <string>

#include "AppWindow.h"
#include "Building.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CCityTileBldg.h"
#include "CityRegistry.h"
#include "CityView.h"
#include "gbuiScreenMetrics.h"
#include "GameData.h"
#include "Neighborhood.h"
#include "NiApplication.h"
#include "NiCamera.h"
#include "PaneHost.h"
#include "InGameRoot.h"
#include "NationalMapScreen.h"
#include "ZQBaseFont.h"
#include "gbuiBasicControl.h"
#include "gbuiBorder.h"
#include "gbuiButton.h"
#include "gbuiLib.h"
#include "gbuiScrollbar.h"
#include "gbuiStyles.h"

namespace {

// Events a label raises: default action, cursor enter and leave, left and
// right button up.
constexpr int32_t kLabelEvents[] = {1, 18, 20, 7, 14};
constexpr int32_t kLabelDefault = 1;
constexpr int32_t kLabelEnter = 18;
constexpr int32_t kLabelLeave = 20;
constexpr int32_t kLabelLeftUp = 7;
constexpr int32_t kLabelRightUp = 14;
// A point this close to the camera plane (or behind it) is not drawn.
constexpr float kBehindCamera = 0.00001f;

float RootDepth() { return gbuiLib::Get()->m_rootDepth; }

// A null name from the city becomes an empty string, because building a std::string from a null
// pointer is undefined.
std::string CurrentCityName(const CCity& city)
{
    const char* name = city.GetName().GetData();
    return name ? name : "";
}

void SetBorderRgb(gbuiBasicControl* control, const CCityTileNeighborhood::Color& c)
{
    if (control && control->m_pBorder)
        control->m_pBorder->SetColor(ColorRGB(c.r, c.g, c.b));
}

void SetBorderRgba(gbuiBasicControl* control, const NiColorA& c)
{
    if (control && control->m_pBorder)
        control->m_pBorder->SetColorA(c);
}

}  // namespace

bool ProjectToScreen(const NiCamera& camera, const NiPoint3& p, float& x, float& y)
{
    const float (&m)[4][4] = camera.GetWorldToClipMatrix();
    const float w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
    // Written as a negated comparison so that a NaN w is rejected too; this test also keeps the
    // two divisions below from dividing by zero.
    if (!(w > kBehindCamera))
        return false;
    const float cx = (m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3]) / w;
    const float cy = (m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3]) / w;
    const ViewportRect& port = camera.GetViewPort();
    // With a port from left 0 to right 1, a cx of 0.5 gives 1 * 0.5 * 0.5 + 0.5 = 0.75, and a cx
    // of -1 gives the left edge, 0.
    x = (port.m_fRight - port.m_fLeft) * cx * 0.5f + (port.m_fRight + port.m_fLeft) * 0.5f;
    y = (port.m_fTop - port.m_fBottom) * cy * 0.5f + (port.m_fTop + port.m_fBottom) * 0.5f;
    return true;
}

float NeighborhoodLabel::Depth() const { return RootDepth(); }

// The same value must go to MakeLabelControl when the button is made. UpdatePosition compares the
// control's depth with this one, and a difference would shift the label to another depth on its
// first move.
float BuildingLabel::Depth() const { return RootDepth() + 1.0f; }

namespace {

// Null without a current city or without its camera; UpdatePosition takes a null camera as a
// reason to hide the label.
const NiCamera* CurrentCityCamera()
{
    CCity* city = GetCurrentCity();
    return city && city->GetCamera() ? city->GetCamera()->GetCamera() : nullptr;
}

}  // namespace

bool NeighborhoodLabel::UpdatePosition(bool hidden) { return UpdatePosition(CurrentCityCamera(), hidden); }

// The result tells only whether the label was placed anew. Hiding it returns false, the same as
// leaving it alone or having no control.
bool NeighborhoodLabel::UpdatePosition(const NiCamera* camera, bool hidden)
{
    if (!control)
        return false;
    float sx = 0.0f, sy = 0.0f;
    if (hidden || !camera || !ProjectToScreen(*camera, point, sx, sy)) {
        if (!(control->m_state & GBUI_STATE_HIDDEN))
            control->Hide(false);
        return false;
    }
    // Projection counts y from the bottom and the control's position counts it from the top: a
    // projected 0.75 becomes 0.25.
    const float tx = sx;
    const float ty = 1.0f - sy;
    const bool shown = (control->m_state & GBUI_STATE_HIDDEN) == 0;
    // The exact float comparison is enough here, because a still camera and a fixed point give the
    // same numbers each frame. A hidden control goes on even at an unchanged position, since it
    // still has to be shown.
    if (shown && control->m_x == tx && control->m_y == ty)
        return false;
    control->SetPosition(tx, ty, false);
    const float depth = Depth();
    if (control->m_z != depth)
        control->SetPositionXYZ(control->m_x, control->m_y, depth, true);
    if (!shown)
        control->Show(false);
    return true;
}

namespace {

// A label's button: style 3, sized to its text, framed, hidden, under the
// layout's root.
gbuiBasicControl* MakeLabelControl(gbuiGUIPartition& layout, BasicControlStyle& style, int32_t id, const char* text,
                                   int32_t margin, float depth)
{
    // Both stay 0 when the style has no string style or no font; the button is then made with an
    // empty size before the border is fitted.
    float w = 0.0f, h = 0.0f;
    if (style.m_stringStyle && style.m_stringStyle->GetFont())
        style.m_stringStyle->GetFont()->MeasureText(0, text, w, h);
    // The text is measured in pixels and the button takes shares of the picture, so it is divided
    // by the size less one: 256 pixels in a picture 1025 wide give 256 / 1024 = 0.25. A size of 1
    // or less falls back to a divisor of 1, which avoids dividing by zero.
    const POINT size = GetPictureSize();
    const float cw = size.x > 1 ? float(size.x - 1) : 1.0f;
    const float ch = size.y > 1 ? float(size.y - 1) : 1.0f;
    auto* button = new gbuiButton(id, &style, 0.0f, 0.0f, w / cw, h / ch, text, nullptr);
    ScreenRect rect;
    button->GetTextRect(rect);
    button->FitBorderToRect(rect, margin, margin, true, true);
    // The fit measures the framed box in pixels and scales it once more as
    // if it were shares: the label takes the pointer only over its own box.
    if (button->m_flags & GBUI_CTRL_SCALED) {
        const gbuiScreenMetrics* m = gbuiScreenMetrics::Get();
        // A reference to the very member assigned next. That works because the new rectangle is
        // built from all four old values before the assignment. The constructor takes left, right,
        // top, bottom, in that order.
        const ScreenRect& hot = button->m_hotspot;
        button->m_hotspot = ScreenRect(hot.left / m->width, hot.right / m->width, hot.top / m->height,
                                       hot.bottom / m->height);
        button->m_w /= m->width;
        button->m_h /= m->height;
    }
    if (button->m_z != depth)
        button->SetPositionXYZ(button->m_x, button->m_y, depth, true);
    if (gbuiBasicControl* root = layout.GetRootControl())
        button->SetParent(root);
    button->Hide(false);
    for (int32_t code : kLabelEvents)
        button->EnableEvent(code);
    layout.AddControl(button);
    return button;
}

}  // namespace

// A neighbourhood gets a label only if the game has a record for this city name and label and its
// centre can be found. The rest are passed over before an id is taken, so ids run without gaps.
void CityView::BuildNeighborhoodLabels()
{
    BasicControlStyle* style = m_layout.FindStyleById(kLabelStyleId);
    CCity* city = GetCurrentCity();
    const GameData* game = GameData::GetCurrent();
    if (!style || !city || !game)
        return;
    m_neighborhoodLabelsHidden = false;
    const std::string cityName = CurrentCityName(*city);
    for (const auto& n : city->GetNeighborhoods()) {
        const Neighborhood* record = game->FindNeighborhoodByLabel(cityName, n->m_Label);
        float x = 0.0f, y = 0.0f;
        if (!record || !n->GetCenter(x, y))
            continue;
        // The id is the first id plus the label's index in the list: the third label gets 1002.
        // OnLabelEvent subtracts the base again to find the label, so the order of the list must
        // not change while the controls exist.
        const int32_t id = kFirstNeighborhoodLabel + static_cast<int32_t>(m_neighborhoodLabels.size());
        gbuiBasicControl* control = MakeLabelControl(m_layout, *style, id, record->Name.c_str(), 8, RootDepth());
        SetBorderRgb(control, n->m_kColor);
        auto* label = new NeighborhoodLabel();
        // The label borrows the characters of the record's name. The pointer holds only as long as
        // the record lives and its name is not altered.
        label->text = record->Name.c_str();
        label->control = control;
        label->point = NiPoint3(x, y, 0.0f);
        label->neighborhood = n.get();
        m_neighborhoodLabels.push_back(label);
    }
}

// Walks the neighbourhood records rather than the city's own buildings, so a building that no
// record lists gets no label. Two entries that lead to the same building give two labels at one
// point, and on screen TakeLabelRoom lets the first one take the place.
void CityView::BuildBuildingLabels()
{
    BasicControlStyle* style = m_layout.FindStyleById(kLabelStyleId);
    CCity* city = GetCurrentCity();
    const GameData* game = GameData::GetCurrent();
    if (!style || !city || !game)
        return;
    const std::string cityName = CurrentCityName(*city);
    for (const auto& n : city->GetNeighborhoods()) {
        const Neighborhood* record = game->FindNeighborhoodByLabel(cityName, n->m_Label);
        if (!record)
            continue;
        for (const Building* entry : record->Buildings) {
            if (!entry)
                continue;
            CCityTileBldg* building = city->FindBuildingByLabel(entry->Label3D);
            float x = 0.0f, y = 0.0f;
            if (!building || !building->GetCenter(x, y))
                continue;
            // Numbered like the neighbourhood labels but from 2000, with the index in
            // m_buildingLabels as the offset.
            const int32_t id = kFirstBuildingLabel + static_cast<int32_t>(m_buildingLabels.size());
            gbuiBasicControl* control =
                MakeLabelControl(m_layout, *style, id, entry->Name.c_str(), 2, RootDepth() + 1.0f);
            SetBorderRgba(control, kBuildingLabelColour);
            auto* label = new BuildingLabel();
            label->text = entry->Name.c_str();
            label->control = control;
            label->point = NiPoint3(x, y, 0.0f);
            label->building = building;
            label->neighborhood = n.get();
            m_buildingLabels.push_back(label);
        }
    }
}

// Rooms go to whoever asks first, so the order of the calls decides which of two overlapping
// labels stays. A true result may come without a room being taken: a label that cannot be
// projected is hidden by UpdatePosition itself.
bool CityView::TakeLabelRoom(const NeighborhoodLabel& label, const NiCamera* camera)
{
    float sx = 0.0f, sy = 0.0f;
    if (!camera || !label.control || !ProjectToScreen(*camera, label.point, sx, sy))
        return true;
    // This must match the place UpdatePosition gives the control, hence the same 1 - sy. The
    // control's width and height are used as screen shares.
    const LabelRoom room{sx, 1.0f - sy, sx + label.control->m_w, 1.0f - sy + label.control->m_h};
    // Cut by the screen's edge it cannot be read either (wholly off it, it
    // draws nothing and takes no room).
    const bool inside = room.left >= 0.0f && room.top >= 0.0f && room.right <= 1.0f && room.bottom <= 1.0f;
    const bool outside = room.right <= 0.0f || room.bottom <= 0.0f || room.left >= 1.0f || room.top >= 1.0f;
    if (outside)
        return true;
    // A label from 0.95 with a width of 0.1 would end at 1.05: it is neither inside nor outside,
    // so it is hidden and takes no room.
    if (!inside)
        return false;
    for (const LabelRoom& other : m_labelRooms) {
        // The comparisons are strict, so labels that only touch are both kept: one from 0.2 to 0.3
        // does not collide with one from 0.3 to 0.4.
        if (room.left < other.right && other.left < room.right && room.top < other.bottom && other.top < room.bottom)
            return false;
    }
    m_labelRooms.push_back(room);
    return true;
}

// Starts the frame's list of rooms afresh, first the fixed panels and then the neighbourhood
// labels, so it has to run before UpdateBuildingLabels.
void CityView::UpdateNeighborhoodLabels()
{
    m_labelRooms.clear();
    // What stands in front of the labels keeps its room: the legend, the
    // overlay buttons, the label box and the zoom bar, and the panels of the
    // screen around the city (the top bar, the navigation panel, the jump
    // map). A label there would be drawn under them, half hidden.
    auto keep = [this](const gbuiBasicControl* box) {
        if (!box || (box->m_state & GBUI_STATE_HIDDEN))
            return;
        const gbuiScreenMetrics* metrics = gbuiScreenMetrics::Get();
        float x = 0.0f, y = 0.0f, z = 0.0f;
        box->GetScreenPosition(x, y, z);
        const bool scaled = (box->m_flags & GBUI_CTRL_SCALED) != 0;
        // The screen position comes in pixels, while the size is a share or pixels depending on
        // the control's scaled flag. On a screen 1024 wide, an unscaled box at 256 with a width of
        // 128 covers 0.25 to 0.375.
        const float left = x / metrics->width, top = y / metrics->height;
        m_labelRooms.push_back({left, top, left + (scaled ? box->m_w : box->m_w / metrics->width),
                                top + (scaled ? box->m_h : box->m_h / metrics->height)});
    };
    keep(m_legend.box);
    for (const gbuiBasicControl* control : {static_cast<const gbuiBasicControl*>(m_pSupport),
                                            static_cast<const gbuiBasicControl*>(m_pDemographic),
                                            static_cast<const gbuiBasicControl*>(m_pLabelsBox),
                                            static_cast<const gbuiBasicControl*>(m_pZoomBar)})
        keep(control);
    if (PaneHostScreen* host = CurrentPaneHost()) {
        for (int32_t number : kPanesBeforeLabels) {
            GamePane* pane = host->IsPaneShown(number) ? host->GetPaneByNumber(number) : nullptr;
            if (pane && pane->GetLayout().IsShown())
                keep(pane->GetLayout().GetRootControl());
        }
    }
    // Set before the early returns below, so that the building labels still keep clear of the
    // panels when no neighbourhood label is placed.
    m_neighborhoodRooms = m_labelRooms.size();
    if (m_neighborhoodLabels.empty())
        return;
    CCity* city = GetCurrentCity();
    // Without a city or camera the zoom counts as 0, which is below the limit, so the labels are
    // hidden.
    const float zoom = city && city->GetCamera() ? city->GetCamera()->GetZoom() : 0.0f;
    if (zoom < kLabelZoom) {
        // Hidden once; not touched again until the zoom comes back.
        if (m_neighborhoodLabelsHidden)
            return;
        m_neighborhoodLabelsHidden = true;
        for (NeighborhoodLabel* label : m_neighborhoodLabels)
            label->UpdatePosition(nullptr, true);
        return;
    }
    m_neighborhoodLabelsHidden = false;
    const NiCamera* camera = CurrentCityCamera();
    // TakeLabelRoom runs before the label is moved and adds its room for the labels after it, so
    // the loop's order is the order of precedence.
    for (NeighborhoodLabel* label : m_neighborhoodLabels)
        label->UpdatePosition(camera, !TakeLabelRoom(*label, camera));
    // Counted again, now with the neighbourhood labels' rooms, as the mark to which
    // UpdateBuildingLabels cuts the list back.
    m_neighborhoodRooms = m_labelRooms.size();
}

// Cutting the list back drops the rooms of the previous building pass; otherwise each label would
// collide with its own old room. With 6 panels, 10 neighbourhood labels and 20 building labels, 36
// rooms shrink to 16. The minimum keeps resize from ever adding empty rooms.
void CityView::UpdateBuildingLabels()
{
    // Also run on its own when the check box changes: the building labels
    // place themselves again after the neighbourhood labels.
    m_labelRooms.resize(std::min(m_labelRooms.size(), m_neighborhoodRooms));
    const NiCamera* camera = CurrentCityCamera();
    // While the building labels are switched off the second test is not evaluated, so they take no
    // room.
    for (BuildingLabel* label : m_buildingLabels)
        label->UpdatePosition(camera, m_buildingLabelsHidden || !TakeLabelRoom(*label, camera));
}

void CityView::OnLabelEvent(const gbuiEvent& event)
{
    const int32_t id = event.m_controlId;
    const bool isNeighborhood = id >= kFirstNeighborhoodLabel && id <= kLastNeighborhoodLabel;
    // An id below the base it is measured from gives a negative difference, which becomes a huge
    // size_t and fails the bounds checks below, so no label is found.
    const size_t index = static_cast<size_t>(id - (isNeighborhood ? kFirstNeighborhoodLabel : kFirstBuildingLabel));
    NeighborhoodLabel* label = nullptr;
    if (isNeighborhood && index < m_neighborhoodLabels.size())
        label = m_neighborhoodLabels[index];
    else if (!isNeighborhood && index < m_buildingLabels.size())
        label = m_buildingLabels[index];
    if (!label)
        return;
    const bool noOverlay = m_supportIndex == -1 && m_demographicKind == -1;
    int32_t code = event.m_code;
    if (code == kLabelDefault) {
        if (PaneHostScreen* host = CurrentPaneHost(); host && label->text)
            host->ShowSubjectByName(label->text);
        // After the subject is shown the event goes on as a leave, so that the highlight and the
        // border colour are put back as if the cursor had left the label.
        code = kLabelLeave;
    }
    switch (code) {
    case kLabelEnter:
        if (isNeighborhood) {
            if (!m_mouseCaptured) {
                // The neighbourhood itself lights up only while neither support nor a demographic
                // value colours the city; the label's white border does not depend on that.
                if (noOverlay && label->neighborhood)
                    label->neighborhood->SetHighlighted(true);
                SetBorderRgba(label->control, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
            } else if (label->neighborhood) {
                SetBorderRgb(label->control, label->neighborhood->m_kColor);
            }
        } else if (!m_mouseCaptured && label->neighborhood) {
            // A building's label takes its neighbourhood's colour under the cursor, which shows
            // where it belongs, and returns to the common building colour on leaving.
            SetBorderRgb(label->control, label->neighborhood->m_kColor);
        } else {
            SetBorderRgba(label->control, kBuildingLabelColour);
        }
        break;
    case kLabelLeave:
        if (isNeighborhood) {
            if (!m_mouseCaptured && noOverlay && label->neighborhood)
                label->neighborhood->SetHighlighted(false);
            if (label->neighborhood)
                SetBorderRgb(label->control, label->neighborhood->m_kColor);
        } else {
            SetBorderRgba(label->control, kBuildingLabelColour);
        }
        break;
    case kLabelLeftUp:
    case kLabelRightUp:
        if (label->control)
            label->control->OnCursorEnter();
        // The release arrived at the label, so the view's own record of the held button is cleared
        // here; left set, it would still count as pressed. The capture ends with either button,
        // even if the other is still down.
        if (code == kLabelLeftUp)
            m_leftDown = false;
        else
            m_rightDown = false;
        SetMouseCapture(false);
        break;
    default: break;
    }
}
