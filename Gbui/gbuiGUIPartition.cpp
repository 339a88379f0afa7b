// The layout's lists and look-ups, registration with the library, its
// per-frame update, hotkeys and event sounds.
#include "gbuiGUIPartition.h"

#include "gbuiBasicControl.h"
#include "gbuiDialogStyles.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "gbuiManagers.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"

gbuiGUIPartition::gbuiGUIPartition()
{
    SetGbuiLayoutFileName(nullptr);
    gbuiLib::Get()->RegisterPartition(this);
    m_shown = 1;
}

gbuiGUIPartition::~gbuiGUIPartition()
{
    Clear();
    // Cleared without a library, it is still in no list of one.
    if (gbuiLib::Exists())
        gbuiLib::Get()->UnregisterPartition(this);
}

void gbuiGUIPartition::Show()
{
    gbuiLib::Get()->RegisterPartition(this);
    m_shown = 1;
}

void gbuiGUIPartition::Hide()
{
    // Only the registration goes: lists, maps and queued events stay, so Show can bring the layout
    // back without a new read.
    gbuiLib::Get()->UnregisterPartition(this);
    m_shown = 0;
}

void gbuiGUIPartition::DeleteLists()
{
    // Controls go before the styles they point to, and the adopted objects last, since a style may
    // refer to one of them.
    m_hotkeys.DeleteAll();
    m_controls.DeleteAll();
    m_messageBoxStyles.DeleteAll();
    m_dialogStyles.DeleteAll();
    m_editBoxStyles.DeleteAll();
    m_controlStyles.DeleteAll();
    m_rectangleStyles.DeleteAll();
    m_soundStyles.DeleteAll();
    m_stringStyles.DeleteAll();
    m_glyphStyles.DeleteAll();
    m_borderStyles.DeleteAll();
    for (ZQSerializeBase* o : m_adopted)
        delete o;
    m_adopted.clear();
}

void gbuiGUIPartition::Clear()
{
    if (gbuiLib::Exists()) {
        // Only a use that was taken is given back.
        if (!m_stylesPartitionName.empty() && m_pStylePartition) {
            if (StylePartitionManager* styles = gbuiLib::Get()->GetStylePartitionManager())
                styles->ReleaseStylePartition(m_stylesPartitionName.c_str());
            // The name stays set, so this null is what keeps a second Clear, such as the
            // destructor's, from giving the same use back twice.
            m_pStylePartition = nullptr;
        }
        gbuiLib::Get()->UnregisterPartition(this);
    }
    DeleteLists();
    m_controlMap.clear();
    m_styleMap.clear();
    m_rootControl = nullptr;
}

void gbuiGUIPartition::Update() { DispatchEvents(); }

void gbuiGUIPartition::DispatchEvents()
{
    if (!m_handler)
        return;
    // The count is read anew on each pass, so events the handler itself queues are reached too.
    // Nothing is removed here; emptying the queue is left to the library.
    for (int32_t i = 0; i < m_eventQueue.GetCount(); ++i) {
        if (!m_handler(m_eventQueue.GetEvent(i)))
            break;
    }
}

bool gbuiGUIPartition::DispatchHotkey(int32_t key, uint32_t modifiers)
{
    m_hotkeys.PushCursor();
    bool fired = false;
    for (gbuiHotkeyDefinition* h = m_hotkeys.First(); h && !fired; h = m_hotkeys.Next()) {
        if (int32_t(h->m_keyCode) != key)
            continue;
        // Equal modifiers match, and so does one shared bit: a definition with 3 fires on 1, 2 or
        // 3, and one with 1 also fires on 5. A definition with 0 shares no bit with anything, so
        // it fires on 0 alone.
        if (h->m_keyMod != modifiers && (h->m_keyMod & modifiers) == 0)
            continue;
        // The mark must go in first, as the handler takes the event after it for the hotkey's own
        // code.
        m_eventQueue.PushEvent(GBUI_EVENT_HOTKEY, nullptr, 0, 0, 0);
        m_eventQueue.PushEvent(int32_t(h->m_eventCode), nullptr, h->m_controlID, 0, 0);
        fired = true;
    }
    m_hotkeys.PopCursor();
    return fired;
}

// --- Adding in code

void gbuiGUIPartition::AddControl(gbuiBasicControl* control)
{
    if (!control)
        return;
    m_controls.Prepend(control);
    // emplace keeps an id's first entry: of two controls with id 7 both are in the list and owned,
    // but look-ups find the one added first.
    m_controlMap.emplace(control->GetId(), control);
    control->SetEventSink(&m_eventQueue);
}

void gbuiGUIPartition::AddBasicControlStyle(BasicControlStyle* style)
{
    if (!style)
        return;
    m_controlStyles.Prepend(style);
    m_styleMap.emplace(style->m_id, style);
}

void gbuiGUIPartition::AddStringStyle(StringStyle* style) { m_stringStyles.Prepend(style); }
void gbuiGUIPartition::AddGlyphStyle(GlyphStyle* style) { m_glyphStyles.Prepend(style); }
void gbuiGUIPartition::AddBorderStyle(BorderStyle* style) { m_borderStyles.Prepend(style); }
void gbuiGUIPartition::AddRectangleStyle(RectangleStyle* style) { m_rectangleStyles.Prepend(style); }
void gbuiGUIPartition::AddSoundStyle(SoundStyle* style) { m_soundStyles.Prepend(style); }
void gbuiGUIPartition::AddSimpleEditBoxStyle(SimpleEditBoxStyle* style) { m_editBoxStyles.Prepend(style); }
void gbuiGUIPartition::AddHotkey(const gbuiHotkeyDefinition& hotkey)
{
    // The list owns this copy, so the caller's definition may go away. Appending lets the
    // definition added first win when several match a key.
    m_hotkeys.Append(new gbuiHotkeyDefinition(hotkey));
}

// --- Look-ups

gbuiBasicControl* gbuiGUIPartition::GetControlById(int32_t id) const
{
    auto it = m_controlMap.find(id);
    return it == m_controlMap.end() ? nullptr : it->second;
}

BasicControlStyle* gbuiGUIPartition::FindStyleById(int32_t id) const
{
    // A chain that leads back to a layout already passed ends there.
    int guard = 0;
    // A layout's own style hides a shared one of the same id. The count ends a looped chain after
    // 64 look-ups, with null if none had the id.
    for (const gbuiGUIPartition* p = this; p && guard < 64; p = p->m_pStylePartition, ++guard) {
        auto it = p->m_styleMap.find(id);
        if (it != p->m_styleMap.end())
            return it->second;
    }
    return nullptr;
}

SoundStyle* gbuiGUIPartition::FindSoundStyle(int32_t id)
{
    // Styles added in code go to the front, so of two with one id the later one is found, the
    // reverse of the control and style maps.
    for (const gbuiListBase::Node* n = m_soundStyles.GetHead(); n; n = n->next) {
        auto* s = static_cast<SoundStyle*>(n->element);
        if (s->m_id == id)
            return s;
    }
    return nullptr;
}

void gbuiGUIPartition::DispatchEvent(const gbuiEvent& event)
{
    gbuiBasicControl* control = GetControlById(event.m_controlId);
    if (!control)
        return;
    // A mode of -2 silences the event, -1 turns to the layout's sound style 0, which can silence
    // the code with its own -2, and other modes use the control's own sound. A negative sound id
    // plays nothing.
    const int32_t mode = control->GetEventSoundMode(event.m_code);
    if (mode == -2)
        return;
    int32_t soundId = 0;
    if (mode == -1) {
        SoundStyle* sounds = FindSoundStyle(0);
        if (!sounds || sounds->m_eventSoundEntries.m_map[event.m_code] == -2)
            return;
        soundId = sounds->m_eventSoundIds.m_map[event.m_code];
    } else {
        soundId = control->GetEventSoundId(event.m_code);
    }
    if (soundId >= 0)
        PlaySound(soundId);
}

bool gbuiGUIPartition::CreateStaticCopy(gbuiBasicControl* control, gbuiBasicControl*& out)
{
    out = nullptr;
    if (!control)
        return false;
    // The copy has the control's id but is not entered in the map, so look-ups still find the
    // original. The layout keeps no pointer to it, which leaves its deletion to the caller.
    out = new gbuiStatic(control->GetId(), control->GetStyle(), control->m_x, control->m_y, control->m_w,
                         control->m_h, nullptr);
    out->Show(false);
    return true;
}
