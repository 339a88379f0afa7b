// The layout's file: the .uil record, Load and Save, the completion passes
// after a read, the text table, and the hook through which the style-layout
// manager makes shared style layouts.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFileWriter.h"
#include "CsvTable.h"
#include "EngineFiles.h"
#include "HtmlLog.h"
#include "ZQArchive.h"
#include "ZQStream.h"
#include "gbuiBasicControl.h"
#include "gbuiDialogStyles.h"
#include "gbuiFiles.h"
#include "gbuiGUIPartition.h"
#include "gbuiLib.h"
#include "gbuiLocTable.h"
#include "gbuiManagers.h"
#include "gbuiPlugs.h"
#include "gbuiStyles.h"

// -21 sound styles; -22 shared style layout name; -23 first.
ZQ_IMPLEMENT_SERIAL(gbuiGUIPartition, ZQSerializeBase, gbuiGUIPartition::kVersion)

namespace {
constexpr int kPartStyleNameFrom = -22;
constexpr int kPartSoundStylesFrom = -21;
constexpr int kFirstLayoutVersion = -23;
// Larger layouts are refused unread.
constexpr int64_t kMaxLayoutBytes = int64_t(64) << 20;

// A counted list: on reading, each non-null object goes to the tail.
template <class T>
bool gbuiSerializeLayoutList(ZQArchive& ar, gbuiList<T>& list, const char* itemName)
{
    int32_t count = ar.IsStoring() ? int32_t(list.GetCount()) : 0;
    if (!SerializeInt(ar, &count, "count"))
        return false;
    if (ar.IsStoring()) {
        for (const gbuiListBase::Node* n = list.GetHead(); n; n = n->next) {
            T* item = static_cast<T*>(n->element);
            if (!SerializeItemPointer(ar, &item, itemName))
                return false;
        }
        return ar.IsOk();
    }
    if (count < 0) {
        ar.SetError(std::string("negative count of ") + itemName);
        return false;
    }
    // Each record is at least its one-byte tag.
    if (!ar.CheckCount(count, 1))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        T* item = nullptr;
        if (!SerializeItemPointer(ar, &item, itemName))
            return false;
        if (item)
            list.Append(item);
    }
    return ar.IsOk();
}

std::string gbuiLayoutDataPath(const char* layoutFile)
{
    return GetGbuiRootFolder() + "\\" + (layoutFile ? layoutFile : "");
}

gbuiGUIPartition* gbuiLoadStyleLayout(const char* path)
{
    auto* partition = new gbuiGUIPartition;
    std::string why;
    if (!partition->LoadPath(path, true, &why))
        GetHtmlLog().Write(0xff0000, "gbui Lib: Can't load UIL file: %s (%s)", path, why.c_str());
    return partition;
}

void gbuiDestroyStyleLayout(gbuiGUIPartition* partition) { delete partition; }

// Records that read a member under another name than they write it: the
// named text form takes the written name for the read one.
const bool g_gbuiNamedAliases = [] {
    ZQArchive::AddNamedReadAlias("eventCode", "i");
    ZQArchive::AddNamedReadAlias("thisStyle", "s");
    ZQArchive::AddNamedReadAlias("endVal", "thisRange->m_endValue");
    return true;
}();

const bool g_gbuiStyleHooks = [] {
    gbuiPartitionHooks hooks;
    hooks.load = &gbuiLoadStyleLayout;
    hooks.destroy = &gbuiDestroyStyleLayout;
    SetGbuiPartitionHooks(hooks);
    return true;
}();
}  // namespace

bool gbuiGUIPartition::Serialize(ZQArchive& ar) { return Serialize(ar, true); }

bool gbuiGUIPartition::SerializeFields(ZQArchive& ar, int16_t version)
{
    if (ZQInVersion(version, kPartStyleNameFrom))
        SerializeString(ar, &m_stylesPartitionName, "m_stylesPartitionName");
    else if (ar.IsLoading())
        m_stylesPartitionName.clear();
    if (ar.IsLoading() && ar.IsOk() && !m_stylesPartitionName.empty()) {
        // The fetch may read another file; the archive's position is its own.
        if (StylePartitionManager* styles = gbuiLib::Get()->GetStylePartitionManager())
            m_pStylePartition = styles->GetStylePartition(m_stylesPartitionName.c_str());
    }
    gbuiSerializeLayoutList(ar, m_stringStyles, "thisStringStyle");
    gbuiSerializeLayoutList(ar, m_glyphStyles, "thisGlyphStyle");
    gbuiSerializeLayoutList(ar, m_rectangleStyles, "thisRectangleStyle");
    if (ZQInVersion(version, kPartSoundStylesFrom))
        gbuiSerializeLayoutList(ar, m_soundStyles, "thisSoundStyle");
    gbuiSerializeLayoutList(ar, m_borderStyles, "thisBorderStyle");
    gbuiSerializeLayoutList(ar, m_controlStyles, "thisBasicControlStyle");
    gbuiSerializeLayoutList(ar, m_editBoxStyles, "thisSimpleEditBoxStyle");
    gbuiSerializeLayoutList(ar, m_dialogStyles, "thisDialogStyle");
    gbuiSerializeLayoutList(ar, m_messageBoxStyles, "thisMessageBoxStyle");
    gbuiSerializeLayoutList(ar, m_controls, "thisgbuiBasicControl");
    gbuiSerializeLayoutList(ar, m_hotkeys, "thisgbuiHotkeyDefinition");
    SerializePointer(ar, &m_rootControl, "m_rootControl");
    return ar.IsOk();
}

namespace {
// Every object in the lists once, and the root among the controls.
bool gbuiCheckLayoutOwnership(gbuiGUIPartition& p, std::set<ZQSerializeBase*>& owned, std::string& why)
{
    auto take = [&](const gbuiListBase& list) {
        for (const gbuiListBase::Node* n = list.GetHead(); n; n = n->next) {
            if (!owned.insert(static_cast<ZQSerializeBase*>(n->element)).second) {
                why = std::string("an object is in the layout twice (") +
                      static_cast<ZQSerializeBase*>(n->element)->GetClassInfo()->m_pcName + ")";
                return false;
            }
        }
        return true;
    };
    const gbuiListBase* lists[] = {&p.m_hotkeys,       &p.m_stringStyles, &p.m_glyphStyles,  &p.m_borderStyles,
                                   &p.m_rectangleStyles, &p.m_soundStyles, &p.m_controlStyles, &p.m_editBoxStyles,
                                   &p.m_controls,      &p.m_dialogStyles, &p.m_messageBoxStyles};
    for (const gbuiListBase* l : lists) {
        if (!take(*l))
            return false;
    }
    if (p.m_rootControl && !p.m_controls.Contains(p.m_rootControl)) {
        why = "the root control is in no list";
        return false;
    }
    return true;
}

// Controls that controls own (a tree's items): each is owned by one
// control and by no list, and nests at most 64 levels below the first
// owned control above it (so they form no loop). Each joins `owned`.
bool gbuiCheckOwnedControls(const std::set<ZQSerializeBase*>& made, std::set<ZQSerializeBase*>& owned,
                            std::string& why)
{
    constexpr int kMaxOwnedDepth = 64;
    std::map<const gbuiBasicControl*, const gbuiBasicControl*> ownerOf;
    std::vector<gbuiBasicControl*> mine;
    for (ZQSerializeBase* o : made) {
        auto* c = dynamic_cast<gbuiBasicControl*>(o);
        if (!c)
            continue;
        mine.clear();
        c->GetOwnedControls(mine);
        for (gbuiBasicControl* x : mine) {
            if (owned.count(x) || !ownerOf.emplace(x, c).second) {
                why = std::string("a control is owned twice (") + x->GetClassInfo()->m_pcName + ")";
                return false;
            }
        }
    }
    for (const auto& [x, owner] : ownerOf) {
        // Levels below the first owned control on the way up.
        int levels = -1;
        for (auto up = ownerOf.find(x); up != ownerOf.end(); up = ownerOf.find(up->second)) {
            if (++levels > kMaxOwnedDepth) {
                why = std::string("controls nest more than 64 deep, or in a loop (") + x->GetClassInfo()->m_pcName +
                      ")";
                return false;
            }
        }
    }
    for (const auto& [x, owner] : ownerOf)
        owned.insert(const_cast<gbuiBasicControl*>(x));
    return true;
}

// A failed read: every object the archive made is deleted once, so first
// every control lets go of the controls it owns. A couple that a control
// holds goes with that control (one a layout control holds, or one a
// control owned by another holds), not with the load map.
void gbuiDeleteMadeObjects(const std::set<ZQSerializeBase*>& made)
{
    std::set<ZQSerializeBase*> held;
    for (ZQSerializeBase* o : made) {
        if (auto* c = dynamic_cast<gbuiBasicControl*>(o))
            c->ForgetOwnedControls();
    }
    for (ZQSerializeBase* o : made) {
        if (gbuiBasicControl::IsCoupleHeld(reinterpret_cast<const GBUILocCouple*>(o)))
            held.insert(o);
    }
    for (ZQSerializeBase* o : made) {
        if (!held.count(o))
            delete o;
    }
}
}  // namespace

bool gbuiGUIPartition::Serialize(ZQArchive& ar, bool show)
{
    if (ar.IsStoring()) {
        ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
        SerializeFields(ar, zqVersion);
        ZQ_SERIALIZE_END(ar);
        return ar.IsOk();
    }
    // Read into a fresh layout and take it over only whole.
    std::set<ZQSerializeBase*> before;
    for (const auto& [id, obj] : ar.LoadMap())
        before.insert(obj);
    auto* fresh = new gbuiGUIPartition;
    fresh->Hide();
    {
        ZQ_SERIALIZE_BEGIN(ar, ZQSerializeBase);
        // Zeros or other bytes read as a version no layout was written with
        // would pass as an empty layout: a screen that never shows.
        if (ar.IsOk() && !ZQInVersion(zqVersion, kFirstLayoutVersion, kVersion))
            ar.SetError("its version " + std::to_string(zqVersion) + " is none a layout has (" +
                        std::to_string(kFirstLayoutVersion) + " to " + std::to_string(kVersion) + ")");
        else
            fresh->SerializeFields(ar, zqVersion);
        ZQ_SERIALIZE_END(ar);
        ar.CheckAllMembersRead();
    }
    std::set<ZQSerializeBase*> made;
    for (const auto& [id, obj] : ar.LoadMap())
        if (obj && !before.count(obj))
            made.insert(obj);
    std::set<ZQSerializeBase*> owned;
    std::string why;
    if (ar.IsOk() && !gbuiCheckLayoutOwnership(*fresh, owned, why))
        ar.SetError(why);
    if (ar.IsOk() && !gbuiCheckOwnedControls(made, owned, why))
        ar.SetError(why);
    if (!ar.IsOk()) {
        const std::string name = fresh->m_stylesPartitionName;
        fresh->m_stylesPartitionName.clear();
        if (fresh->m_pStylePartition && gbuiLib::Get()->GetStylePartitionManager())
            gbuiLib::Get()->GetStylePartitionManager()->ReleaseStylePartition(name.c_str());
        gbuiListBase* lists[] = {&fresh->m_hotkeys,       &fresh->m_stringStyles, &fresh->m_glyphStyles,
                                 &fresh->m_borderStyles,  &fresh->m_rectangleStyles, &fresh->m_soundStyles,
                                 &fresh->m_controlStyles, &fresh->m_editBoxStyles, &fresh->m_controls,
                                 &fresh->m_dialogStyles,  &fresh->m_messageBoxStyles};
        for (gbuiListBase* l : lists)
            l->RemoveAll();
        fresh->m_rootControl = nullptr;
        delete fresh;
        gbuiDeleteMadeObjects(made);
        return false;
    }
    Clear();
    TakeOver(*fresh);
    for (ZQSerializeBase* o : made) {
        if (owned.count(o))
            continue;
        // A couple a control holds is the control's, also when the control
        // is a part another control owns.
        if (!gbuiBasicControl::IsCoupleHeld(reinterpret_cast<const GBUILocCouple*>(o)))
            m_adopted.push_back(o);
    }
    delete fresh;
    CompleteControls();
    if (show)
        Show();
    return true;
}

void gbuiGUIPartition::TakeOver(gbuiGUIPartition& other)
{
    auto move = [](auto& from, auto& to) {
        for (const gbuiListBase::Node* n = from.GetHead(); n; n = n->next)
            to.Append(static_cast<decltype(to.First())>(n->element));
        from.RemoveAll();
    };
    move(other.m_hotkeys, m_hotkeys);
    move(other.m_stringStyles, m_stringStyles);
    move(other.m_glyphStyles, m_glyphStyles);
    move(other.m_borderStyles, m_borderStyles);
    move(other.m_rectangleStyles, m_rectangleStyles);
    move(other.m_soundStyles, m_soundStyles);
    move(other.m_controlStyles, m_controlStyles);
    move(other.m_editBoxStyles, m_editBoxStyles);
    move(other.m_controls, m_controls);
    move(other.m_dialogStyles, m_dialogStyles);
    move(other.m_messageBoxStyles, m_messageBoxStyles);
    m_rootControl = std::exchange(other.m_rootControl, nullptr);
    m_stylesPartitionName = std::move(other.m_stylesPartitionName);
    other.m_stylesPartitionName.clear();
    m_pStylePartition = std::exchange(other.m_pStylePartition, nullptr);
    m_adopted = std::move(other.m_adopted);
    other.m_adopted.clear();
    // First of an id wins.
    for (const gbuiListBase::Node* n = m_controlStyles.GetHead(); n; n = n->next) {
        auto* s = static_cast<BasicControlStyle*>(n->element);
        m_styleMap.emplace(s->m_id, s);
    }
    for (const gbuiListBase::Node* n = m_controls.GetHead(); n; n = n->next) {
        auto* c = static_cast<gbuiBasicControl*>(n->element);
        m_controlMap.emplace(c->GetId(), c);
    }
}

void gbuiGUIPartition::CompleteControls()
{
    auto each = [this](auto&& step) {
        for (const gbuiListBase::Node* n = m_controls.GetHead(); n; n = n->next)
            step(static_cast<gbuiBasicControl*>(n->element));
    };
    each([this](gbuiBasicControl* c) {
        if (c->GetStyle() && c->GetStyle()->m_id != 0) {
            if (BasicControlStyle* s = FindStyleById(c->GetStyle()->m_id))
                c->AssignStyle(s);
        }
    });
    each([this](gbuiBasicControl* c) { c->Rebuild(this); });
    // A parent that is the control itself or one of its descendants would
    // make a loop of the tree: the control then stays without a parent.
    each([this](gbuiBasicControl* c) {
        gbuiBasicControl* parent = GetControlById(c->m_parentId);
        for (gbuiBasicControl* up = parent; gbuiBasicControl::IsRealParent(up); up = up->GetParent()) {
            if (up == c) {
                parent = nullptr;
                break;
            }
        }
        c->SetParent(parent);
    });
    each([this](gbuiBasicControl* c) {
        if (c->IsHiddenInTree())
            c->Hide(true);
        if (c->IsOutOfPlay())
            c->Disable(true);
        c->SetEventSink(&m_eventQueue);
    });
    each([this](gbuiBasicControl* c) { c->OnAfterLoad(this); });
}

bool gbuiGUIPartition::LoadPath(const std::string& dataPath, bool show, std::string* why)
{
    const auto file = ResolveEngineFile(dataPath.c_str(), 0);
    ZQWholeFileStream stream;
    if (!file || !stream.OpenWhole(file->string(), kMaxLayoutBytes)) {
        if (why)
            *why = "cannot be opened";
        return false;
    }
    ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
    const bool ok = Serialize(ar, show) && ar.IsOk();
    if (!ok && why)
        *why = ar.GetError();
    ar.Finish();
    stream.Close();
    return ok;
}

bool gbuiGUIPartition::Load(const char* layoutFile, const char* textTableFile, bool show)
{
    const std::string path = gbuiLayoutDataPath(layoutFile);
    SetGbuiLayoutFileName(layoutFile);
    if (!gbuiDataFileExists(path)) {
        GetHtmlLog().Write(0xff0000, "gbui Lib: Can't load UIL file: %s", layoutFile ? layoutFile : "");
    } else {
        std::string why;
        if (!LoadPath(path, show, &why))
            GetHtmlLog().Write(0xff0000, "gbui Lib: Damaged UIL file: %s (%s)", layoutFile, why.c_str());
    }
    SetGbuiLayoutFileName(nullptr);
    if (textTableFile) {
        SetGbuiLayoutFileName(textTableFile);
        if (!ApplyTextTable(GetGbuiRootFolder() + textTableFile))
            GetHtmlLog().Write(0xff0000, "gbui Lib: Can't load CSV file: %s", textTableFile);
    }
    SetGbuiLayoutFileName(nullptr);
    return true;
}

bool gbuiGUIPartition::ApplyTextTable(const std::string& dataPath)
{
    const auto file = ResolveEngineFile(dataPath.c_str(), 0);
    CsvTable table;
    table.m_cSeparator = '|';
    if (!file || !table.LoadFile(file->string().c_str()))
        return false;
    const int idColumn = table.GetColumnIndex("ID");
    const int textColumn = table.GetColumnIndex("Text");
    for (int row = 1; row < table.GetRowCount(); ++row) {
        const int32_t id = idColumn >= 0 ? table.GetInt(row, idColumn) : 0;
        gbuiBasicControl* control = GetControlById(id);
        if (!control)
            continue;
        const std::string text = textColumn >= 0 ? table.GetRow(row).GetCellAt(textColumn).ToStdString() : "";
        control->SetText(text.c_str());
    }
    return true;
}

bool gbuiGUIPartition::Save(const char* path)
{
    if (!path)
        return false;
    ZQByteSink sink;
    bool ok = false;
    {
        ZQArchive ar(ZQAR_STORING, &sink, ZQAR_BINARY);
        ok = Serialize(ar, true) && ar.IsOk();
        ar.Finish();
    }
    return ok && AtomicFileWriter::WriteFile(path, sink.m_kBytes);
}
