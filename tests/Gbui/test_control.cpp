// The base control: its record (versions, the scaled hotspot, event codes,
// hostile counts), its tree, its texts and copying.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "GbuiTestSupport.h"
#include "StyleBytes.h"
#include "gbuiBasicControl.h"
#include "gbuiLocTable.h"
#include "gbuiScreenMetrics.h"
#include "gbuiStyles.h"

namespace {

using gbuitest::Bytes;

// UTF-16 little-endian bytes of the text.
std::vector<uint8_t> CtrlUtf16(const std::u16string& text)
{
    // Each char16_t goes out low byte first, so the leading 0xFEFF in the tests' strings becomes
    // the bytes FF FE, the little-endian byte order mark.
    std::vector<uint8_t> out;
    for (char16_t c : text) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
    }
    return out;
}

// A control record at `version` with the members that version has: id 7,
// no style, parent 3, text "go", fontScript 2, no couples, state 0x8, all
// states, the given flags, x 10 y 20 z 0 w 30 h 40, order 1, the hotspot,
// tooltip "tip", glyph offset (1, 2), the event codes, clip rectangles 0,
// wait 0.25, wrap 100, spacing 3.
std::vector<uint8_t> ControlRecord(int16_t version, uint32_t flags, const float hotspot[4],
                                   const std::vector<int32_t>& codes, int32_t countOverride = -2)
{
    // Versions are negative and rise towards newer layouts: -18 has all the optional members, -21
    // has the wait and the wrap but no spacing, couples or fontScript, and -23 has none of them.
    // The order of the calls is the record layout, so a member added here must sit where Serialize
    // reads it.
    Bytes b;
    b.I16(version).I32(7).NullObject().I32(3).Str("go");
    if (version >= -18)
        b.I32(2);
    if (version >= -19)
        b.NullObject().NullObject();
    b.U32(0x8).U32(0xFFFFFFFFu).U32(flags);
    b.F32(10).F32(20).F32(0).F32(30).F32(40).I32(1);
    for (int i = 0; i < 4; ++i)
        b.F32(hotspot[i]);
    b.Str("tip").F32(1).F32(2);
    // The default -2 means "write the true count". It cannot be -1, because a test passes -1 as a
    // bad count. With an override the codes that follow stay as given, so count and data disagree.
    b.I32(countOverride == -2 ? int32_t(codes.size()) : countOverride);
    for (int32_t c : codes)
        b.I32(c);
    // Two clip rectangles of four floats each, all zero.
    for (int i = 0; i < 8; ++i)
        b.F32(0);
    if (version >= -22)
        b.F32(0.25f);
    if (version >= -21)
        b.F32(100.0f);
    if (version >= -20)
        b.F32(3.0f);
    return b.Get();
}

// Fixture that loads and stores single controls through an archive. Objects the archive creates
// while loading are collected per load and deleted in TearDown. A test whose control deletes one
// of them itself must first erase that pointer from m_created, or it would be freed twice.
class Control : public gbuitest::ToolkitTest {
protected:
    void TearDown() override
    {
        for (auto& set : m_created)
            DeleteAll(set);
    }
    bool Load(const std::vector<uint8_t>& bytes, gbuiBasicControl& control)
    {
        LoadFixture f(bytes);
        // A load counts as good only if the whole record was used up, so a member read at the
        // wrong version shows as leftover bytes even when Serialize returns true.
        const bool ok = control.Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0;
        // Collected whether or not the load succeeded, so the objects made before a failed read
        // are deleted too.
        m_created.push_back(CreatedObjects(f.ar));
        return ok;
    }
    std::vector<uint8_t> Store(gbuiBasicControl& control)
    {
        return StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(control.Serialize(ar)); });
    }
    std::vector<std::set<ZQSerializeBase*>> m_created;
};

// Left, top, right and bottom. Right and bottom equal the 30 by 40 size in the record, and with
// flags 0 the values are plain pixels that need no scaling.
const float kPlainHotspot[4] = {0, 0, 30, 40};

TEST_F(Control, OlderRecordsGetTheirDefaults)
{
    // For -21 the record carries 0.25 and 100, so those are expected back. For -23 it carries
    // neither, and both must become 0.
    const struct {
        int16_t version;
        float wait, wrap;
    } cases[] = {{-21, 0.25f, 100.0f}, {-23, 0.0f, 0.0f}};
    for (const auto& c : cases) {
        gbuiBasicControl control;
        // Values other than the defaults are set first, so that a member the load resets can be
        // told from one it leaves alone.
        control.fontScript = 9;
        control.m_lineSpacing = 5.0f;
        control.m_eventWaitTime = 7.0f;
        control.m_wordWrapWidth = 7.0f;
        ASSERT_TRUE(Load(ControlRecord(c.version, 0, kPlainHotspot, {3}), control)) << c.version;
        EXPECT_EQ(control.m_eventWaitTime, c.wait) << c.version;
        EXPECT_EQ(control.m_wordWrapWidth, c.wrap) << c.version;
        EXPECT_EQ(control.m_lineSpacing, 0.0f) << c.version;
        EXPECT_EQ(control.GetTextCouple(), nullptr);
        // Unlike the line spacing, which falls back to 0, fontScript keeps the value it had before
        // the load when the record has none.
        EXPECT_EQ(control.fontScript, 9) << c.version;
        EXPECT_STREQ(control.GetText(), "go");
        EXPECT_STREQ(control.GetToolTipText(), "tip");
        EXPECT_TRUE(control.IsEventEnabled(3));
        EXPECT_EQ(control.m_parentId, 3);
    }
}

TEST_F(Control, ScaledHotspotIsKeptInPixelsAndSavedInShares)
{
    // The metrics must be set before the load, because the shares are turned into pixels while
    // reading: 0.1 * 1280 = 128 and 0.05 * 1024 = 51.2.
    gbuiScreenMetrics::Get()->SetWidth(1280.0f);
    gbuiScreenMetrics::Get()->SetHeight(1024.0f);
    const float shares[4] = {0.0f, 0.0f, 0.1f, 0.05f};
    const std::vector<uint8_t> bytes = ControlRecord(-18, GBUI_CTRL_SCALED, shares, {});
    gbuiBasicControl control;
    ASSERT_TRUE(Load(bytes, control));
    EXPECT_FLOAT_EQ(control.m_hotspot.right, 128.0f);
    EXPECT_FLOAT_EQ(control.m_hotspot.bottom, 51.2f);
    // Storing has to divide by the same screen size again, giving 0.1 and 0.05. Equal bytes also
    // mean that the control writes version -18, the one the record was built with.
    EXPECT_EQ(Store(control), bytes);
}

TEST_F(Control, FullRecordRoundTripsByteForByte)
{
    // The table text is a byte order mark, an empty first line, then one row per id with a tab
    // before its text. Looking up "OK" gives "Accept".
    AddFile("Text/menu.txt", CtrlUtf16(u"\xFEFF\r\nOK\tAccept\r\nTip\tHelp\r\n"));
    SetGbuiRootFolder("Text", nullptr);
    gbuiBasicControl control(12, nullptr, 5, 6, 70, 80, "text", "tooltip");
    control.SetTextCouple("menu.txt", "OK");
    // The tooltip couple is put together by hand, first the table and then the id in it. From here
    // on the control owns it.
    control.m_pCoupleToolTipText = new GBUILocCouple;
    control.m_pCoupleToolTipText->SetTableByName("menu.txt");
    control.m_pCoupleToolTipText->SetId("Tip");
    // 41 is the highest code these tests see accepted; 42 is skipped on loading.
    for (int code : {0, 3, 4, 41})
        control.EnableEvent(code);
    control.m_clipRect = ScreenRect(1, 2, 3, 4);
    control.m_ancestoralClipRect = ScreenRect(-1, -1, -1, -1);
    control.m_eventWaitTime = 0.5f;
    control.fontScript = 4;
    const std::vector<uint8_t> bytes = Store(control);

    gbuiBasicControl read;
    ASSERT_TRUE(Load(bytes, read));
    ASSERT_NE(read.GetTextCouple(), nullptr);
    EXPECT_EQ(std::u16string(read.GetTextCouple()->GetText()), u"Accept");
    EXPECT_EQ(std::u16string(read.GetToolTipCouple()->GetText()), u"Help");
    EXPECT_TRUE(read.IsEventEnabled(41));
    EXPECT_FALSE(read.IsEventEnabled(1));
    // Comparing the second store with the first covers the members not checked one by one, such as
    // both clip rectangles, the wait time and fontScript.
    EXPECT_EQ(Store(read), bytes);
    // The couples belong to the controls, not to the archive.
    for (auto& set : m_created) {
        // The control deletes its couples at the end of the test body, before TearDown runs, so
        // pointers left in the set would be deleted a second time. The cast is needed because the
        // getters return const pointers.
        set.erase(const_cast<GBUILocCouple*>(read.GetTextCouple()));
        set.erase(const_cast<GBUILocCouple*>(read.GetToolTipCouple()));
    }
}

TEST_F(Control, ACoupleNamedTwiceIsNeverOwnedTwice)
{
    AddFile("Text/menu.txt", CtrlUtf16(u"\xFEFF\r\nOK\tAccept\r\n"));
    SetGbuiRootFolder("Text", nullptr);
    gbuiBasicControl writer(1, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    writer.SetTextCouple("menu.txt", "OK");
    // The tooltip names the same couple: the record holds a back reference.
    writer.m_pCoupleToolTipText = writer.m_pCoupleText;
    const std::vector<uint8_t> bytes = Store(writer);
    // The alias exists only for the store. It is dropped before writer is destroyed, since both
    // members would otherwise lead to the same couple being deleted.
    writer.m_pCoupleToolTipText = nullptr;

    // Allocated on the heap so that its deletion happens inside the test, after the set has been
    // adjusted.
    auto* read = new gbuiBasicControl;
    ASSERT_TRUE(Load(bytes, *read));
    ASSERT_NE(read->GetTextCouple(), nullptr);
    ASSERT_NE(read->GetToolTipCouple(), nullptr);
    // Although the record names one couple, the loaded control must hold two separate objects with
    // the same content, so that each member can delete its own.
    EXPECT_NE(read->GetTextCouple(), read->GetToolTipCouple());
    EXPECT_EQ(std::u16string(read->GetToolTipCouple()->GetText()), u"Accept");
    // Only the text couple is taken out: the tooltip's couple is a second object made for the
    // control, not the one the record's back reference names.
    for (auto& set : m_created)
        set.erase(const_cast<GBUILocCouple*>(read->GetTextCouple()));
    delete read;
}

TEST_F(Control, EventCodesAndCountsFromTheFileAreChecked)
{
    // A code past the bit array is skipped with a log line; the control loads.
    gbuiBasicControl skipped;
    // The valid 41 stands after the two bad codes to show that reading goes on past them. Load
    // also requires no bytes left over, so a skipped code must still be consumed.
    ASSERT_TRUE(Load(ControlRecord(-18, 0, kPlainHotspot, {2, 42, 1000, 41}), skipped));
    EXPECT_TRUE(skipped.IsEventEnabled(2));
    EXPECT_TRUE(skipped.IsEventEnabled(41));
    EXPECT_TRUE(Logged("event code 42 skipped"));

    // Negative counts and counts past the bytes left fail the read.
    for (int32_t count : {-1, 100000, 0x7FFFFFFF}) {
        gbuiBasicControl bad;
        EXPECT_FALSE(Load(ControlRecord(-18, 0, kPlainHotspot, {5}, count), bad)) << count;
    }
    // A record cut short fails as well.
    std::vector<uint8_t> cut = ControlRecord(-18, 0, kPlainHotspot, {5});
    // The last member is the four-byte line spacing, so cutting three bytes leaves one byte of it
    // and the read fails at the very end.
    cut.resize(cut.size() - 3);
    gbuiBasicControl shortRecord;
    EXPECT_FALSE(Load(cut, shortRecord));
}

TEST_F(Control, ChildrenRunFromTheHighestOrderWithOrderZeroLast)
{
    gbuiBasicControl parent;
    // Declared after the parent, so the children are destroyed first, while their parent still
    // exists.
    gbuiBasicControl kids[5];
    const int orders[5] = {0, 5, 3, 0, 7};
    for (int i = 0; i < 5; ++i) {
        kids[i].m_id = i;
        // The order is set before SetParent, which uses it to choose the child's place in the
        // list.
        kids[i].m_orderAmongstSiblings = orders[i];
        kids[i].SetParent(&parent);
    }
    std::vector<int> ids;
    for (const gbuiListBase::Node* n = parent.m_children.GetHead(); n; n = n->next)
        ids.push_back(static_cast<gbuiBasicControl*>(n->element)->m_id);
    // Orders 7, 5 and 3 belong to ids 4, 1 and 2. Ids 0 and 3 both have order 0 and follow in the
    // sequence in which they were added.
    EXPECT_EQ(ids, (std::vector<int>{4, 1, 2, 0, 3}));
    EXPECT_EQ(kids[2].m_z, -1.0f);
    EXPECT_EQ(kids[2].GetTopmostParent(), &parent);
    EXPECT_TRUE(parent.IsChild(&kids[3]));

    // A new order re-inserts the child at its place.
    kids[0].SetOrder(6);
    EXPECT_EQ(static_cast<gbuiBasicControl*>(parent.m_children.GetHead()->next->element), &kids[0]);

    kids[3].m_state |= GBUI_STATE_DEFAULT;
    EXPECT_EQ(parent.GetDefaultChild(), &kids[3]);
    kids[1].SetParent(nullptr);
    EXPECT_FALSE(parent.IsChild(&kids[1]));
    EXPECT_EQ(kids[1].m_parentId, 0);
}

// A control moved to another tree leaves the old tree's tab order with its
// descendants: once it is deleted there, tabbing in the old tree never
// reaches it.
TEST_F(Control, AMovedControlLeavesTheOldTabOrder)
{
    // Both roots are declared before the moved controls and so outlive them.
    gbuiBasicControl first(1, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    gbuiBasicControl second(2, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    gbuiBasicControl stays(3, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    auto moved = std::make_unique<gbuiBasicControl>(4, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    auto inner = std::make_unique<gbuiBasicControl>(5, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    stays.SetParent(&first);
    moved->SetParent(&first);
    inner->SetParent(moved.get());
    // The order is kept in the root's own list, which a rebuild fills from the tree, nested
    // controls included.
    first.RebuildTabOrder();
    ASSERT_TRUE(first.m_tabOrder.Contains(moved.get()));
    ASSERT_TRUE(first.m_tabOrder.Contains(inner.get()));
    // Taking out only the moved control would not do: inner is its child and would stay behind in
    // the first tree's list.
    moved->SetParent(&second);
    EXPECT_FALSE(first.m_tabOrder.Contains(moved.get()));
    EXPECT_FALSE(first.m_tabOrder.Contains(inner.get()));
    EXPECT_TRUE(first.m_tabOrder.Contains(&stays));
    // From here a leftover entry would be a dangling pointer, which the walk from stays would run
    // into.
    inner.reset();
    moved.reset();
    EXPECT_NE(stays.GetNextInTabOrder(), nullptr);
    for (const gbuiListBase::Node* n = first.m_tabOrder.GetHead(); n; n = n->next)
        EXPECT_TRUE(n->element == &first || n->element == &stays);
}

TEST_F(Control, TheParentMarkerEndsEveryWalkUp)
{
    gbuiBasicControl held(1, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    gbuiBasicControl child(2, nullptr, 0, 0, 10, 10, nullptr, nullptr);
    // The marker fills the parent slot without being a control in the tree. It is recorded as
    // parent id -1, while having no parent gives 0. Code that walks up must stop when it meets the
    // marker, and GetTopmostParent returns the marker itself.
    held.SetParent(gbuiBasicControl::ParentMarker());
    child.SetParent(&held);
    EXPECT_EQ(held.m_parentId, -1);
    EXPECT_EQ(child.GetTopmostParent(), gbuiBasicControl::ParentMarker());
    child.m_state |= GBUI_STATE_DEFAULT;
    // A tree that hangs from the marker gets no tab order, so the child has no next control
    // either.
    held.RebuildTabOrder();
    EXPECT_TRUE(held.m_tabOrder.IsEmpty());
    EXPECT_EQ(child.GetNextInTabOrder(), nullptr);
    // Return is handled and does nothing.
    child.EnableEvent(GBUI_EV_DEFAULT_ACTION);
    EXPECT_EQ(child.OnKeyDown(0x0D, 0), 1);
    EXPECT_EQ(gbuiLib::Get()->m_eventQueue.GetCount(), 0);
    EXPECT_EQ(gbuiBasicControl::GetRoles().active, nullptr);
    // A control held by the marker is not a window-level root and must not enter the list of
    // roots.
    gbuiLib::Get()->BringToFront(&held);
    EXPECT_TRUE(gbuiLib::Get()->m_rootControls.IsEmpty());
}

TEST_F(Control, TextsChangeOnlyOnARealChange)
{
    AddShippedFont("Fonts/f.cel");
    SetGbuiRootFolder("Fonts", nullptr);
    // The styles are declared before the control that points to them, so they are destroyed after
    // it.
    StringStyle strings;
    strings.SetFont("f.cel");
    BasicControlStyle style;
    style.m_stringStyle = &strings;
    gbuiBasicControl control(1, &style, 0, 0, 100, 20, "abc", nullptr);
    ASSERT_NE(control.m_pText, nullptr);
    EXPECT_EQ(control.m_pText->m_elementsUsed, 3u);
    // The same text again leaves the drawable alone: a marker survives.
    control.m_pText->m_elementsUsed = 99;
    control.SetText("abc");
    EXPECT_EQ(control.m_pText->m_elementsUsed, 99u);
    control.SetText("de");
    EXPECT_EQ(control.m_pText->m_elementsUsed, 2u);

    gbuiBasicControl empty;
    // The return value tells whether the text changed. Null counts as the empty text, so it
    // changes nothing on an empty control but does clear "x".
    EXPECT_FALSE(empty.SetTextInternal(nullptr));
    EXPECT_TRUE(empty.SetTextInternal("x"));
    EXPECT_TRUE(empty.SetTextInternal(nullptr));
    EXPECT_STREQ(empty.GetText(), "");

    // Formatting has no length limit and never reads data as a format.
    const std::string longText(5000, 'q');
    empty.SetTextFormat("%s|%d", longText.c_str(), 42);
    EXPECT_EQ(std::string(empty.GetText()), longText + "|42");
    empty.SetTextFormat("%s", "%n%s%x");
    EXPECT_STREQ(empty.GetText(), "%n%s%x");
}

TEST_F(Control, CopiesOwnTheirCouples)
{
    AddFile("Text/menu.txt", CtrlUtf16(u"\xFEFF\r\nOK\tAccept\r\n"));
    SetGbuiRootFolder("Text", nullptr);
    auto* original = new gbuiBasicControl(3, nullptr, 1, 2, 30, 40, "text", "tip");
    original->SetTextCouple("menu.txt", "OK");
    original->EnableEvent(3);
    // Set to something other than 0, so that the 0 expected in the copy proves the order is left
    // out. The control's own text and its enabled events are left out as well.
    original->m_orderAmongstSiblings = 4;
    gbuiBasicControl copy;
    copy.CopyFrom(*original);
    EXPECT_EQ(copy.m_id, 3);
    EXPECT_EQ(copy.m_w, 30.0f);
    EXPECT_STREQ(copy.GetToolTipText(), "tip");
    EXPECT_STREQ(copy.GetText(), "");
    EXPECT_FALSE(copy.IsEventEnabled(3));
    EXPECT_EQ(copy.m_orderAmongstSiblings, 0);
    ASSERT_NE(copy.GetTextCouple(), nullptr);
    EXPECT_NE(copy.GetTextCouple(), original->GetTextCouple());
    // The original goes before the copy's couple is read, so a couple shared between the two would
    // be used after its deletion.
    delete original;
    EXPECT_EQ(std::u16string(copy.GetTextCouple()->GetText()), u"Accept");
    // The two couples are separate objects, but the table behind them is the one the manager holds
    // under that name. The release below pairs with this GetTable call.
    EXPECT_EQ(gbuiLib::Get()->GetLocTableManager()->GetTable("menu.txt"), copy.GetTextCouple()->GetTable());
    gbuiLib::Get()->GetLocTableManager()->ReleaseTable("menu.txt");
}

}  // namespace
