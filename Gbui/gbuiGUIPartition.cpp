#include "gbuiGUIPartition.h"

#include "gbuiLib.h"

gbuiGUIPartition::gbuiGUIPartition() { gbuiLib::Get()->RegisterPartition(this); }

gbuiGUIPartition::~gbuiGUIPartition()
{
    if (gbuiLib::Exists())
        gbuiLib::Get()->UnregisterPartition(this);
}

void gbuiGUIPartition::Show() { m_shown = true; }

void gbuiGUIPartition::Hide() { m_shown = false; }

void gbuiGUIPartition::Update()
{
    if (!m_handler)
        return;
    for (int32_t i = 0; i < m_eventQueue.GetCount(); ++i) {
        if (!m_handler(m_eventQueue.GetEvent(i)))
            break;
    }
}

bool gbuiGUIPartition::DispatchHotkey(int32_t key, uint32_t modifiers)
{
    for (const gbuiHotkeyDefinition& h : m_hotkeys) {
        if (h.m_keyCode != key)
            continue;
        if (h.m_keyMod != modifiers && (h.m_keyMod & modifiers) == 0)
            continue;
        m_eventQueue.PushEvent(GBUI_EVENT_HOTKEY, nullptr, 0, 0, 0);
        m_eventQueue.PushEvent(h.m_eventCode, nullptr, h.m_controlID, 0, 0);
        return true;
    }
    return false;
}
