// The saved-game and scenario file: the tag, the header, the game's object
// record and body, written through a temporary file and read into a new
// game; the steps a read leaves until its archive has finished.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "AIController.h"
#include "AtomicFileWriter.h"
#include "Building.h"
#include "CMessageSystem.h"
#include "Character.h"
#include "GameData.h"
#include "GameDataFile.h"
#include "Group.h"
#include "HtmlLog.h"
#include "NationalMapFeature.h"
#include "Neighborhood.h"
#include "Phase.h"
#include "PoliticalOrg.h"
#include "platform/crt/RegularFile.h"
#include "Scenario.h"
#include "StringTable.h"
#include "SupportSet.h"
#include "Tactic.h"
#include "ZQArchive.h"
#include "ZQBytesStream.h"
#include "ZQPointerSet.h"
#include "ZQStream.h"
#include "platform/win32/Path.h"

namespace {

using Seen = ZQPointerSet;
using LoadMap = ZQLoadMap;

constexpr uint32_t kLogRed = 0xFF0000;

// The game whose body this thread is reading, and the last one accepted.
thread_local GameData* t_gameBeingRead = nullptr;
thread_local GameData* t_lastGameRead = nullptr;

// ---------------------------------------------------------------------------
// Ownership of what an archive read

// The record kinds the sorting and linking below tell apart, in the order
// they are tested.
enum class RecordKind : uint8_t { Other, Character, Group, Building, Neighborhood, PoliticalOrg, Tactic, Messages, AI };

RecordKind FindKind(const ZQSerializeBase* obj)
{
    if (dynamic_cast<const Character*>(obj))
        return RecordKind::Character;
    if (dynamic_cast<const Group*>(obj))
        return RecordKind::Group;
    if (dynamic_cast<const Building*>(obj))
        return RecordKind::Building;
    if (dynamic_cast<const Neighborhood*>(obj))
        return RecordKind::Neighborhood;
    if (dynamic_cast<const PoliticalOrg*>(obj))
        return RecordKind::PoliticalOrg;
    if (dynamic_cast<const Tactic*>(obj))
        return RecordKind::Tactic;
    if (dynamic_cast<const CMessageSystem*>(obj))
        return RecordKind::Messages;
    if (dynamic_cast<const AIController*>(obj))
        return RecordKind::AI;
    return RecordKind::Other;
}

// The kind of a record, asked once per dynamic type: a load meets tens of
// thousands of records of a few dozen classes, and a chain of casts per
// record cost more than reading it. Every saved class derives from the
// root alone, so a kind found fixes the static cast to it.
RecordKind KindOf(const ZQSerializeBase* obj)
{
    if (!obj)
        return RecordKind::Other;
    thread_local std::vector<std::pair<const std::type_info*, RecordKind>> known;
    // Records come in runs of one class.
    thread_local std::pair<const std::type_info*, RecordKind> last{nullptr, RecordKind::Other};
    const std::type_info* type = &typeid(*obj);
    if (last.first == type)
        return last.second;
    for (const auto& entry : known) {
        if (entry.first == type) {
            last = entry;
            return entry.second;
        }
    }
    last = {type, FindKind(obj)};
    known.push_back(last);
    return last.second;
}

template <class T>
void AddAll(const std::vector<T*>& list, Seen& owned)
{
    for (const T* item : list) {
        if (item)
            owned.insert(item);
    }
}

template <class T>
void AddOne(const T* item, Seen& owned)
{
    if (item)
        owned.insert(item);
}

template <class T>
void AddSupportLists(const T& owner, Seen& owned)
{
    AddAll(owner.SupportSets, owned);
    AddAll(owner.StartingSupportSets, owned);
    AddAll(owner.SupportChanges, owned);
}

// What a record frees with itself.
void AddOwnedChildren(const ZQSerializeBase* obj, Seen& owned)
{
    switch (KindOf(obj)) {
    case RecordKind::Character: {
        const auto* c = static_cast<const Character*>(obj);
        AddSupportLists(*c, owned);
        AddAll(c->TacticQueue, owned);
        break;
    }
    case RecordKind::Group:
        AddSupportLists(*static_cast<const Group*>(obj), owned);
        break;
    case RecordKind::Neighborhood:
        AddSupportLists(*static_cast<const Neighborhood*>(obj), owned);
        break;
    default:
        break;
    }
}

template <class T>
void AddWithChildren(const std::vector<T*>& list, Seen& owned)
{
    for (const T* item : list) {
        if (item) {
            owned.insert(item);
            AddOwnedChildren(item, owned);
        }
    }
}

// Everything the game frees when it is cleared. The game has been through
// EnforceSingleOwnership, so each object has one owner.
void CollectOwned(const GameData& g, Seen& owned)
{
    owned.insert(&g);
    AddAll(g.PoliticalOrgs, owned);
    AddWithChildren(g.Characters, owned);
    AddWithChildren(g.SecondCharacters, owned);
    AddWithChildren(g.Groups, owned);
    AddAll(g.Buildings, owned);
    AddAll(g.MapFeatures, owned);
    AddWithChildren(g.Neighborhoods, owned);
    AddWithChildren(g.Regions, owned);
    AddAll(g.Cities, owned);
    AddAll(g.Objectives, owned);
    AddAll(g.VictoryConditions, owned);
    AddAll(g.Phases, owned);
    AddAll(g.TacticPrototypes, owned);
    AddOne(g.pScenario, owned);
    if (g.GenPublic) {
        owned.insert(g.GenPublic);
        AddOwnedChildren(g.GenPublic, owned);
    }
    if (g.StatusQuo) {
        owned.insert(g.StatusQuo);
        AddOwnedChildren(g.StatusQuo, owned);
    }
    AddOne(g.RegimeAI, owned);
    AddOne(g.Messages, owned);
    AddOne(g.stringTable, owned);
    // The characters' current and completed tactics are the game's.
    for (const std::vector<Character*>* list : {&g.Characters, &g.SecondCharacters}) {
        for (const Character* c : *list) {
            AddOne(c->CurrentTactic, owned);
            AddAll(c->CompletedTactics, owned);
        }
    }
    AddWithChildren(g.m_loadOrphans, owned);
}

// Keeps in an owner's list only the children no other owner holds; `mine`
// is what this owner already holds (its destructor frees a repeat once).
template <class T>
void KeepUnclaimed(std::vector<T*>& list, Seen& owned, Seen& mine)
{
    std::erase_if(list, [&owned, &mine](T* item) {
        if (!item)
            return true;
        if (mine.count(item))
            return false;
        if (!owned.insert(item).second)
            return true;
        mine.insert(item);
        return false;
    });
}

template <class T>
void ClaimSupportLists(T& owner, Seen& owned, Seen& mine)
{
    KeepUnclaimed(owner.SupportSets, owned, mine);
    KeepUnclaimed(owner.StartingSupportSets, owned, mine);
    KeepUnclaimed(owner.SupportChanges, owned, mine);
}

// A record no owner reached still frees its own children: they become its
// alone.
void ClaimChildren(ZQSerializeBase* obj, Seen& owned)
{
    Seen mine;
    switch (KindOf(obj)) {
    case RecordKind::Character: {
        auto* c = static_cast<Character*>(obj);
        ClaimSupportLists(*c, owned, mine);
        KeepUnclaimed(c->TacticQueue, owned, mine);
        break;
    }
    case RecordKind::Group:
        ClaimSupportLists(*static_cast<Group*>(obj), owned, mine);
        break;
    case RecordKind::Neighborhood:
        ClaimSupportLists(*static_cast<Neighborhood*>(obj), owned, mine);
        break;
    default:
        break;
    }
}

// A record the archive made, with its kind found once: sorting out and
// linking ask it several times per record.
struct MadeRecord {
    ZQSerializeBase* obj;
    RecordKind kind;
};

// The records of `created` in id order, nulls left out.
std::vector<MadeRecord> ListRecords(const LoadMap& created)
{
    std::vector<MadeRecord> records;
    records.reserve(created.Size());
    for (const auto& [id, obj] : created) {
        if (obj)
            records.push_back({obj, KindOf(obj)});
    }
    return records;
}

// Sorts the records an archive made once it has finished: what `game` owns
// stays with it, children of other records stay with them, converted records
// nobody holds are freed (and added to `freed`). Answers the records that no
// owner holds, in id order.
std::vector<ZQSerializeBase*> SortOutRecords(GameData* game, const std::vector<MadeRecord>& records, Seen& freed)
{
    Seen owned;
    owned.reserve(records.size());
    if (game) {
        game->EnforceSingleOwnership();
        CollectOwned(*game, owned);
    }
    std::vector<ZQSerializeBase*> rest;
    Seen listed;
    listed.reserve(records.size());
    for (const MadeRecord& r : records) {
        if (!owned.count(r.obj) && listed.insert(r.obj).second)
            rest.push_back(r.obj);
    }
    for (ZQSerializeBase* obj : rest) {
        if (!owned.count(obj))
            ClaimChildren(obj, owned);
    }
    if (game) {
        // A converted record that a character still names as its current or
        // completed tactic stays (with the records no owner holds).
        Seen held;
        for (const MadeRecord& r : records) {
            if (r.kind == RecordKind::Character) {
                const auto* c = static_cast<const Character*>(r.obj);
                AddOne(c->CurrentTactic, held);
                AddAll(c->CompletedTactics, held);
            } else if (r.kind == RecordKind::AI) {
                AddOne(static_cast<const AIController*>(r.obj)->currentTactic, held);
            }
        }
        const std::set<Tactic*> discarded(game->m_discardedAfterLoad.begin(), game->m_discardedAfterLoad.end());
        game->m_discardedAfterLoad.clear();
        for (Tactic* t : discarded) {
            if (t && !owned.count(t) && !held.count(t)) {
                freed.insert(t);
                delete t;
            }
        }
    }
    std::vector<ZQSerializeBase*> loose;
    for (ZQSerializeBase* obj : rest) {
        if (!owned.count(obj) && !freed.count(obj))
            loose.push_back(obj);
    }
    return loose;
}

// Every record that names its game names the one it was read into.
void LinkToGame(ZQSerializeBase* obj, RecordKind kind, GameData* game)
{
    switch (kind) {
    case RecordKind::Character:
        static_cast<Character*>(obj)->my_GameData = game;
        break;
    case RecordKind::Group:
        static_cast<Group*>(obj)->my_GameData = game;
        break;
    case RecordKind::Building:
        static_cast<Building*>(obj)->my_GameData = game;
        break;
    case RecordKind::Neighborhood:
        static_cast<Neighborhood*>(obj)->my_GameData = game;
        break;
    case RecordKind::PoliticalOrg:
        static_cast<PoliticalOrg*>(obj)->my_GameData = game;
        break;
    case RecordKind::Tactic:
        static_cast<Tactic*>(obj)->my_GameData = game;
        break;
    case RecordKind::Messages:
        static_cast<CMessageSystem*>(obj)->my_GameData = game;
        break;
    case RecordKind::AI:
        static_cast<AIController*>(obj)->my_GameData = game;
        break;
    case RecordKind::Other:
        break;
    }
}

// After a failed read: the half-read game and every other record the archive
// made are freed, each once.
void FreeFailedLoad(GameData* game, const LoadMap& created)
{
    Seen freed;
    const std::vector<ZQSerializeBase*> loose = SortOutRecords(game, ListRecords(created), freed);
    delete game;
    for (ZQSerializeBase* obj : loose)
        delete obj;
}

// ---------------------------------------------------------------------------
// Writing

// Files larger than this are no saved game: load refuses them, and so a
// save that would grow past it is refused too. It is the cap on what a
// game's records and texts hold together, as a save holds them.
constexpr int64_t kMaxSaveBytes = kMaxGameRecordBytes;
std::atomic<int64_t> g_saveLimit{kMaxSaveBytes};

// Counts what an archive writes, without keeping it; it stops the archive
// once past `stopAbove`.
class CountingStream : public ZQFileStream {
public:
    explicit CountingStream(int64_t stopAbove) : m_stopAbove(stopAbove) {}

    bool Write(const void*, int32_t length) override
    {
        if (length > 0)
            m_counted += length;
        return m_counted <= m_stopAbove;
    }
    bool Close() override { return true; }
    void Flush() override {}
    bool IsOpen() override { return true; }
    bool IsEof() override { return false; }
    bool Read(void*, int32_t*) override { return false; }
    int64_t Counted() const { return m_counted; }

private:
    int64_t m_stopAbove;
    int64_t m_counted = 0;
};

// A stream that hands the archive's blocks (it gathers its small writes
// itself) straight to the writer of the temporary file.
class SaveFileStream : public ZQFileStream {
public:
    explicit SaveFileStream(AtomicFileWriter& writer) : m_writer(writer) {}

    bool Write(const void* buffer, int32_t length) override
    {
        if (!m_writer.IsOpen())
            return false;
        if (length > 0 && !m_bWriteError) {
            m_written += length;
            if (m_written > g_saveLimit.load()) {
                m_bTooLarge = true;
                m_bWriteError = true;
            } else if (!m_writer.Write(buffer, static_cast<size_t>(length))) {
                m_bWriteError = true;
            }
        }
        return !m_bWriteError;
    }
    bool IsTooLarge() const { return m_bTooLarge; }
    bool Close() override { return !m_bWriteError; }
    void Flush() override {}
    bool IsOpen() override { return m_writer.IsOpen(); }
    bool IsEof() override { return false; }
    bool Read(void*, int32_t*) override { return false; }

private:
    AtomicFileWriter& m_writer;
    int64_t m_written = 0;
    bool m_bTooLarge = false;
};

// The whole file read into memory at once: the archive takes its values in
// place, and asks for the bytes left without a system call.
// What the read of a file as a save found: its size, whether its header
// read as a save's, and the archive's error.
struct SaveRead {
    int64_t bytes = -1;
    // The file begins with a save's tag.
    bool tagged = false;
    std::string error;
    // What the read that ran past the data's end asked for (0: none did).
    int64_t wanted = 0;
    // Bytes left after a game read whole: no save holds any.
    int64_t trailing = 0;

    // Why the file is no game, in the words of its cause; empty when the
    // file is no save at all (the caller's words say so). One rule at every
    // size: a file that begins as a save and whose read stops at its end,
    // asking for no more than a file of its size holds, was cut short; one
    // that asks for more than that (a count or a length no file so short
    // could follow with) or holds a wrong class, tag or reference is whole
    // but damaged.
    std::string Problem() const
    {
        if (bytes == 0)
            return "the file is empty";
        if (!tagged)
            return {};
        if (trailing > 0)
            return "the saved game is damaged: " + std::to_string(trailing) + " bytes follow its end (at byte " +
                   std::to_string(bytes - trailing) + " of " + std::to_string(bytes) + ")";
        if (wanted > 0 && wanted <= bytes)
            return "the saved game ends after " + std::to_string(bytes) +
                   " bytes, before its records do: it was cut short (a save or a copy that did not finish)";
        if (wanted > 0)
            return "the saved game is damaged: " + error + " (a read of " + std::to_string(wanted) +
                   " bytes, more than the whole file's " + std::to_string(bytes) + ")";
        return "the saved game is damaged: " + (error.empty() ? std::string("its records do not read as a game") : error);
    }
};

class LoadFileStream : public ZQWholeFileStream {
public:
    static constexpr int64_t kMaxSize = kMaxSaveBytes;

    bool OpenWhole(const std::string& path) { return ZQWholeFileStream::OpenWhole(path, kMaxSize); }
};

// A save's name is one file in the save folder.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Writes folder + fileName through a temporary file of its own, which
// replaces the target only when every write, the sync and the close
// succeeded. Any failure keeps the old file and answers false.
template <class Fn>
bool WriteSaveFile(const std::string& fileName, const std::string& folder, Fn&& write, std::string* error = nullptr,
                   int32_t encoding = ZQAR_BINARY)
{
    if (!IsPlainFileName(fileName)) {
        const std::string line = "Save refused, not a file name: " + fileName;
        GetHtmlLog().WriteText(kLogRed, line.c_str());
        if (error)
            *error = "not a file name: " + fileName;
        return false;
    }
    std::string dir = folder;
    std::replace(dir.begin(), dir.end(), '\\', '/');
    const std::string target = dir + fileName;

    // The folder may not exist yet: one level is made, no parents.
    AtomicFileWriter writer;
    bool ok = writer.Begin(target, true);
    if (ok) {
        SaveFileStream stream(writer);
        {
            ZQArchive ar(ZQAR_STORING, &stream, encoding);
            ok = write(ar);
            ok = ok && ar.IsOk();
            ar.Finish();
        }
        ok = stream.Close() && ok;
        ok = ok && !stream.HasWriteError();
        ok = ok ? writer.Commit() : (writer.Abandon(), false);
        if (stream.IsTooLarge()) {
            const std::string why = "the game would take more than " + std::to_string(g_saveLimit.load() >> 20) +
                                    " MB, more than a saved game may hold; the old file is kept";
            const std::string line = "Save of " + target + " refused: " + why;
            GetHtmlLog().WriteText(kLogRed, line.c_str());
            if (error)
                *error = why;
            return false;
        }
    }
    if (!ok && !writer.GetError().empty()) {
        const std::string line = "Save of " + target + " failed: " + writer.GetError();
        GetHtmlLog().WriteText(kLogRed, line.c_str());
    }
    if (!ok && error) {
        *error = writer.GetError().empty() ? "the game could not be written" : writer.GetError();
        struct stat old;
        if (::lstat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
            *error += "; the old file is kept";
    }
    return ok;
}

// ---------------------------------------------------------------------------
// Tables a read game takes from its scenario's folders

// Rows from row 0 before the first whose cell in the column is empty.
int32_t CountLeadingCells(const CsvTable& table, const char* column)
{
    int32_t n = 0;
    while (n < table.GetRowCount() && !table.GetRow(n).GetCell(column).IsEmpty())
        ++n;
    return n;
}

// The message templates lie in the scenario folder and the one above it;
// the folder comes from the file, so it must stay under the data folder.
void LoadMessageTables(CMessageSystem& messages, const std::string& scenarioPath)
{
    if (scenarioPath.empty() || !platform::PathResolver::IsContained(scenarioPath + "..\\x"))
        return;
    if (const auto folder = platform::PathResolver(GameData::GetDataRoot()).Resolve(scenarioPath))
        messages.LoadTables(*folder);
}

}  // namespace

// ---------------------------------------------------------------------------
// Nested game records

GameBodyReadScope::GameBodyReadScope(GameData* game) : m_pPrevious(t_gameBeingRead)
{
    if (!game)
        return;
    if (t_gameBeingRead && t_gameBeingRead != game) {
        // The refused record made itself current when it was built; the
        // game being read stays the current one.
        m_bAccepted = false;
        GameData::SetCurrent(t_gameBeingRead);
        return;
    }
    t_gameBeingRead = game;
    t_lastGameRead = game;
}

GameBodyReadScope::~GameBodyReadScope() { t_gameBeingRead = m_pPrevious; }

GameData* GameBodyReadScope::Current() { return t_gameBeingRead; }

void SetSaveFileRenameForTests(SaveFileRenameFn fn) { AtomicFileWriter::SetRenameForTests(fn); }

// ---------------------------------------------------------------------------
// Saving

void GameData::SetSaveLimitForTests(int64_t bytes) { g_saveLimit.store(bytes > 0 ? bytes : kMaxSaveBytes); }

bool GameData::SaveGame(const std::string& fileName, const std::string& folder, std::string* error)
{
    return WriteSaveFile(
        fileName, folder,
        [this](ZQArchive& ar) {
            Header.FillFromGameData(*this);
            if (!Header.Serialize(ar))
                return false;
            GameDataSerialize wrapper(this);
            return wrapper.Serialize(ar);
        },
        error);
}

int64_t GameData::MeasureRecordBytes(int64_t stopAbove)
{
    CountingStream stream(stopAbove);
    {
        ZQArchive ar(ZQAR_STORING, &stream, ZQAR_BINARY);
        GameDataHeader header;
        header.FillFromGameData(*this);
        if (header.Serialize(ar)) {
            GameDataSerialize wrapper(this);
            wrapper.Serialize(ar);
        }
        ar.Finish();
    }
    return stream.Counted();
}

int64_t GameData::RecordByteLimit() { return g_saveLimit.load(); }

bool GameData::RoomForRecordBytes(int64_t bytes)
{
    // A measure costs a pass over the game: a few a day at most.
    constexpr int32_t kMeasuresADay = 8;
    if (m_recordBytesMeasured >= 0 && m_recordBytesAdded + bytes <= m_recordAllowance) {
        m_recordBytesAdded += bytes;
        return true;
    }
    if (m_recordMeasureDay != DayCount) {
        m_recordMeasureDay = DayCount;
        m_recordMeasures = 0;
    }
    if (m_recordMeasures >= kMeasuresADay)
        return false;
    ++m_recordMeasures;
    const int64_t limit = RecordByteLimit();
    const int64_t before = m_recordBytesMeasured;
    const int64_t added = m_recordBytesAdded;
    m_recordBytesMeasured = MeasureRecordBytes(limit);
    m_recordBytesAdded = 0;
    // A text may be held in several places (a message naming a new
    // character): the growth per byte given is learnt from the measures.
    if (before >= 0 && added > 0)
        m_recordGrowth = std::max(1.0, static_cast<double>(m_recordBytesMeasured - before) / static_cast<double>(added));
    // Scripts stop short of the cap, and take half of what is left at a
    // time, so a save made then stays within it.
    const int64_t room = limit - limit / 16 - m_recordBytesMeasured;
    m_recordAllowance = room > 0 ? static_cast<int64_t>(static_cast<double>(room) / 2 / m_recordGrowth) : 0;
    if (bytes > m_recordAllowance)
        return false;
    m_recordBytesAdded = bytes;
    return true;
}

bool GameData::CheckLoadable(std::string* why)
{
    std::string reason;
    if (!CanStart(&reason)) {
        reason = "the game could not be loaded again: " + reason;
    } else {
        const int64_t limit = g_saveLimit.load();
        if (MeasureRecordBytes(limit) > limit)
            reason = "the game's records and texts would take more than " + std::to_string(limit >> 20) +
                     " MB, more than a saved game may hold";
    }
    if (why)
        *why = reason;
    return reason.empty();
}

bool GameData::SaveLoadableGame(const std::string& fileName, const std::string& folder, std::string* error)
{
    std::string why;
    if (!CheckLoadable(&why)) {
        // A save cut short by a signal left its temporary file; the saves
        // that follow may all be refused like this one.
        std::string dir = folder.empty() ? std::string(".") : folder;
        std::replace(dir.begin(), dir.end(), '\\', '/');
        AtomicFileWriter::RemoveStaleTemporaries(dir);
        why += "; the old file is kept";
        const std::string line = "Save of " + folder + fileName + " refused: " + why;
        GetHtmlLog().WriteText(kLogRed, line.c_str());
        if (error)
            *error = why;
        return false;
    }
    return SaveGame(fileName, folder, error);
}

bool GameData::SaveListing(const std::string& fileName, const std::string& folder, std::string* error)
{
    return WriteSaveFile(
        fileName, folder,
        [this](ZQArchive& ar) {
            GameDataSerialize wrapper(this);
            return wrapper.Serialize(ar);
        },
        error, ZQAR_TEXT);
}

bool GameData::SaveHeaderOnly(const std::string& fileName, const std::string& folder, std::string* error)
{
    return WriteSaveFile(
        fileName, folder,
        [this](ZQArchive& ar) {
            Header.FillFromGameData(*this);
            return Header.Serialize(ar);
        },
        error);
}

// ---------------------------------------------------------------------------
// Loading

GameData* GameData::LoadGame(const std::string& path, int32_t difficultyLevel)
{
    GameData* const previous = GetCurrent();
    const std::string previousScenPath = sScenPath;
    GameDataHeader previousHeader;
    previousHeader.CopyFrom(Header);

    sScenPath = GetDirectoryOfPath(path);
    ReportLoadingProgress(1, std::string());

    GameData* loaded = nullptr;
    bool ok = false;
    LoadMap created;
    // What the read found, for the words of a refusal.
    SaveRead read;
    {
        LoadFileStream stream;
        if (stream.OpenWhole(path)) {
            read.bytes = stream.Remaining();
            // The tag as the header writes it: its chars and a zero.
            const uint8_t* start = stream.MemoryData();
            read.tagged = start && read.bytes > static_cast<int64_t>(kGameDataFileTag.size()) &&
                          std::memcmp(start, kGameDataFileTag.data(), kGameDataFileTag.size() + 1) == 0;
            ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
            GameDataSerialize wrapper(this);
            t_lastGameRead = nullptr;
            ok = Header.Serialize(ar) && wrapper.Serialize(ar);
            ok = ok && ar.IsOk();
            read.error = ar.GetError();
            read.wanted = ar.GetBytesWanted();
            // The game whose body was read; a refused record never is.
            loaded = t_lastGameRead;
            t_lastGameRead = nullptr;
            ok = ok && loaded && wrapper.m_pkGameData == loaded;
            // A save ends with its game: bytes after it are a damaged or
            // joined file, never played as if whole.
            if (ok && stream.Remaining() > 0) {
                read.trailing = stream.Remaining();
                ok = false;
            }
            created = ar.TakeLoadMap();
            ar.Finish();
            stream.Close();
        }
    }

    if (ok) {
        loaded->FinishLoad(created);
        // The victory conditions are the loaded game's objects now.
        loaded->Header.CopyFrom(Header);
        Header.m_victoryConditions.clear();
        if (loaded->DifficultyLevel == 0)
            loaded->DifficultyLevel = difficultyLevel;
        SetCurrent(loaded);
        // Scripts run game code as they load: only now that the whole file
        // is read and every reference in place, with the new game current.
        loaded->LoadScripts();
        return loaded;
    }

    FreeFailedLoad(loaded, created);
    // Not a game file: a scenario's CSV form is built on this object.
    if (LoadGameFromScenarioCsv(path, difficultyLevel))
        return this;
    // No table form either: a file that began as a save is told as one.
    if (LastScenarioProblem().empty())
        SetScenarioProblem(read.Problem());
    sScenPath = previousScenPath;
    Header.CopyFrom(previousHeader);
    // A game built by the read made itself current; the previous one returns.
    if (GetCurrent() != previous || (previous && !IsGameDataAlive()))
        SetCurrent(previous);
    return nullptr;
}

void GameData::FinishLoad(const ZQLoadMap& created)
{
    const std::vector<MadeRecord> records = ListRecords(created);
    Seen freed;
    const std::vector<ZQSerializeBase*> loose = SortOutRecords(this, records, freed);
    for (ZQSerializeBase* obj : loose) {
        if (obj != this)
            m_loadOrphans.push_back(obj);
    }
    for (const MadeRecord& r : records) {
        if (!freed.count(r.obj))
            LinkToGame(r.obj, r.kind, this);
    }
    // The tactic the AI was planning tells it when it goes.
    if (RegimeAI)
        RegimeAI->LinkCurrentTactic();
}

void GameData::ReleaseLoadLeftovers()
{
    if (!m_discardedAfterLoad.empty()) {
        // The body was read without FinishLoad: what the game holds stays.
        EnforceSingleOwnership();
        Seen owned;
        CollectOwned(*this, owned);
        const std::set<Tactic*> discarded(m_discardedAfterLoad.begin(), m_discardedAfterLoad.end());
        m_discardedAfterLoad.clear();
        for (Tactic* t : discarded) {
            if (t && !owned.count(t))
                delete t;
        }
    }
    std::vector<ZQSerializeBase*> orphans;
    orphans.swap(m_loadOrphans);
    const std::set<ZQSerializeBase*> distinct(orphans.begin(), orphans.end());
    for (ZQSerializeBase* obj : distinct) {
        if (obj != this)
            delete obj;
    }
}

void GameData::ReloadAfterRead()
{
    // The scripts wait until the whole file is read (LoadGame). A scenario
    // file carries no folder: it is derived before the tables are read.
    SettleScenarioPath();

    // Tables the file does not carry, from the scenario's folder (or the one
    // above it) as the folder stands now.
    ReasonTable.Clear();
    LoadCsvTable(ReasonTable, "..\\ReasonList.csv");
    NamesTable.Clear();
    LoadCsvTable(NamesTable, "Names.csv");
    if (Messages)
        LoadMessageTables(*Messages, sScenPath);

    OpinionPatterns.clear();
    CsvTable survey;
    if (LoadCsvFile(survey, "SurveyOpinion.csv")) {
        static const char* const kAnswers[OpinionPattern::kNumAnswers] = {"-2", "-1", "0", "1", "2"};
        for (int32_t row = 1; row < survey.GetRowCount(); ++row) {
            OpinionPattern& pattern = OpinionPatterns[row];
            for (int i = 0; i < OpinionPattern::kNumAnswers; ++i)
                pattern.m_pattern[i] = survey.GetInt(row, kAnswers[i]);
        }
    }
    numFemaleNames = CountLeadingCells(NamesTable, "Female");
    numMaleNames = CountLeadingCells(NamesTable, "Male");
    numSurnames = CountLeadingCells(NamesTable, "Surnames");
}

// ---------------------------------------------------------------------------
// The header on its own

// Reads the tag and the header of a saved file into `read`; false when the
// stream holds no saved file's start.
bool GameDataHeader::ReadBinaryHeader(ZQFileStream& stream, GameDataHeader& read)
{
    GameData* const current = GameData::GetCurrent();
    bool ok = false;
    LoadMap created;
    {
        ZQArchive ar(ZQAR_LOADING, &stream, ZQAR_BINARY);
        ok = read.Serialize(ar) && ar.IsOk();
        created = ar.TakeLoadMap();
        ar.Finish();
    }
    // A record built and refused on the way may have made itself current.
    if (GameData::GetCurrent() != current || (current && !IsGameDataAlive()))
        GameData::SetCurrent(current);

    // What was read is the header's alone; anything else the archive made goes.
    const std::set<ZQSerializeBase*> kept =
        ok ? std::set<ZQSerializeBase*>(read.m_victoryConditions.begin(), read.m_victoryConditions.end())
           : std::set<ZQSerializeBase*>();
    std::set<ZQSerializeBase*> others;
    for (const auto& [id, obj] : created) {
        if (obj && !kept.count(obj))
            others.insert(obj);
    }
    for (ZQSerializeBase* obj : others)
        delete obj;
    if (!ok) {
        read.m_victoryConditions.clear();
        return false;
    }
    read.m_bOwnsVictoryConditions = true;
    return true;
}

void GameDataHeader::TakeRead(GameDataHeader& read)
{
    CopyFrom(read);
    m_bOwnsVictoryConditions = read.m_bOwnsVictoryConditions;
    read.m_bOwnsVictoryConditions = false;
    read.m_victoryConditions.clear();
}

int32_t GameDataHeader::ReadFromBytes(const uint8_t* data, size_t size)
{
    GameDataHeader read;
    ZQBytesStream stream(data, size);
    if (!ReadBinaryHeader(stream, read))
        return 0;
    TakeRead(read);
    return 1;
}

int32_t GameDataHeader::ReadFromFile(const std::string& path)
{
    GameDataHeader read;
    int32_t result = 0;
    ZQFileStream stream;
    bool binary = false;
    if (stream.Open(path, ZQSTREAM_BINARY, ZQSTREAM_READ)) {
        binary = ReadBinaryHeader(stream, read);
        stream.Close();
    }
    if (binary) {
        result = 1;
    } else {
        // A scenario's CSV form leaves the folder and the ending as they were.
        GameDataHeader csv;
        csv.m_sScenarioPath = m_sScenarioPath;
        csv.m_sReasonForEnding = m_sReasonForEnding;
        if (!csv.ReadFromScenarioCsv(path))
            return 0;
        read.TakeRead(csv);
        result = 2;
    }
    // The victory conditions read pass to this header.
    TakeRead(read);
    return result;
}
