/*
 * Keeps an ordered list of parts and passes each frame, message and turn call on to them in the
 * order they were added. A part enters the list once its Create has succeeded and gets Remove when
 * it leaves.
 */
#include "ScreenPart.h"

#include <algorithm>

// Within a destructor the call reaches GameView's own version, never a derived override.
GameView::~GameView() { DeleteAllPanes(); }

bool GameView::CreatePanes() { return !m_parts.empty(); }

int32_t GameView::DeleteAllPanes()
{
    std::vector<ScreenPart*> parts;
    // The list is emptied first, so a part that calls back into the view from Remove finds nothing
    // left to remove twice.
    parts.swap(m_parts);
    for (ScreenPart* part : parts)
        part->Remove();
    return static_cast<int32_t>(parts.size());
}

int32_t GameView::AddPane(ScreenPart* part)
{
    if (!part)
        return 0;
    if (!part->Create()) {
        // A refused part is given up here, so the caller must drop its pointer on 0.
        part->Remove();
        return 0;
    }
    m_parts.push_back(part);
    return static_cast<int32_t>(m_parts.size());
}

ScreenPart* GameView::GetPane(int32_t id) const
{
    // Ids are positions counted from 1, so they shift down when an earlier part is removed.
    if (id < 1 || id > static_cast<int32_t>(m_parts.size()))
        return nullptr;
    return m_parts[static_cast<size_t>(id - 1)];
}

bool GameView::RemovePane(ScreenPart* part)
{
    auto it = std::find(m_parts.begin(), m_parts.end(), part);
    if (!part || it == m_parts.end())
        return false;
    m_parts.erase(it);
    part->Remove();
    return true;
}

// Each pass walks by index and checks the count again: a part may remove
// parts of this view while it runs.
void GameView::Update()
{
    for (size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->Update();
}

void GameView::OnTurnEnded()
{
    for (size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->OnTurnEnded();
}

void GameView::RenderScene()
{
    for (size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->RenderScene();
}

void GameView::BeginMessages()
{
    for (size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->BeginMessages();
}

void GameView::EndMessages()
{
    for (size_t i = 0; i < m_parts.size(); ++i)
        m_parts[i]->EndMessages();
}
