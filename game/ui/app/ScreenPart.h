// Views and panes: a pane is one layout joined to the handler that holds its
// logic; a view is an ordered list of parts (panes or other views) created,
// updated and removed together.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gbuiEvent.h"
#include "gbuiGUIPartition.h"

class IClosePrompt;

// What views and panes have in common. Create and Remove are the pane's
// CreateLayout and HideAndDelete, or the view's CreatePanes and
// DeleteAllPanes.
class ScreenPart {
public:
    virtual ~ScreenPart() = default;
    virtual bool Create() = 0;
    virtual void Remove() = 0;
    virtual void Update() {}
    virtual void OnTurnEnded() {}
    virtual void RenderScene() {}
    virtual void BeginMessages() {}
    virtual void EndMessages() {}
};

class GamePane;

// The pane's layout: its queued events go to the pane's DispatchEvents and
// its create hook to the pane's CreateLayout.
class GamePaneLayout : public gbuiGUIPartition {
public:
    explicit GamePaneLayout(GamePane* pane) : m_pPane(pane) {}
    bool Initialize() override;
    void DispatchEvents() override;
    // Tells the pane after the partition is shown.
    void Show() override;
    // Tells the pane before the partition is hidden.
    void Hide() override;

private:
    GamePane* m_pPane;
};

// Loads a layout file from the layout folder (GUI\Layouts under the asset
// root) into the partition, the toolkit's root folder restored afterwards
// (with its trailing separator when keepSeparator); false when the file is
// not there.
bool LoadGameLayout(gbuiGUIPartition& layout, const char* file, const char* textTableFile, bool show,
                    bool keepSeparator);
// Why a screen could not be made from the layout file of the layout
// folder (missing, refused by the toolkit's reader, or holding no root
// control); empty when it can.
std::string GameLayoutProblem(const char* file);
// The pop-ups' half-transparent full-screen panel (id 43000), made the
// layout's root when it has one; the content goes under it.
void AddPopupBackdrop(gbuiGUIPartition& layout);
// The topmost root control with no size gets the whole screen again; a
// full-screen one that is no longer topmost shrinks to nothing.
void UpdatePopupBackdrop(gbuiGUIPartition& layout);
// A pop-up's box that takes the keys as the pop-up opens: the root is shown
// first (which activates its first tab stop), then the box is activated, so
// that what is typed right away is not lost.
void ActivateOnOpen(gbuiGUIPartition& layout, gbuiBasicControl* box);

// --- Panes (GamePane.cpp)
class GamePane : public ScreenPart {
public:
    GamePane();
    // Hides the tooltip and the layout first, so no event reaches a pane
    // being destroyed.
    ~GamePane() override;

    bool Create() override { return CreateLayout(); }
    void Remove() override { HideAndDelete(); }

    // Loads, finds and shows the controls; the base only shows.
    virtual bool CreateLayout() { return Show(); }
    // Hides the layout and deletes the pane; inside an event walk the
    // deletion waits for the end of the frame.
    virtual void HideAndDelete();
    // Hands the layout's queued events to OnCommand in order and stops at
    // the first false. A handler that hides the pane (emptying its queue)
    // ends the walk.
    virtual void DispatchEvents();
    // False drops the rest of the queue.
    virtual bool OnCommand(const gbuiEvent& event);
    // Hover events (18 begin, 19 move, 20 end) show, move and hide the
    // application's tooltip; DispatchEvents does it before OnCommand.
    static void ShowTooltipFor(const gbuiEvent& event);
    enum : int32_t { kHoverBegin = 18, kHoverMove = 19, kHoverEnd = 20 };

    // False without a root control; otherwise shows it and refreshes the
    // toolkit's scene.
    bool Show();
    // After the layout has been shown (by the pane host or the pane).
    virtual void OnLayoutShown() {}
    // Before the layout is hidden (a pane whose root lives inside another
    // pane's control takes it back first).
    virtual void OnLayoutHiding() {}
    // After the in-game root switched views (the information panel's
    // title follows the view).
    virtual void OnViewSwitched() {}
    // The file from the layout folder (GUI\Layouts under the asset root),
    // with the toolkit's root folder restored afterwards; false when the
    // file is not there.
    bool LoadLayout(const char* file, const char* textTableFile, bool show);

    GamePaneLayout& GetLayout() { return m_layout; }
    bool IsDeletePending() const { return m_bDeletePending; }

protected:
    GamePaneLayout m_layout;

private:
    bool m_bDeletePending = false;
};

// --- Pop-ups (PopupPane.cpp)
// A pane over a half-transparent full-screen backdrop; only the topmost
// pop-up keeps its backdrop.
class PopupPane : public GamePane {
public:
    static constexpr int32_t kBackdropId = 43000;

    // Keeps the backdrop rule every frame.
    void Update() override { UpdateBackdrop(); }
    // Called by a pop-up's CreateLayout right after loading: a panel of id
    // 43000 covering the screen becomes the layout's root (when it has one),
    // and the pop-up puts its content under it.
    virtual void AddBackdrop();
    // The topmost root control with no size gets the whole screen again;
    // a full-screen one that is no longer topmost shrinks to nothing.
    virtual void UpdateBackdrop();

    // The control Escape presses while the pop-up is in front: the one that
    // closes it (Close, Cancel, No or Resume); 0 for none.
    virtual int32_t EscapeControlId() const { return 0; }
    // Presses that control as Space on it would, when it is shown and in
    // play; false (nothing done) otherwise.
    bool PressEscapeControl();
    // A prompt the pop-up opens over itself, with a Cancel of its own that
    // Escape presses while it is in front; null for none.
    virtual IClosePrompt* GetOwnPrompt() { return nullptr; }
};

// --- Views (GameView.cpp)
class GameView : public ScreenPart {
public:
    GameView() = default;
    // Deletes the parts it still holds.
    ~GameView() override;
    GameView(const GameView&) = delete;
    GameView& operator=(const GameView&) = delete;

    bool Create() override { return CreatePanes(); }
    void Remove() override { DeleteAllPanes(); }

    // The base: true when the view holds at least one part.
    virtual bool CreatePanes();
    // Removes every part in order and answers how many there were.
    virtual int32_t DeleteAllPanes();
    void Update() override;
    void OnTurnEnded() override;
    void RenderScene() override;
    void BeginMessages() override;
    void EndMessages() override;

    // The part's 1-based id, or 0 (null, or its creation failed: the part
    // is then removed, which deletes a pane).
    int32_t AddPane(ScreenPart* part);
    // Null outside 1..count.
    ScreenPart* GetPane(int32_t id) const;
    // False when the view does not hold the part; later parts move down.
    bool RemovePane(ScreenPart* part);
    int32_t GetPaneCount() const { return static_cast<int32_t>(m_parts.size()); }

protected:
    std::vector<ScreenPart*> m_parts;
};
