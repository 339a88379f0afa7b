// Layouts: the .uil bytes of the empty and a one-button layout, older
// versions, damaged files leaving the layout as it was, the text table,
// style look-ups through shared style layouts, the completion passes and
// saving through the atomic writer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "StyleBytes.h"
#include "gbuiButton.h"
#include "gbuiGUIPartition.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"

// A control that notes the completion steps it is given, in order.
class gbuiPassRecorder : public gbuiBasicControl {
    // A layout stores each object under its class name and the loader makes it again from that, so
    // the recorder has to be a registered serial class before it can be saved and loaded like a
    // real control.
    ZQ_DECLARE_SERIAL(gbuiPassRecorder)
public:
    static std::vector<std::string>& Log()
    {
        // The loader makes recorders of its own, so the log belongs to the class and not to one
        // object. It lives as long as the program; clear it just before the load to be watched.
        static std::vector<std::string> log;
        return log;
    }
    void Rebuild(gbuiGUIPartition* p) override
    {
        // The step is noted before the base runs, so anything the base sets off in another
        // recorder comes later in the log.
        Log().push_back("rebuild " + std::to_string(m_id));
        gbuiBasicControl::Rebuild(p);
    }
    void SetParent(gbuiBasicControl* parent) override
    {
        Log().push_back("parent " + std::to_string(m_id));
        gbuiBasicControl::SetParent(parent);
    }
    void SetEventSink(gbuiEventQueue* sink) override
    {
        Log().push_back("sink " + std::to_string(m_id));
        gbuiBasicControl::SetEventSink(sink);
    }
    void OnAfterLoad(gbuiGUIPartition*) override { Log().push_back("after " + std::to_string(m_id)); }
};
ZQ_IMPLEMENT_SERIAL(gbuiPassRecorder, gbuiBasicControl, -23)
bool gbuiPassRecorder::Serialize(ZQArchive& ar)
{
    // No field stands between the two macros: the id travels in the base record, which is how a
    // loaded recorder knows what to log.
    ZQ_SERIALIZE_BEGIN(ar, gbuiBasicControl);
    ZQ_SERIALIZE_END(ar);
    return ar.IsOk();
}

namespace {

using gbuitest::Bytes;

// Fields 2 to 12 of an empty layout at `version`: the name (from -22), the
// nine style counts (sound styles from -21).
Bytes LayoutHead(int16_t version, const std::string& styleLayout = "")
{
    Bytes b;
    b.I16(version);
    // Versions count upwards, -23 being the oldest here. With an empty name the head takes 34
    // bytes at -23 (no name, eight counts), 38 at -22 (name added) and 42 at -21 (ninth count
    // added).
    if (version >= -22)
        b.Str(styleLayout);
    const int counts = version >= -21 ? 9 : 8;
    for (int i = 0; i < counts; ++i)
        b.I32(0);
    return b;
}

std::vector<uint8_t> ReadAll(const std::filesystem::path& p)
{
    // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
    // vector, so a comparison with expected bytes fails instead of the read.
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class Partition : public gbuitest::ToolkitTest {
protected:
    std::vector<uint8_t> SaveBytes(gbuiGUIPartition& p)
    {
        // Every call writes over the same file, so the returned bytes are the only copy of an
        // earlier save.
        const auto path = m_root / "saved.uil";
        EXPECT_TRUE(p.Save(path.string().c_str()));
        return ReadAll(path);
    }
    // The button record of id `id` as a new object `objectId`.
    static std::vector<uint8_t> ButtonBytes(gbuiButton& b)
    {
        // This gives the fields alone; the tag, object number and class name that precede them in
        // a layout come from NewObject.
        return StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(b.Serialize(ar)); });
    }
    static Bytes& NewObject(Bytes& b, int32_t id, const std::string& cls)
    {
        // Tag 2 opens an object stored in full. The number after it is the object's place in the
        // archive, not its control id: the button of id 7 is object 0. A later tag 1 with that
        // number refers back to it.
        b.Char(2).I32(id);
        return b.Str(cls);
    }
    static void Append(Bytes& b, const std::vector<uint8_t>& bytes)
    {
        for (uint8_t c : bytes)
            b.Char(char(c));
    }
};

TEST_F(Partition, TheEmptyLayoutIs55Bytes)
{
    gbuiGUIPartition p;
    // The head takes 42 bytes, the control and hotkey counts 4 each and the null root 5 (a tag and
    // a number), which makes 55. Only the version is not zero: -21 is 0xFFEB, stored low byte
    // first.
    std::vector<uint8_t> expected(55, 0);
    expected[0] = 0xEB;
    expected[1] = 0xFF;
    EXPECT_EQ(SaveBytes(p), expected);
    EXPECT_TRUE(p.IsShown());
}

TEST_F(Partition, AOneButtonLayoutIsItsFieldTable)
{
    gbuiGUIPartition p;
    auto* button = new gbuiButton(7, nullptr, 10, 20, 30, 40, "go", nullptr);
    p.AddControl(button);
    p.SetRootControl(button);
    Bytes b = LayoutHead(-21);
    b.I32(1);
    NewObject(b, 0, "gbuiButton");
    Append(b, ButtonBytes(*button));
    // No hotkeys, then the root as a reference to object 0. The button is stored once, and after
    // loading the root must be the very control in the list, not a second one.
    b.I32(0).Char(1).I32(0);
    EXPECT_EQ(SaveBytes(p), b.Get());

    AddFile("one.uil", b.Get());
    gbuiGUIPartition loaded;
    EXPECT_TRUE(loaded.Load("one.uil", nullptr, true));
    ASSERT_NE(loaded.GetControlById(7), nullptr);
    EXPECT_EQ(loaded.GetRootControl(), loaded.GetControlById(7));
    EXPECT_STREQ(loaded.GetControlById(7)->GetClassInfo()->m_pcName, "gbuiButton");
    EXPECT_EQ(loaded.GetControlById(7)->m_pEventSink, &loaded.GetEventQueue());
    // Saving what was loaded must give the same bytes, so nothing is lost or added on the way
    // through.
    EXPECT_EQ(SaveBytes(loaded), b.Get());
}

TEST_F(Partition, OlderVersionsLoadAndSaveAsTheCurrentOne)
{
    for (int16_t version : {-22, -23}) {
        Bytes b = LayoutHead(version);
        b.I32(0).I32(0).NullObject();  // controls, hotkeys, root
        AddFile("old.uil", b.Get());
        gbuiGUIPartition p;
        p.Load("old.uil", nullptr, true);
        // The result of Load says nothing here, since it is true for a damaged file as well; only
        // the log tells whether the old version was accepted.
        EXPECT_FALSE(Logged("Damaged")) << version;
        std::vector<uint8_t> expected(55, 0);
        expected[0] = 0xEB;
        expected[1] = 0xFF;
        EXPECT_EQ(SaveBytes(p), expected) << version;
    }
}

// Two controls of id 4, then one of id 0; the table reaches the first of
// each id, an empty "ID" cell the control 0.
TEST_F(Partition, TheFirstControlOfAnIdWinsAndTheTableFillsTexts)
{
    gbuiGUIPartition made;
    auto* first = new gbuiStatic(4, nullptr, 0, 0, 10, 10, "a");
    auto* second = new gbuiStatic(4, nullptr, 0, 0, 10, 10, "b");
    auto* zero = new gbuiStatic(0, nullptr, 0, 0, 10, 10, "z");
    // Controls come back from the file in the reverse of the order they were added, so the one
    // added last, "a", is at the head after loading and is the first of id 4.
    made.AddControl(zero);
    made.AddControl(second);
    made.AddControl(first);
    const auto bytes = SaveBytes(made);
    AddFile("twins.uil", bytes);
    // The row for 99 matches no control and must pass without effect on the others.
    const std::string table = "ID|Text\n4|four\n|nought\n99|nobody\n";
    AddFile("twins.csv", std::vector<uint8_t>(table.begin(), table.end()));

    gbuiGUIPartition p;
    p.Load("twins.uil", "twins.csv", true);
    EXPECT_EQ(p.m_controls.GetCount(), 3u);
    gbuiBasicControl* four = p.GetControlById(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(p.m_controls.GetHead()->element, four);
    EXPECT_STREQ(four->GetText(), "four");
    // The second control of id 4 keeps the text from the layout: a row fills one control, not
    // every one with its id.
    EXPECT_STREQ(static_cast<gbuiBasicControl*>(p.m_controls.GetHead()->next->element)->GetText(), "b");
    EXPECT_STREQ(p.GetControlById(0)->GetText(), "nought");
}

TEST_F(Partition, MissingFilesAreLoggedAndKeepTheContent)
{
    gbuiGUIPartition p;
    auto* kept = new gbuiStatic(3, nullptr, 0, 0, 10, 10, "old");
    p.AddControl(kept);
    const std::string table = "ID|Text\n3|new\n";
    AddFile("t.csv", std::vector<uint8_t>(table.begin(), table.end()));
    // The text table is applied even though the layout is absent, so it fills the control that was
    // kept. Load still answers true, and the log line is the only sign of the missing file.
    EXPECT_TRUE(p.Load("absent.uil", "t.csv", true));
    EXPECT_TRUE(Logged("gbui Lib: Can't load UIL file: absent.uil"));
    EXPECT_EQ(p.GetControlById(3), kept);
    EXPECT_STREQ(kept->GetText(), "new");
    EXPECT_TRUE(p.Load("absent.uil", "absent.csv", true));
    EXPECT_TRUE(Logged("gbui Lib: Can't load CSV file: absent.csv"));
}

// Each damaged file leaves the layout that was loaded before, with one red
// line naming the file.
TEST_F(Partition, ADamagedLayoutLeavesThePartitionAsItWas)
{
    gbuiGUIPartition made;
    auto* button = new gbuiButton(7, nullptr, 10, 20, 30, 40, "go", nullptr);
    made.AddControl(button);
    made.SetRootControl(button);
    const auto good = SaveBytes(made);
    const auto buttonBytes = ButtonBytes(*button);

    std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
    // The last five bytes are the root reference. Cutting three leaves its tag and one byte of the
    // number, so the damage shows only after the styles and controls have been read whole.
    damaged.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.end() - 3)});
    {
        Bytes b = LayoutHead(-21);
        // A million controls are announced and no byte follows; the count has to be refused
        // without ending in a partly filled list.
        b.I32(1000000);
        damaged.push_back({"count past the bytes", b.Get()});
    }
    {
        Bytes b = LayoutHead(-21);
        b.I32(1);
        NewObject(b, 0, "StringStyle");
        damaged.push_back({"wrong class", b.Get()});
    }
    {
        Bytes b = LayoutHead(-21);
        b.I32(2);
        NewObject(b, 0, "gbuiButton");
        Append(b, buttonBytes);
        // The second entry refers back to the first button, and the rest of the file is well
        // formed. Accepting it would put one object into the list two times.
        b.Char(1).I32(0);
        b.I32(0).Char(1).I32(0);
        damaged.push_back({"control twice", b.Get()});
    }
    {
        Bytes b = LayoutHead(-21);
        // Both lists are empty and the root is stored in full, where a valid layout refers back to
        // a listed control. Such a root would belong to no list.
        b.I32(0).I32(0);
        NewObject(b, 0, "gbuiButton");
        Append(b, buttonBytes);
        damaged.push_back({"root in no list", b.Get()});
    }
    {
        Bytes b;
        b.I16(-21).Str("");
        // The head is written by hand because LayoutHead sets every count to 0. Here seven are 0
        // and the eighth announces one dialog style, whose fields are then missing.
        for (int i = 0; i < 7; ++i)
            b.I32(0);
        b.I32(1);
        NewObject(b, 0, "DialogStyle");
        damaged.push_back({"dialog style cut short", b.Get()});
    }
    for (const auto& [why, bytes] : damaged) {
        // A new partition with the good layout for each case, so one failure cannot carry over
        // into the next.
        gbuiGUIPartition p;
        AddFile("good.uil", good);
        p.Load("good.uil", nullptr, true);
        gbuiBasicControl* before = p.GetControlById(7);
        ASSERT_NE(before, nullptr);
        AddFile("bad.uil", bytes);
        // Cleared after the good load, so a line found below comes from the damaged file.
        m_debug.Clear();
        EXPECT_TRUE(p.Load("bad.uil", nullptr, true)) << why;
        EXPECT_TRUE(Logged("bad.uil")) << why;
        // The pointers are compared, not just the ids: the old control itself must survive, not a
        // copy read again.
        EXPECT_EQ(p.GetControlById(7), before) << why;
        EXPECT_EQ(p.m_controls.GetCount(), 1u) << why;
        EXPECT_EQ(p.GetRootControl(), before) << why;
    }
}

TEST_F(Partition, LoadingAgainReplacesEverything)
{
    gbuiGUIPartition made;
    made.AddControl(new gbuiButton(1, nullptr, 0, 0, 5, 5, nullptr, nullptr));
    made.AddControl(new gbuiButton(2, nullptr, 0, 0, 5, 5, nullptr, nullptr));
    AddFile("two.uil", SaveBytes(made));
    gbuiGUIPartition p;
    p.Load("two.uil", nullptr, true);
    p.Load("two.uil", nullptr, true);
    // Two controls, not four: the second load does not add to the first.
    EXPECT_EQ(p.m_controls.GetCount(), 2u);
}

TEST_F(Partition, SaveFailsWhereItCannotWriteAndKeepsTheOldFile)
{
    gbuiGUIPartition p;
    EXPECT_FALSE(p.Save((m_root / "no" / "such" / "x.uil").string().c_str()));
    const auto target = m_root / "kept.uil";
    gbuitest::WriteFile(target, {1, 2, 3});
    // The directory becomes read-only while the file keeps its own permissions. Writing straight
    // into the file could still succeed; a writer that first needs a new file beside it cannot,
    // and must leave the old bytes alone.
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const bool wrote = p.Save(target.string().c_str());
    // Given back before any check, so that the file can be read and the directory cleaned up
    // whatever the outcome.
    std::filesystem::permissions(m_root, std::filesystem::perms::owner_all);
    // The superuser is not bound by permission bits, so the save may succeed there and nothing is
    // checked.
    if (::geteuid() != 0) {
        EXPECT_FALSE(wrote);
        EXPECT_EQ(ReadAll(target), (std::vector<uint8_t>{1, 2, 3}));
    }
}

TEST_F(Partition, ControlsAreCompletedInFivePassesInOrder)
{
    gbuiGUIPartition made;
    // Added as 2 then 1, they are loaded as 1 then 2, the order expected within each step.
    for (int id : {2, 1}) {
        auto* c = new gbuiPassRecorder;
        c->m_id = id;
        made.AddControl(c);
    }
    AddFile("passes.uil", SaveBytes(made));
    // Whatever the recorders logged while being added and saved is dropped; only the load counts.
    gbuiPassRecorder::Log().clear();
    gbuiGUIPartition p;
    p.Load("passes.uil", nullptr, true);
    // Each step runs over the whole list before the next begins, so a control given its parent can
    // count on all the others having been rebuilt.
    const std::vector<std::string> expected = {"rebuild 1", "rebuild 2", "parent 1", "parent 2",
                                               "sink 1",    "sink 2",    "after 1",  "after 2"};
    EXPECT_EQ(gbuiPassRecorder::Log(), expected);
}

TEST_F(Partition, StylesAreFoundAlongTheSharedStyleLayouts)
{
    {
        // This partition is gone before the load below, so style 42 can be found only through the
        // file.
        gbuiGUIPartition styles;
        auto* shared = new BasicControlStyle;
        shared->m_id = 42;
        styles.AddBasicControlStyle(shared);
        AddFile("Styles.uil", SaveBytes(styles));
    }
    gbuiGUIPartition made;
    made.m_stylesPartitionName = "Styles.uil";
    auto* local = new BasicControlStyle;
    local->m_id = 7;
    made.AddBasicControlStyle(local);
    AddFile("screen.uil", SaveBytes(made));
    // The name is needed only in the saved bytes. The partition itself never loaded that style
    // layout, so it is destroyed without the name.
    made.m_stylesPartitionName.clear();

    gbuiGUIPartition p;
    p.Load("screen.uil", nullptr, true);
    ASSERT_NE(p.GetStylePartition(), nullptr);
    ASSERT_NE(p.FindStyleById(42), nullptr);
    EXPECT_EQ(p.FindStyleById(42), p.GetStylePartition()->FindStyleById(42));
    EXPECT_EQ(p.FindStyleById(7), p.m_controlStyles.GetHead()->element);
    EXPECT_EQ(p.FindStyleById(5), nullptr);
}

// Each add-style operation puts the new style at the head of its list, as
// the layout file reads them back, and passes over a null style.
template <class Style>
void ExpectAddedAtTheHead(gbuiGUIPartition& p, void (gbuiGUIPartition::*add)(Style*), gbuiList<Style>& list)
{
    auto* first = new Style;
    auto* second = new Style;
    (p.*add)(first);
    (p.*add)(nullptr);
    (p.*add)(second);
    // The list must be empty on entry for this count to hold. A failed assertion leaves only this
    // helper, and the calling test goes on.
    ASSERT_EQ(list.GetCount(), 2u);
    // Next continues from where First left the list, so the two checks must stay in this order.
    EXPECT_EQ(list.First(), second);
    EXPECT_EQ(list.Next(), first);
}

TEST_F(Partition, AddedStylesGoToTheHeadAndNullIsIgnored)
{
    gbuiGUIPartition p;
    ExpectAddedAtTheHead(p, &gbuiGUIPartition::AddStringStyle, p.m_stringStyles);
    ExpectAddedAtTheHead(p, &gbuiGUIPartition::AddGlyphStyle, p.m_glyphStyles);
    ExpectAddedAtTheHead(p, &gbuiGUIPartition::AddBorderStyle, p.m_borderStyles);
    ExpectAddedAtTheHead(p, &gbuiGUIPartition::AddRectangleStyle, p.m_rectangleStyles);
    ExpectAddedAtTheHead(p, &gbuiGUIPartition::AddSoundStyle, p.m_soundStyles);
    ExpectAddedAtTheHead(p, &gbuiGUIPartition::AddBasicControlStyle, p.m_controlStyles);
    ExpectAddedAtTheHead(p, &gbuiGUIPartition::AddSimpleEditBoxStyle, p.m_editBoxStyles);
}

// A style layout that names itself, or one that leads back to it, is
// refused with a red line instead of being loaded without end.
TEST_F(Partition, StyleLayoutsLeadingBackToThemselvesAreRefused)
{
    const auto named = [&](const std::string& name) {
        gbuiGUIPartition p;
        p.m_stylesPartitionName = name;
        auto bytes = SaveBytes(p);
        p.m_stylesPartitionName.clear();
        return bytes;
    };
    AddFile("Self.uil", named("Self.uil"));
    AddFile("A.uil", named("B.uil"));
    AddFile("B.uil", named("A.uil"));
    for (const char* file : {"Self.uil", "A.uil"}) {
        m_debug.Clear();
        gbuiGUIPartition p;
        p.Load(file, nullptr, true);
        int depth = 0;
        // The walk ends only where a partition has no style layout; links that really formed a
        // ring would keep it going for ever.
        for (const gbuiGUIPartition* s = p.GetStylePartition(); s; s = s->GetStylePartition())
            ++depth;
        EXPECT_LE(depth, 3) << file;
        EXPECT_TRUE(Logged("leads back to itself")) << file;
    }
    // Asking for a layout inside the ring still gives one. The request is paired with a release by
    // the same name.
    gbuiGUIPartition* direct = gbuiLib::Get()->GetStylePartitionManager()->GetStylePartition("B.uil");
    EXPECT_NE(direct, nullptr);
    gbuiLib::Get()->GetStylePartitionManager()->ReleaseStylePartition("B.uil");
}

TEST_F(Partition, APartitionMadeInCodeIsShownAtOnce)
{
    gbuiGUIPartition p;
    EXPECT_TRUE(p.IsShown());
    EXPECT_TRUE(gbuiLib::Get()->m_partitions.Contains(&p));
    p.Hide();
    EXPECT_FALSE(gbuiLib::Get()->m_partitions.Contains(&p));
    p.Show();
    EXPECT_TRUE(p.IsShown());
    gbuiBasicControl* copy = nullptr;
    gbuiButton source(9, nullptr, 1, 2, 3, 4, "x", nullptr);
    EXPECT_TRUE(p.CreateStaticCopy(&source, copy));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetId(), 9);
    // Masked, because the copy may carry other flags as well; all the static ones must be set.
    EXPECT_EQ(copy->m_flags & GBUI_STATIC_FLAGS, GBUI_STATIC_FLAGS);
    EXPECT_EQ(p.GetControlById(9), nullptr);
    // The partition does not list the copy, as the look-up above shows, so the caller has to
    // delete it.
    delete copy;
}

}  // namespace
