// A layout: the styles, controls and hotkeys of one screen part, read from
// and written to a .uil file, with look-ups by id, the event queue of its
// controls and an optional "|" text table that fills their texts.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "NiPoint3.h"
#include "SimpleEditBoxStyle.h"
#include "ZQSerialize.h"
#include "gbuiEvent.h"
#include "gbuiHotkeyDefinition.h"
#include "gbuiList.h"

class BasicControlStyle;
class BorderStyle;
class DialogStyle;
class GlyphStyle;
class MessageBoxStyle;
class RectangleStyle;
class SoundStyle;
class StringStyle;
class gbuiBasicControl;

class gbuiGUIPartition : public ZQSerializeBase {
    ZQ_DECLARE_SERIAL(gbuiGUIPartition)
public:
    static constexpr int kVersion = -21;

    // Empty, and registered with the library (shown) at once.
    gbuiGUIPartition();
    ~gbuiGUIPartition() override;
    gbuiGUIPartition(const gbuiGUIPartition&) = delete;
    gbuiGUIPartition& operator=(const gbuiGUIPartition&) = delete;

    virtual bool Initialize() { return true; }
    // --- Files (gbuiGUIPartitionFile.cpp)
    // Always true. A missing or damaged layout leaves the partition as it
    // was, with one red line; the text table is applied either way.
    virtual bool Load(const char* layoutFile, const char* textTableFile, bool show);
    // False when the file could not be written; the old file is then kept.
    virtual bool Save(const char* path);
    virtual bool Serialize(ZQArchive& ar, bool show);
    // Reads a whole layout from a path under the data root into this
    // partition; false (and nothing changed) when it cannot be read.
    bool LoadPath(const std::string& dataPath, bool show, std::string* why);
    // The text table's rows put into the controls by id.
    bool ApplyTextTable(const std::string& dataPath);

    // --- Registration and lists (gbuiGUIPartition.cpp)
    virtual void Show();
    virtual void Hide();
    virtual void Clear();
    // Once a frame: the queued events (DispatchEvents), then whatever else
    // the layout does each frame.
    virtual void Update();
    // Hands each queued event to the handler, in order, and stops at the
    // first handler that answers false. The library calls it also between
    // two input messages of one frame, then empties the queue.
    virtual void DispatchEvents();
    virtual void DispatchEvent(const gbuiEvent& event);
    virtual void PlaySound(int32_t soundId) { (void)soundId; }
    // A shown static standing where the control stands, not added here.
    virtual bool CreateStaticCopy(gbuiBasicControl* control, gbuiBasicControl*& out);
    virtual void SetValue(int32_t value) { m_value = value; }
    virtual int32_t GetValue() const { return m_value; }
    virtual void SetPoint(float x, float y, float z) { m_point = NiPoint3(x, y, z); }
    virtual NiPoint3 GetPoint() const { return m_point; }
    // The first matching definition queues the hotkey mark and its event;
    // true when one fired.
    virtual bool DispatchHotkey(int32_t key, uint32_t modifiers);

    // Ownership passes to the partition; null is ignored.
    void AddControl(gbuiBasicControl* control);
    void AddBasicControlStyle(BasicControlStyle* style);
    void AddStringStyle(StringStyle* style);
    void AddGlyphStyle(GlyphStyle* style);
    void AddBorderStyle(BorderStyle* style);
    void AddRectangleStyle(RectangleStyle* style);
    void AddSoundStyle(SoundStyle* style);
    void AddSimpleEditBoxStyle(SimpleEditBoxStyle* style);
    void AddHotkey(const gbuiHotkeyDefinition& hotkey);

    gbuiBasicControl* GetControlById(int32_t id) const;
    // Here, then along the chain of shared style layouts.
    BasicControlStyle* FindStyleById(int32_t id) const;
    // The first sound style of the id, in list order.
    SoundStyle* FindSoundStyle(int32_t id);
    gbuiBasicControl* GetRootControl() const { return m_rootControl; }
    void SetRootControl(gbuiBasicControl* control) { m_rootControl = control; }
    bool IsShown() const { return m_shown != 0; }
    gbuiEventQueue& GetEventQueue() { return m_eventQueue; }
    const std::string& GetStylesPartitionName() const { return m_stylesPartitionName; }
    gbuiGUIPartition* GetStylePartition() const { return m_pStylePartition; }

    // The screen's handler of this layout's events.
    std::function<bool(const gbuiEvent&)> m_handler;

    // --- Members, in declaration order
    gbuiEventQueue m_eventQueue;
    gbuiList<gbuiHotkeyDefinition> m_hotkeys;
    gbuiList<StringStyle> m_stringStyles;
    gbuiList<GlyphStyle> m_glyphStyles;
    gbuiList<BorderStyle> m_borderStyles;
    gbuiList<RectangleStyle> m_rectangleStyles;
    gbuiList<SoundStyle> m_soundStyles;
    gbuiList<BasicControlStyle> m_controlStyles;
    gbuiList<SimpleEditBoxStyle> m_editBoxStyles;
    gbuiList<gbuiBasicControl> m_controls;
    gbuiList<DialogStyle> m_dialogStyles;
    gbuiList<MessageBoxStyle> m_messageBoxStyles;
    NiPoint3 m_point = NiPoint3::ZERO;
    int32_t m_value = 0;
    std::map<int32_t, gbuiBasicControl*> m_controlMap;
    std::map<int32_t, BasicControlStyle*> m_styleMap;
    gbuiBasicControl* m_rootControl = nullptr;
    gbuiGUIPartition* m_pStylePartition = nullptr;
    std::string m_stylesPartitionName;
    int32_t m_shown = 0;

private:
    // Fields 2 to 15 of the record.
    bool SerializeFields(ZQArchive& ar, int16_t version);
    // Objects a layout read that sit in no list (a style's own sub-style,
    // say): kept alive with the layout, never written by it.
    std::vector<ZQSerializeBase*> m_adopted;
    // Moves everything `other` holds into this (empty) partition.
    void TakeOver(gbuiGUIPartition& other);
    // The five completion passes over the controls read.
    void CompleteControls();
    void DeleteLists();
};
