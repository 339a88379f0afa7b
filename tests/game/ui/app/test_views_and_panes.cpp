// Views and panes: ids handed out by AddPane, lookups out of range, removal,
// the event walk of a pane (stops at false, ends when the pane hides or
// deletes itself) and layouts that load only from the layout folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "AssetFolderTable.h"
#include "FrameEnd.h"
#include "ScreenPart.h"
#include "TooltipLayer.h"
#include "gbuiFiles.h"
#include "gbuiLib.h"
#include "gbuiPanel.h"

namespace {

// A part that records what happened to it in a shared log.
class RecordingPart : public ScreenPart {
public:
    RecordingPart(std::vector<std::string>* log, std::string name, bool creates = true)
        : m_log(log), m_name(std::move(name)), m_creates(creates)
    {
    }
    // The entry is written before the answer is given, so a part that refuses still logs "create"
    // ahead of its "remove".
    bool Create() override
    {
        m_log->push_back("create " + m_name);
        return m_creates;
    }
    // The part deletes itself here, so parts have to come from new, and a pointer to one must not
    // be followed after this call.
    void Remove() override
    {
        m_log->push_back("remove " + m_name);
        delete this;
    }
    void Update() override { m_log->push_back("update " + m_name); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_creates;
};

// A pane whose handler runs a script per event; it counts its own deletion.
class ScriptedPane : public GamePane {
public:
    // The counter belongs to the test and is raised in the destructor, so it must outlive the
    // pane; it can then be read after the pane has gone.
    explicit ScriptedPane(int* deleted) : m_deleted(deleted) {}
    ~ScriptedPane() override { ++*m_deleted; }
    // The id is noted before the handler is asked, so the event that stops a walk still appears in
    // seen. With no handler set the answer is true and the walk goes on.
    bool OnCommand(const gbuiEvent& event) override
    {
        seen.push_back(event.m_controlId);
        return handler ? handler(event) : true;
    }
    // Puts the event straight into the layout's queue, so a test needs neither a layout file nor a
    // real control to send one.
    void Push(int32_t code, int32_t id) { m_layout.GetEventQueue().PushEvent(code, nullptr, id, 0, 0); }

    std::vector<int32_t> seen;
    std::function<bool(const gbuiEvent&)> handler;

private:
    int* m_deleted;
};

class ViewsAndPanesTest : public ::testing::Test {
protected:
    ~ViewsAndPanesTest() override
    {
        // Panes put off to the frame end are deleted first, while the toolkit their layouts belong
        // to still exists. Destroying it afterwards keeps one test's layouts out of the next.
        RunFrameEndDeletes();
        gbuiLib::Destroy();
    }
    std::vector<std::string> log;
};

}  // namespace

TEST_F(ViewsAndPanesTest, IdsAreOneBasedPositionsAndLookupsOutsideAreNull)
{
    GameView view;
    // 0 answers both a null part and a refused one; it can never be a real id because ids start at
    // 1.
    EXPECT_EQ(view.AddPane(nullptr), 0);
    EXPECT_EQ(view.AddPane(new RecordingPart(&log, "a")), 1);
    // A part whose Create fails is taken back through Remove and uses up no position, which is why
    // "b" gets 2 next and not 3.
    EXPECT_EQ(view.AddPane(new RecordingPart(&log, "refused", false)), 0);
    EXPECT_EQ(view.AddPane(new RecordingPart(&log, "b")), 2);
    EXPECT_EQ(log, (std::vector<std::string>{"create a", "create refused", "remove refused", "create b"}));
    EXPECT_EQ(view.GetPane(0), nullptr);
    EXPECT_EQ(view.GetPane(3), nullptr);
    EXPECT_EQ(view.GetPane(-1), nullptr);
    ASSERT_NE(view.GetPane(2), nullptr);

    log.clear();
    view.Update();
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b"}));
    // Removing the first moves the second down to id 1.
    ScreenPart* second = view.GetPane(2);
    EXPECT_TRUE(view.RemovePane(view.GetPane(1)));
    EXPECT_EQ(view.GetPane(1), second);
    EXPECT_FALSE(view.RemovePane(nullptr));
    // The answer is the number of parts deleted: only "b" is left after the removal above, and a
    // second call finds none.
    EXPECT_EQ(view.DeleteAllPanes(), 1);
    EXPECT_EQ(view.DeleteAllPanes(), 0);
}

TEST_F(ViewsAndPanesTest, RemovingTheOnlyPartLeavesAViewThatCannotCreate)
{
    GameView view;
    RecordingPart* only = new RecordingPart(&log, "only");
    ASSERT_EQ(view.AddPane(only), 1);
    EXPECT_TRUE(view.CreatePanes());
    EXPECT_TRUE(view.RemovePane(only));
    // The same call succeeded while the view held one part, so it is the empty list that makes it
    // fail.
    EXPECT_FALSE(view.CreatePanes());
    EXPECT_FALSE(view.RemovePane(only));
}

// Records what the panes ask of the tooltip.
class RecordingTooltip : public TooltipLayer {
public:
    // Coordinates are cut to whole numbers so the log compares exactly. The text comes after a
    // blank, so an empty text leaves the entry ending in that blank, as in "show 10,20 ".
    void ShowTooltip(float x, float y, const char* text) override
    {
        calls.push_back("show " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " " + text);
    }
    void SetPosition(float x, float y) override
    {
        calls.push_back("move " + std::to_string(int(x)) + "," + std::to_string(int(y)));
    }
    void Hide() override { calls.push_back("hide"); }
    std::vector<std::string> calls;
};

TEST_F(ViewsAndPanesTest, HoverEventsDriveTheTooltipAndStillReachTheHandler)
{
    int deleted = 0;
    auto* pane = new ScriptedPane(&deleted);
    // Push takes no position, so it is written afterwards into the event just added, which is the
    // last one at GetCount() - 1.
    auto pushAt = [&](int32_t code, float x, float y) {
        pane->Push(code, 5);
        gbuiEventQueue& queue = pane->GetLayout().GetEventQueue();
        queue.m_events[queue.GetCount() - 1].m_position[0] = x;
        queue.m_events[queue.GetCount() - 1].m_position[1] = y;
    };
    // Without a layer nothing is shown, and nothing fails.
    pushAt(18, 10, 20);
    pane->DispatchEvents();
    // The first event is cleared so that the second walk sees just its own four events.
    pane->GetLayout().GetEventQueue().Clear();

    RecordingTooltip tooltip;
    SetPaneTooltipLayer(&tooltip);
    pushAt(18, 10, 20);
    pushAt(19, 12, 24);
    pushAt(1, 12, 24);
    pushAt(20, 12, 24);
    pane->DispatchEvents();
    // Code 18 shows, 19 moves and 20 hides; the event of code 1 between them leaves no call
    // behind.
    EXPECT_EQ(tooltip.calls, (std::vector<std::string>{"show 10,20 ", "move 12,24", "hide"}));
    // One event from the walk without a layer and four from the walk with it: the tooltip handling
    // swallows none of them.
    EXPECT_EQ(pane->seen.size(), 5u);
    // A pane going hides the tooltip.
    tooltip.calls.clear();
    // The pane goes while the layer is still set, since its going is what has to cause the hide.
    delete pane;
    EXPECT_EQ(tooltip.calls, (std::vector<std::string>{"hide"}));
    // The layer is a local of this test, so the panes' pointer to it is reset before it is
    // destroyed; a later pane would otherwise call a dead object.
    SetPaneTooltipLayer(nullptr);
}

TEST_F(ViewsAndPanesTest, AFalseAnswerDropsTheRestOfTheQueue)
{
    int deleted = 0;
    auto* pane = new ScriptedPane(&deleted);
    pane->Push(1, 10);
    pane->Push(1, 11);
    pane->Push(1, 12);
    // The answers are true for 10 and false for 11, so 11 is still seen but 12 never reaches the
    // handler.
    pane->handler = [](const gbuiEvent& event) { return event.m_controlId != 11; };
    pane->DispatchEvents();
    EXPECT_EQ(pane->seen, (std::vector<int32_t>{10, 11}));
    delete pane;
    EXPECT_EQ(deleted, 1);
}

TEST_F(ViewsAndPanesTest, AHandlerHidingItsPaneEndsTheWalk)
{
    int deleted = 0;
    auto* pane = new ScriptedPane(&deleted);
    pane->Push(1, 10);
    pane->Push(1, 11);
    // The handler answers true, so it can only be the hidden layout that keeps event 11 from being
    // delivered.
    pane->handler = [pane](const gbuiEvent&) {
        pane->GetLayout().Hide();
        return true;
    };
    pane->DispatchEvents();
    EXPECT_EQ(pane->seen, (std::vector<int32_t>{10}));
    delete pane;
}

TEST_F(ViewsAndPanesTest, APaneDeletedByItsOwnHandlerGoesAtTheFrameEnd)
{
    int deleted = 0;
    auto* pane = new ScriptedPane(&deleted);
    pane->Push(1, 10);
    pane->Push(1, 11);
    // The handler is a member of the pane it asks to delete. Deleting at once would destroy the
    // function while it runs, so during a walk the delete has to wait.
    pane->handler = [pane](const gbuiEvent&) {
        pane->HideAndDelete();
        return true;
    };
    // Through the toolkit's own per-layout pass.
    pane->GetLayout().Update();
    // The pane is still alive after the walk, which also makes it valid to read seen on the next
    // line.
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(pane->seen, (std::vector<int32_t>{10}));
    RunFrameEndDeletes();
    EXPECT_EQ(deleted, 1);
    // Outside a walk the pane goes at once.
    auto* other = new ScriptedPane(&deleted);
    // No walk is running here, so the count rises without a call to RunFrameEndDeletes.
    other->HideAndDelete();
    EXPECT_EQ(deleted, 2);
}

TEST_F(ViewsAndPanesTest, LayoutsLoadOnlyFromTheLayoutFolderAndTheRootComesBack)
{
    AssetFolderTable& folders = AssetFolderTable::Instance();
    SetAssetFolders(folders);
    folders.SetRoot(".");
    SetGbuiRootFolder(".\\GUI\\Layouts\\", nullptr);
    // Kept as a string of its own, so the comparison after the failed loads is with the value from
    // before them.
    const std::string before = GetGbuiRootFolder();
    int deleted = 0;
    ScriptedPane pane(&deleted);
    EXPECT_FALSE(pane.LoadLayout("NoSuchLayout.uil", nullptr, true));
    EXPECT_FALSE(pane.LoadLayout(nullptr, nullptr, true));
    // Two steps up leave GUI\Layouts and the third climbs above the root folder set as ".".
    EXPECT_FALSE(pane.LoadLayout("..\\..\\..\\etc\\passwd", nullptr, true));
    EXPECT_EQ(GetGbuiRootFolder(), before);
    EXPECT_EQ(before, ".\\GUI\\Layouts\\");
    // Three failed loads must leave no folder behind on the table.
    EXPECT_EQ(folders.GetDepth(), 0u);
    // Without a root control there is nothing to show.
    EXPECT_FALSE(pane.Show());
    // The table is one shared instance, so it is emptied for the tests that follow.
    folders.Clear();
}

namespace {

// A pop-up whose layout holds one content panel as its root before the
// backdrop goes in.
class BackdropPopup : public PopupPane {
public:
    // The order matters: AddBackdrop makes the backdrop the layout's root in place of the content,
    // so the last line's GetRootControl is the backdrop and the content ends up below it.
    BackdropPopup()
    {
        auto* content = new gbuiPanel(7, nullptr, 0.3f, 0.3f, 0.4f, 0.4f, nullptr, nullptr);
        m_layout.AddControl(content);
        m_layout.SetRootControl(content);
        AddBackdrop();
        content->SetParent(m_layout.GetRootControl());
    }
    bool CreateLayout() override { return Show(); }
    gbuiBasicControl* Backdrop() const { return m_layout.GetControlById(kBackdropId); }
};

}  // namespace

TEST_F(ViewsAndPanesTest, OnlyTheTopmostPopupDarkensTheScreen)
{
    BackdropPopup lower;
    ASSERT_NE(lower.Backdrop(), nullptr);
    EXPECT_EQ(lower.GetLayout().GetRootControl(), lower.Backdrop());
    EXPECT_EQ(lower.Backdrop()->m_w, 1.0f);
    ASSERT_TRUE(lower.CreateLayout());
    BackdropPopup upper;
    ASSERT_TRUE(upper.CreateLayout());
    // The popup shown last is in front, and this is what decides below which backdrop keeps its
    // size.
    ASSERT_EQ(gbuiLib::Get()->GetFrontRoot(), upper.Backdrop());

    // The lower popup is updated while another root is in front, so its backdrop shrinks to width
    // 0; the upper finds itself in front and stays at 1.
    lower.Update();
    upper.Update();
    EXPECT_EQ(lower.Backdrop()->m_w, 0.0f);
    EXPECT_EQ(upper.Backdrop()->m_w, 1.0f);

    // The upper one hides: the lower gets its backdrop back the next frame.
    upper.Backdrop()->Hide(false);
    upper.GetLayout().Hide();
    // Hiding the upper popup changes nothing on the lower by itself; its backdrop is sized again
    // in its own Update.
    EXPECT_EQ(lower.Backdrop()->m_w, 0.0f);
    lower.Update();
    EXPECT_EQ(lower.Backdrop()->m_w, 1.0f);
    EXPECT_EQ(lower.Backdrop()->m_h, 1.0f);
}
