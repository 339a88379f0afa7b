#include "ScreenPart.h"

#include <string>

#include "AssetFolderTable.h"
#include "FrameEnd.h"
#include "NiAVObject.h"
#include "NiScreenSpaceCamera.h"
#include "gbuiBasicControl.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"

bool GamePaneLayout::Initialize() { return m_pPane->CreateLayout(); }

void GamePaneLayout::Update() { m_pPane->DispatchEvents(); }

GamePane::GamePane() : m_layout(this) {}

GamePane::~GamePane()
{
    if (gbuiLib::Exists())
        m_layout.Hide();
}

void GamePane::HideAndDelete()
{
    if (m_bDeletePending)
        return;
    if (gbuiLib::Exists())
        m_layout.Hide();
    m_bDeletePending = true;
    DeleteWhenSafe([this] { delete this; });
}

void GamePane::DispatchEvents()
{
    DispatchScope scope;
    gbuiEventQueue& queue = m_layout.GetEventQueue();
    // The count is read again after every handler: hiding the pane empties
    // the queue and so ends the walk.
    for (int32_t i = 0; i < queue.GetCount(); ++i) {
        // A copy: the handler may refill the queue it came from.
        const gbuiEvent event = queue.GetEvent(i);
        if (!OnCommand(event))
            return;
        if (m_bDeletePending)
            return;
    }
}

bool GamePane::OnCommand(const gbuiEvent&) { return true; }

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

bool GamePane::LoadLayout(const char* file, const char* textTableFile, bool show)
{
    std::string saved = GetGbuiRootFolder();
    if (!saved.empty() && saved.back() == '\\')
        saved.pop_back();
    AssetFolderTable& folders = AssetFolderTable::Instance();
    folders.Push(kAssetGui);
    folders.Push(kAssetLayouts);
    SetGbuiRootFolder(folders.GetCurrentPath().c_str(), nullptr);
    const bool found = file && folders.FileExists(file);
    const bool loaded = found && m_layout.Load(file, textTableFile, show);
    folders.Pop(2);
    SetGbuiRootFolder(saved.c_str(), nullptr);
    return loaded;
}
