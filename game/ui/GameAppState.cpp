// The state a scripted run writes beside its shots (--dump): what a person
// would see decided in the model, one "name=value" a line, so that a test
// driving the game by pointer and keys can check where each step left it.
#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <tuple>
#include <utility>
#include <typeinfo>

#include "Building.h"
#include "CCity.h"
#include "CCityCamera.h"
#include "CityRegistry.h"
#include "Character.h"
#include "CityView.h"
#include "GameApp.h"
#include "GameData.h"
#include "GameScreens.h"
#include "Group.h"
#include "InGameRoot.h"
#include "InfoPaneFrame.h"
#include "NationalMapScreen.h"
#include "Neighborhood.h"
#include "OptionsScreen.h"
#include "PaneHost.h"
#include "PoliticalOrg.h"
#include "SavedHeaderList.h"
#include "Scenario.h"
#include "Tactic.h"
#include "TurnOverlay.h"
#include "gbuiBasicControl.h"
#include "TooltipLayer.h"
#include "gbuiLib.h"
#include "gbuiSimpleEditBox.h"
#include "gbuiScrollableListOfStrings.h"
#include "gbuiScrollbar.h"
#include "gbuiSimpleListOfStrings.h"
#include "gbuiTreeItem.h"
#include "gbuiString2D.h"
#include "platform/d3d9/WindowFrames.h"

namespace {

// Turns the live screen, its panes and views, the toolkit's controls, the camera and the game
// model into lines of text. DumpState is the way in: it appends a heading and the string
// DescribeState builds to the dump file. DescribeState works from the current screen inwards and
// finds by dynamic_cast which kind of screen, pane or control it has, so a part that is not there
// usually leaves its line out. The helpers before it name classes and targets and keep control
// texts on one line.
template <class T>
std::string ClassName(const T& object)
{
    int status = 0;
    // The demangler allocates the name with malloc, so it is copied into a string and then
    // released with free, not delete. When it fails, the raw typeid name is used, and free accepts
    // the null pointer.
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(object).name();
    std::free(name);
    return out;
}

// Line breaks of a text kept on its line.
std::string OneLine(std::string text)
{
    // Each break character is replaced on its own, so "a\r\nb" becomes "a||b" and the text keeps
    // its length.
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = '|';
    }
    return text;
}

// The first pointer that is set wins, in the order of the parameters: with both a character and a
// city given, the character's name is returned. With none set the answer is "none".
std::string TargetName(Character* character, Group* group, Building* building, PoliticalOrg* alliance,
                       Region* region, Neighborhood* neighborhood, CityData* city)
{
    if (character)
        return character->Name;
    if (group)
        return group->Name;
    if (building)
        return building->Name;
    if (alliance)
        return alliance->Name;
    if (region)
        return region->Name;
    if (neighborhood)
        return neighborhood->Name;
    if (city)
        return city->Name;
    return "none";
}

// A view's overlay and whether its legend shows, with the legend's title.
void DescribeOverlay(std::ostringstream& out, int32_t supportIndex, int32_t demographicKind,
                     const map_overlay::Legend& legend)
{
    // A view without a legend box counts as hidden. The title is read only when the legend shows,
    // so a missing box never leads to a read through the title pointer; the line is then:
    // legend=hidden "".
    const bool shown = legend.box && !(legend.box->m_state & GBUI_STATE_HIDDEN);
    out << "overlay=support " << supportIndex << " demographic " << demographicKind << "\nlegend="
        << (shown ? "shown" : "hidden") << " \""
        << OneLine(shown && legend.title->GetText() ? legend.title->GetText() : "") << "\"\n";
}

}  // namespace

// The sections come in a fixed order, but many are left out when their object is absent, so a
// reader has to look lines up by name and not by position. Some names, such as info, current and
// queued, can occur more than once.
std::string GameApp::DescribeState() const
{
    std::ostringstream out;
    AppScreen* screen = GetScreen();
    out << "screen=" << (screen ? ClassName(*screen) : std::string("none")) << "\n";
    // A dynamic_cast from a null screen gives null, so this and the later casts of the screen need
    // no check of their own.
    if (auto* front = dynamic_cast<FrontEndScreen*>(screen); front && front->GetPane())
        out << "pane=" << ClassName(*front->GetPane()) << "\n";
    // A list of saves: the row chosen, the first row in view, and where
    // its scroll bar's thumb is drawn.
    if (auto* front = dynamic_cast<FrontEndScreen*>(screen)) {
        const auto* saves = dynamic_cast<const SavedHeaderListPane*>(front->GetPane());
        if (gbuiScrollableListOfStrings* list = saves ? saves->GetList() : nullptr) {
            // A negative index means no row is chosen, and the list is then not asked for a
            // string. With five saves and none chosen, the line starts: saves=-1 of 5 "".
            const int32_t chosen = list->GetSelectedIndex();
            out << "saves=" << chosen << " of " << list->GetStringCount() << " \""
                << OneLine(chosen >= 0 ? list->GetString(chosen) : "") << "\" top "
                << (list->GetInternalList() ? list->GetInternalList()->GetFirstVisibleRow() : -1) << "\n";
            gbuiScrollbar* bar = list->GetVerticalScrollbar();
            // Without a scroll bar both entries are null and the loop skips them, so neither line
            // is written.
            const std::pair<const char*, gbuiBasicControl*> parts[] = {{"saves.bar", bar},
                                                                       {"saves.thumb", bar ? bar->GetThumb() : nullptr}};
            for (const auto& [name, part] : parts) {
                if (!part)
                    continue;
                float x = 0.0f, y = 0.0f, z = 0.0f;
                part->GetScreenPosition(x, y, z);
                const ScreenRect& spot = part->m_hotspot;
                // The hotspot is relative to the control's position, so the two are added to get
                // screen edges, written as left, top, right, bottom. The cast drops the fraction:
                // x 100.5 with left 0 and right 16 gives 100 and 116.
                out << name << "=" << int(x + spot.left) << " " << int(y + spot.top) << " " << int(x + spot.right)
                    << " " << int(y + spot.bottom) << ((part->m_state & GBUI_STATE_HIDDEN) ? " hidden" : "") << "\n";
            }
        }
    }
    // Why Options' Apply could not write the settings, while a tab says so.
    const auto describeNotSaved = [&out](const GamePane* pane) {
        // Takes a null pane or one of another kind as well: the cast then gives null and nothing
        // is written.
        const auto* options = dynamic_cast<const OptionsPane*>(pane);
        if (options && !options->GetNotSavedLines().empty())
            out << "options.error=" << OneLine(options->GetNotSavedText()) << "\n";
    };
    if (auto* front = dynamic_cast<FrontEndScreen*>(screen))
        describeNotSaved(front->GetPane());
    // The options can also be open as panes of the host, one per tab. The loop includes both end
    // tabs and relies on their numbers being consecutive; several shown tabs with an error write a
    // line each.
    if (PaneHostScreen* host = PaneHostScreen::GetCurrent()) {
        for (int32_t tab = OptionsPane::kGeneral; tab <= OptionsPane::kAlerts; ++tab) {
            if (host->IsPaneShown(OptionsPane::PaneForTab(tab)))
                describeNotSaved(host->GetPaneByNumber(OptionsPane::PaneForTab(tab)));
        }
    }
    if (PaneHostScreen* host = PaneHostScreen::GetCurrent()) {
        // The save pop-ups' texts: the question or note in the title, and
        // why a save failed.
        for (const auto& [pane, id, name] : {std::tuple{37, 612, "save.title"}, std::tuple{38, 310, "save.error"}}) {
            // The pane is fetched only while it is shown, so a closed pop-up has no line at all,
            // while an open one whose control has no text gives an empty value.
            GamePane* popup = host->IsPaneShown(pane) ? host->GetPaneByNumber(pane) : nullptr;
            if (gbuiBasicControl* text = popup ? popup->GetLayout().GetControlById(id) : nullptr)
                out << name << "=" << OneLine(text->GetText() ? text->GetText() : "") << "\n";
        }
        out << "shown=";
        // Slots are counted from 1 and kSlotCount itself is excluded. The name is written even
        // when no pane is shown; with panes 3 and 37 open the line reads: shown= 3 37.
        for (int32_t n = 1; n < PaneHostScreen::kSlotCount; ++n) {
            if (host->IsPaneShown(n))
                out << " " << n;
        }
        out << "\n";
        // The information pane shown and the subject its title names.
        for (int32_t n = 1; n < PaneHostScreen::kSlotCount; ++n) {
            // Information panes are told by their type, not by a range of slot numbers. The id of
            // the title control comes from the pane's own roles, since it may differ between
            // panes.
            auto* info = host->IsPaneShown(n) ? dynamic_cast<InfoPaneFrame*>(host->GetPaneByNumber(n)) : nullptr;
            gbuiBasicControl* title = info ? info->GetLayout().GetControlById(info->GetRoles().title) : nullptr;
            if (title)
                out << "info=" << n << " \"" << OneLine(title->GetText() ? title->GetText() : "") << "\"\n";
        }
    }
    // The city view's labels: how many of each kind are shown; its overlay
    // and legend.
    if (auto* root = dynamic_cast<InGameRoot*>(screen); root && root->GetCurrentViewIndex() == InGameRoot::kCityView) {
        GameView* view = root->GetViewAt(InGameRoot::kCityView);
        // Pane ids run from 1 up to and including the count, unlike the host's slots above. A null
        // view ends the loop before its first pass.
        for (int32_t id = 1; view && id <= view->GetPaneCount(); ++id) {
            const auto* city = dynamic_cast<const CityView*>(view->GetPane(id));
            if (!city)
                continue;
            auto shown = [](const auto& labels) {
                int count = 0;
                // The test adds 1 or 0, and a label without a control counts as not shown. Of 10
                // labels, with 3 hidden and 1 lacking a control, the result is 6, written as 6/10.
                for (const NeighborhoodLabel* label : labels)
                    count += label->control && (label->control->m_state & GBUI_STATE_HIDDEN) == 0;
                return count;
            };
            out << "labels=buildings " << shown(city->GetBuildingLabels()) << "/" << city->GetBuildingLabels().size()
                << " neighbourhoods " << shown(city->GetNeighborhoodLabels()) << "/"
                << city->GetNeighborhoodLabels().size() << "\n";
            DescribeOverlay(out, city->GetSupportIndex(), city->GetDemographicKind(), city->GetLegend());
        }
    }
    // The national map's overlay and its legend.
    if (auto* root = dynamic_cast<InGameRoot*>(screen);
        root && root->GetCurrentViewIndex() == InGameRoot::kNationalMapView) {
        GameView* view = root->GetViewAt(InGameRoot::kNationalMapView);
        for (int32_t id = 1; view && id <= view->GetPaneCount(); ++id) {
            const auto* map = dynamic_cast<const NationalMapPane*>(view->GetPane(id));
            if (!map)
                continue;
            DescribeOverlay(out, map->GetSupportIndex(), map->GetDemographicKind(), map->GetLegend());
        }
    }
    // The turn line holds busy or idle, the overlay's state and the number of open modals. Either
    // an advancing turn or a busy overlay makes it busy; -1 takes the place of the state when
    // there is no overlay.
    if (auto* root = dynamic_cast<InGameRoot*>(screen))
        out << "view=" << root->GetCurrentViewIndex() << "\ndays=" << root->GetDaysToAdvance() << "\n"
            << "turn=" << (root->IsAdvancing() || root->IsTurnOverlayBusy() ? "busy" : "idle") << " "
            << (root->GetTurnOverlay() ? root->GetTurnOverlay()->GetState() : -1) << " " << root->GetOpenModalCount()
            << "\n";
    // Two controls are taken from here, the active one now and the focused one further down; they
    // are reported separately because they need not be the same.
    const gbuiBasicControl::Roles& roles = gbuiBasicControl::GetRoles();
    if (roles.active) {
        out << "active=" << ClassName(*roles.active) << " " << roles.active->m_id << " \""
            << OneLine(roles.active->GetText() ? roles.active->GetText() : "") << "\"\n";
        // Where it is on the screen, and its text's selection when it has
        // one (a box's chosen characters).
        float x = 0.0f, y = 0.0f, z = 0.0f;
        roles.active->GetScreenPosition(x, y, z);
        const ScreenRect& spot = roles.active->m_hotspot;
        out << "active.box=" << int(x + spot.left) << " " << int(y + spot.top) << " " << int(x + spot.right) << " "
            << int(y + spot.bottom) << "\n";
        // Anchor and caret are written in that order without sorting, so the first number may be
        // the larger.
        if (const auto* edit = dynamic_cast<const gbuiSimpleEditBox*>(roles.active))
            out << "active.selection=" << edit->GetAnchorPos() << " " << edit->GetCaretPos() << "\n";
    }
    // How the active control's text is drawn: its glyph count, whether it
    // hangs under the control's node, its clip and colour.
    if (NiPointer<gbuiString2D> text = roles.active ? roles.active->GetTextDrawable() : nullptr) {
        const ScreenRect& c = text->m_clipRect;
        const NiColorA& k = text->m_color;
        char line[200];
        // The clip is written as left, right, top, bottom, while the box lines use left, top,
        // right, bottom. snprintf keeps within the buffer, but a line longer than 199 characters
        // would lose its end, line break included.
        std::snprintf(line, sizeof line, "active.text=%u %s clip %.1f %.1f %.1f %.1f%s colour %.2f %.2f %.2f %.2f\n",
                      text->m_elementsUsed,
                      text->GetNode()->GetParent() == roles.active->GetScreenNode() ? "attached" : "detached", c.left,
                      c.right, c.top, c.bottom, c.IsClippedAway() ? " away" : "", k.r, k.g, k.b, k.a);
        out << line;
    }
    if (gbuiLib* lib = gbuiLib::Get()) {
        out << "pointer=" << int(lib->m_cursor.x) << " " << int(lib->m_cursor.y);
        // Goes from the control under the pointer out through its parents, so the innermost comes
        // first, as in: gbuiButton:12 gbuiPanel:3. With nothing under the pointer only the
        // coordinates are written.
        for (gbuiBasicControl* c = lib->FindControlAt(lib->m_cursor.x, lib->m_cursor.y); c; c = c->GetParent())
            out << " " << ClassName(*c) << ":" << c->m_id;
        out << "\n";
        // What a click there would change: the tree item under the pointer
        // (open, closed or without children; chosen or not), a list's row
        // under the pointer and its chosen row.
        for (gbuiBasicControl* c = lib->FindControlAt(lib->m_cursor.x, lib->m_cursor.y); c; c = c->GetParent()) {
            // The second walk stops at the nearest tree item or list, so at most one of
            // pointer.item and pointer.list is written. Having no children is tested first, so
            // such an item is a leaf whatever its collapsed flag says.
            if (const auto* item = dynamic_cast<const gbuiTreeItem*>(c)) {
                out << "pointer.item=\"" << OneLine(item->GetText() ? item->GetText() : "") << "\" "
                    << (!item->HasChildren() ? "leaf" : item->IsCollapsed() ? "closed" : "open")
                    << ((item->m_state & GBUI_STATE_SELECTED) ? " chosen" : "");
                // Its text's left edge (the open box is drawn before it) and
                // its row's top and bottom.
                float x = 0.0f, y = 0.0f, z = 0.0f;
                item->GetScreenPosition(x, y, z);
                // The left edge is the item's own position without the hotspot's left offset,
                // whereas top and bottom do include the hotspot.
                out << " at " << int(x) << " " << int(y + item->m_hotspot.top) << " " << int(y + item->m_hotspot.bottom)
                    << "\n";
                break;
            }
            if (auto* list = dynamic_cast<gbuiSimpleListOfStrings*>(c)) {
                const int32_t under = list->GetIndexAt(lib->m_cursor.x, lib->m_cursor.y);
                out << "pointer.list=" << list->m_id << " under " << under << " \"" << OneLine(list->GetString(under))
                    << "\" chosen " << list->GetSelectedIndex() << " \""
                    << OneLine(list->GetSelectedIndex() >= 0 ? list->GetSelectedString() : "") << "\"\n";
                break;
            }
        }
        // The shown top-level controls, frontmost first; a pop-up's backdrop
        // is named with the control it holds.
        out << "roots=";
        for (const gbuiListBase::Node* n = lib->m_rootControls.GetHead(); n; n = n->next) {
            const auto* root = static_cast<const gbuiBasicControl*>(n->element);
            out << " " << root->m_id;
            // Only the first child is named, after a slash: a root 40 whose first child is 612
            // appears as 40/612, and a root without children as its id alone.
            if (const gbuiListBase::Node* child = root->m_children.GetHead())
                out << "/" << static_cast<const gbuiBasicControl*>(child->element)->m_id;
        }
        out << "\n";
    }
    if (roles.focus)
        out << "focus=" << ClassName(*roles.focus) << " " << roles.focus->m_id << "\n";
    // No current city, or a city without a camera, leaves the line out.
    if (const CCityCamera* camera = GetCurrentCity() ? GetCurrentCity()->GetCamera() : nullptr) {
        const NiPoint3& at = camera->GetPosition();
        char line[160];
        std::snprintf(line, sizeof line, "camera=%.3f %.3f %.3f heading=%.4f tilt=%.4f zoom=%.4f\n", at.x, at.y, at.z,
                      camera->GetHeading(), camera->GetTilt(), camera->GetZoom());
        out << line;
    }
    if (gbuiBasicControl* tip = m_tooltipLayer ? m_tooltipLayer->GetTooltipControl() : nullptr) {
        float w = 0.0f, h = 0.0f;
        // The size stays 0x0 when the tooltip has no text drawable.
        if (NiPointer<gbuiString2D> text = tip->GetTextDrawable())
            text->GetExtent(w, h);
        // The state is written in hexadecimal, so 26 appears as 1a. std::hex stays in force on the
        // stream, so std::dec must follow or the frame counts and other integers below would come
        // out in hexadecimal too.
        out << "tooltip=" << (m_tooltipLayer->IsHidden() ? "hidden" : "shown") << " \""
            << OneLine(tip->GetText() ? tip->GetText() : "") << "\" text " << w << "x" << h << " state " << std::hex
            << tip->m_state << std::dec << "\n";
    }
    // A window's frames: drawn, and kept (the picture shown already, not
    // drawn again). Headless frames are not counted.
    const platform::d3d9::WindowFrameCounts frames = platform::d3d9::CountedWindowFrames();
    if (frames.drawn + frames.kept > 0)
        out << "window.frames=drawn " << frames.drawn << " kept " << frames.kept << "\n";
    const GameData* game = m_gameData;
    // The GameData object alone does not show that a game is loaded, since ClearGame empties it
    // but keeps it. Without characters the date, assembly and tactic lines are all left out.
    if (game && !game->Characters.empty()) {
        const sDate& d = game->CurrentDate;
        char date[32];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", d.year, d.month, d.day);
        out << "date=" << date << "\n";
        const CTacticUnderConstruction& r = game->TacticUnderConstruction;
        out << "assembly.actor=" << (r.selectedCharacter ? r.selectedCharacter->Name : std::string("none")) << "\n";
        out << "assembly.tactic=" << r.selectedTactic << "\n";
        out << "assembly.option=" << r.selectedOption << "\n";
        out << "assembly.target="
            << TargetName(r.targetCharacter, r.targetGroup, r.targetBuilding, r.targetAlliance, r.targetRegion,
                          r.targetNeighborhood, r.targetCity)
            << "\n";
        // Both pointers are followed without a check, so the caller must pass a real character and
        // tactic. The alliance is passed as null, so a target outside the other six kinds comes
        // out as "none".
        auto tactic = [&](const char* kind, const Character* c, const Tactic* t) {
            out << kind << "=" << c->Name << " / " << t->DisplayName << " / "
                << TargetName(t->TargetCharacter, t->TargetGroup, t->TargetBuilding, nullptr, t->TargetRegion,
                              t->TargetNeighborhood, t->TargetCity)
                << "\n";
        };
        // For each character the current tactic comes before the queued ones, which keep the order
        // of the queue.
        for (const Character* c : game->Characters) {
            if (c->CurrentTactic)
                tactic("current", c, c->CurrentTactic);
            for (const Tactic* t : c->TacticQueue)
                tactic("queued", c, t);
        }
    }
    return out.str();
}

// Does nothing unless a dump path was given. The file is opened for appending and closed again on
// each call, so earlier entries stay, also those of a previous run with the same path, and each
// entry is handed over before the next step. If the file cannot be opened, the writes have no
// effect and no error is reported.
void GameApp::DumpState(const std::string& heading) const
{
    if (m_kOptions.m_kDump.empty())
        return;
    std::ofstream out(m_kOptions.m_kDump, std::ios::app);
    out << "[" << heading << "]\n" << DescribeState();
}
