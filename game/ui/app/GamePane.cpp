/*
 * Carries a pane from loading its layout through event handling to deletion. The layout forwards
 * its calls to the owning pane, which walks the event queue, updates the shared tooltip and passes
 * each event to OnCommand. Deletion asked for during a walk is put off, so a handler may remove
 * its own pane. Loading borrows two pieces of process-wide state, the folder stack and the
 * toolkit's root folder, and sets both back before returning.
 */
#include "ScreenPart.h"

#include <string>

#include "AssetFolderTable.h"
#include "FrameEnd.h"
#include "NiAVObject.h"
#include "NiScreenSpaceCamera.h"
#include "TooltipLayer.h"
#include "gbuiBasicControl.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "gbuiStyles.h"

namespace {
TooltipLayer* g_pPaneTooltipLayer = nullptr;
}  // namespace

void SetPaneTooltipLayer(TooltipLayer* layer) { g_pPaneTooltipLayer = layer; }

TooltipLayer* GetPaneTooltipLayer() { return g_pPaneTooltipLayer; }

bool GamePaneLayout::Initialize() { return m_pPane->CreateLayout(); }

void GamePaneLayout::DispatchEvents() { m_pPane->DispatchEvents(); }

void GamePaneLayout::Show()
{
    gbuiGUIPartition::Show();
    m_pPane->OnLayoutShown();
}

void GamePaneLayout::Hide()
{
    // The pane is told before the layout goes, the reverse of Show, so its handler still finds the
    // layout up.
    m_pPane->OnLayoutHiding();
    gbuiGUIPartition::Hide();
}

GamePane::GamePane() : m_layout(this) {}

GamePane::~GamePane()
{
    if (TooltipLayer* tooltip = GetPaneTooltipLayer())
        tooltip->Hide();
    if (gbuiLib::Exists())
        m_layout.Hide();
}

void GamePane::HideAndDelete()
{
    // A second call stops here, so the deletion is requested just once.
    if (m_bDeletePending)
        return;
    if (gbuiLib::Exists())
        m_layout.Hide();
    m_bDeletePending = true;
    // Outside an event walk this deletes the pane at once, so nothing may touch it afterwards.
    // Inside one the queue holds a bare pointer, so the pane must not be deleted by other means
    // meanwhile.
    DeleteWhenSafe([this] { delete this; });
}

void GamePane::DispatchEvents()
{
    // Without this mark, HideAndDelete called in a handler would free the pane and its queue under
    // the loop.
    DispatchScope scope;
    gbuiEventQueue& queue = m_layout.GetEventQueue();
    // The count is read again after every handler: hiding the pane empties
    // the queue and so ends the walk.
    for (int32_t i = 0; i < queue.GetCount(); ++i) {
        // A copy: the handler may refill the queue it came from.
        const gbuiEvent event = queue.GetEvent(i);
        ShowTooltipFor(event);
        if (!OnCommand(event))
            return;
        // Reading the member is valid even after HideAndDelete, since the deletion waits for
        // RunFrameEndDeletes.
        if (m_bDeletePending)
            return;
    }
}

bool GamePane::OnCommand(const gbuiEvent&) { return true; }

void GamePane::ShowTooltipFor(const gbuiEvent& event)
{
    TooltipLayer* tooltip = GetPaneTooltipLayer();
    if (!tooltip)
        return;
    switch (event.m_code) {
    case kHoverBegin: {
        const char* text = event.m_pControl ? event.m_pControl->GetToolTipText() : nullptr;
        tooltip->ShowTooltip(event.m_position[0], event.m_position[1], text ? text : "");
        break;
    }
    case kHoverMove:
        tooltip->SetPosition(event.m_position[0], event.m_position[1]);
        break;
    case kHoverEnd:
        tooltip->EndHover(event.m_pControl);
        break;
    default:
        break;
    }
}

bool GamePane::Show()
{
    gbuiBasicControl* root = m_layout.GetRootControl();
    if (!root)
        return false;
    root->Show(false);
    if (NiScreenSpaceCamera* camera = gbuiLib::Get()->GetScreenSpaceCamera()) {
        if (NiAVObject* scene = camera->GetScene())
            scene->UpdateAtTime(0.0f, true);
    }
    return true;
}

bool LoadGameLayout(gbuiGUIPartition& layout, const char* file, const char* textTableFile, bool show,
                    bool keepSeparator)
{
    std::string saved = GetGbuiRootFolder();
    // A root read as "Data\" is set back as "Data", unless keepSeparator asks for the text
    // unchanged.
    if (!keepSeparator && !saved.empty() && saved.back() == '\\')
        saved.pop_back();
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(kAssetGui);
    folders.Push(kAssetLayouts);
    SetGbuiRootFolder(folders.GetCurrentPath().c_str(), nullptr);
    // FileExists looks in the current path, so both folders must still be pushed. The short
    // circuits keep a null name from it, and a file not found from Load.
    const bool found = file && folders.FileExists(file);
    const bool loaded = found && layout.Load(file, textTableFile, show);
    // This is reached whether or not the load worked, so a failure leaves no folders pushed and no
    // changed root.
    folders.Pop(2);
    SetGbuiRootFolder(saved.c_str(), nullptr);
    return loaded;
}

std::string GameLayoutProblem(const char* file)
{
    const std::string saved = GetGbuiRootFolder();
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(kAssetGui);
    folders.Push(kAssetLayouts);
    SetGbuiRootFolder(folders.GetCurrentPath().c_str(), nullptr);
    // It stays empty when the file passes, which tells the caller there is no problem.
    std::string problem;
    if (!file || !folders.FileExists(file)) {
        problem = "is missing";
    } else {
        // The records are checked; their pictures are made when it shows.
        gbuiPicturesUnmadeScope namesOnly;
        // Declared after the scope object, so it is destroyed first, while that scope still holds.
        gbuiGUIPartition layout;
        std::string why;
        if (!layout.LoadPath(GetGbuiRootFolder() + "\\" + file, false, &why))
            problem = "is not a layout the game can read: " + why;
        else if (!layout.GetRootControl())
            problem = "holds no screen (it has no root control)";
        layout.Clear();
    }
    folders.Pop(2);
    SetGbuiRootFolder(saved.c_str(), nullptr);
    return problem;
}

bool GamePane::LoadLayout(const char* file, const char* textTableFile, bool show)
{
    return LoadGameLayout(m_layout, file, textTableFile, show, false);
}
