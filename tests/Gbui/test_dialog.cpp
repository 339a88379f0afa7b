// The dialog and the message box: the parts built from their styles, the
// routing of children, ids, events and sinks to them, dragging by the title
// bar, the clicks that answer and close, and their records in a layout.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "../ZqLibs/ZQMisc/ArchiveTestUtil.h"
#include "ControlStyles.h"
#include "GbuiTestSupport.h"
#include "NiSystem.h"
#include "gbuiDialog.h"
#include "gbuiDialogStyles.h"
#include "gbuiGUIPartition.h"
#include "gbuiStatic.h"
#include "gbuiStyles.h"
#include "platform/win32/Clock.h"

namespace {

// Width and height differ on purpose of the checks: the close button takes its size from this
// glyph, so swapped axes would show at once in the expected rectangles.
constexpr int kCloseGlyphW = 16;
constexpr int kCloseGlyphH = 12;

// The part styles of a dialog, each made on demand.
struct DialogPartStyles {
    // The dialog and box styles point at these members with raw pointers, so this object has to
    // stay in place and outlive each dialog built from it. A part whose With call is left out
    // keeps the style pointer it was constructed with, and the tests rely on that meaning no part.
    gbuitest::OwnedStyle title, client, close, yes, no, cancel, message;
    DialogStyle dialog;
    MessageBoxStyle box;

    // The height is a field of the dialog style, not of the title style, and it also places the
    // close button when there is no title bar. The With calls return the same object so that they
    // can be chained.
    DialogPartStyles& WithTitle(float height)
    {
        dialog.m_titleBarStyle = &title.style;
        dialog.m_titleBarHeight = height;
        return *this;
    }
    DialogPartStyles& WithClient()
    {
        dialog.m_clientAreaStyle = &client.style;
        return *this;
    }
    // A close button needs more than its style: its size comes from the foreground glyph, and
    // without a glyph none is built. The unique_ptr in close owns the glyph, while the style only
    // points at it.
    DialogPartStyles& WithClose()
    {
        close.foreground = std::make_unique<GlyphStyle>();
        close.foreground->m_glyphTextureWidth = kCloseGlyphW;
        close.foreground->m_glyphTextureHeight = kCloseGlyphH;
        close.style.m_foregroundGlyphStyle = close.foreground.get();
        dialog.m_closeButtonStyle = &close.style;
        return *this;
    }
};

class Dialogs : public gbuitest::ToolkitTest {
protected:
    // The clock members are initialised before this body runs, so the reset and the first query of
    // the elapsed time already happen under the virtual clock. The library is fetched after the
    // base fixture has been constructed.
    Dialogs()
    {
        ResetElapsedSeconds();
        QueryElapsedSeconds();
        m_lib = gbuiLib::Get();
    }
    // A destructor body runs before the members are destroyed, so the elapsed time is reset while
    // the virtual clock is still installed.
    ~Dialogs() override { ResetElapsedSeconds(); }

    // Gives the codes posted under one control id in queue order, without taking them out of the
    // queue. Parts of a dialog share its id, so the result for id 7 mixes the events of the
    // dialog, its title bar and its close button; call Clear on the queue first to look at a
    // single step.
    std::vector<int> Codes(int id) const
    {
        std::vector<int> out;
        for (int i = 0; i < m_lib->m_eventQueue.GetCount(); ++i) {
            if (m_lib->m_eventQueue.GetEvent(i).m_controlId == id)
                out.push_back(m_lib->m_eventQueue.GetEvent(i).m_code);
        }
        return out;
    }
    // Rebuild comes last because it lays out the parts from the position, size, id and style set
    // before it. The dialog keeps a pointer to the style, which must therefore outlive the
    // returned object; a null style is allowed and gives a dialog without parts.
    static std::unique_ptr<gbuiDialog> MakeDialog(DialogStyle* style, float x, float y, float w, float h)
    {
        auto d = std::make_unique<gbuiDialog>();
        d->m_id = 7;
        d->m_x = x;
        d->m_y = y;
        d->m_w = w;
        d->m_h = h;
        d->m_dialogStyle = style;
        d->Rebuild(nullptr);
        return d;
    }

    // The clock has to be declared before the scoped clock, which takes its address. Destruction
    // runs in reverse, so the scope ends while the clock still exists.
    platform::VirtualClock m_clock;
    platform::ScopedClock m_scopedClock{&m_clock};
    gbuiLib* m_lib = nullptr;
};

TEST_F(Dialogs, AFullStyleBuildsTitleBarClientAreaAndCloseButton)
{
    DialogPartStyles s;
    s.WithTitle(20).WithClient().WithClose();
    auto d = std::make_unique<gbuiDialog>();
    // A value unlike the style's 20, to show that Rebuild overwrites the dialog's own height with
    // the one from the style.
    d->m_titleBarHeight = 99;
    d->m_id = 7;
    d->m_w = 200;
    d->m_h = 150;
    d->SetTextInternal("Title");
    d->m_dialogStyle = &s.dialog;
    d->Rebuild(nullptr);
    EXPECT_EQ(d->m_titleBarHeight, 20.0f);

    DialogTitleBar* bar = d->GetTitleBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetParent(), d.get());
    EXPECT_EQ(bar->GetId(), 7);
    EXPECT_STREQ(bar->GetText(), "Title");
    EXPECT_EQ((std::vector<float>{bar->m_x, bar->m_y, bar->m_w, bar->m_h}), (std::vector<float>{0, 0, 200, 20}));
    // The client area takes what the title bar leaves: it starts at y = 20 and is 150 - 20 = 130
    // high, over the full width.
    gbuiPanel* client = d->GetClientArea();
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetParent(), d.get());
    EXPECT_EQ((std::vector<float>{client->m_x, client->m_y, client->m_w, client->m_h}),
              (std::vector<float>{0, 20, 200, 130}));
    DialogCloseButton* close = d->GetCloseButton();
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->GetParent(), bar);
    // margin (20 - 12) / 2 = 4: x = 200 - 16 - 4.
    EXPECT_EQ((std::vector<float>{close->m_x, close->m_y, close->m_w, close->m_h}),
              (std::vector<float>{180, 4, 16, 12}));
    // The flag is looked up in the style objects themselves, not in the parts, so it holds for
    // whatever else uses the same style.
    for (const gbuitest::OwnedStyle* o : {&s.title, &s.client, &s.close})
        EXPECT_TRUE(o->style.m_flags & GBUI_CTRL_NO_ACTIVATE);

    // Rebuilding makes the parts anew.
    d->Rebuild(nullptr);
    EXPECT_NE(d->GetTitleBar(), nullptr);
    // Two direct children, the title bar and the client area, since the close button hangs below
    // the bar. A higher count would mean that the second Rebuild had left the earlier parts in the
    // list.
    EXPECT_EQ(d->m_children.GetCount(), 2u);
}

TEST_F(Dialogs, WithoutATitleBarTheCloseButtonSitsInTheClientArea)
{
    DialogPartStyles s;
    s.WithClient().WithClose();
    // The height is set although there is no title style. It still centres the button: (20 - 12) /
    // 2 = 4 gives y = 4 and x = 200 - 16 - 4 = 180, the same place as inside a title bar, now
    // relative to the client area.
    s.dialog.m_titleBarHeight = 20;
    auto d = MakeDialog(&s.dialog, 0, 0, 200, 150);
    ASSERT_EQ(d->GetTitleBar(), nullptr);
    ASSERT_NE(d->GetCloseButton(), nullptr);
    EXPECT_EQ(d->GetCloseButton()->GetParent(), d->GetClientArea());
    EXPECT_EQ(d->GetCloseButton()->m_x, 180.0f);
    EXPECT_EQ(d->GetCloseButton()->m_y, 4.0f);

    // Nor a client area: the dialog itself holds it.
    DialogPartStyles only;
    only.WithClose();
    auto bare = MakeDialog(&only.dialog, 0, 0, 50, 50);
    ASSERT_NE(bare->GetCloseButton(), nullptr);
    EXPECT_EQ(bare->GetCloseButton()->GetParent(), bare.get());

    // A close style without a foreground glyph makes no button.
    DialogPartStyles plain;
    // The style is set by hand here because WithClose would add the glyph.
    plain.dialog.m_closeButtonStyle = &plain.close.style;
    EXPECT_EQ(MakeDialog(&plain.dialog, 0, 0, 50, 50)->GetCloseButton(), nullptr);
}

// The vertical margin is a share of the screen height and the horizontal one a share of its width,
// so the latter is divided by width / height to cover the same number of pixels. On 1024 x 768 the
// margin is (0.05 - 0.015625) / 2 = 0.0171875, or 13.2 pixels down; across it is 0.0171875 /
// 1.3333 = 0.01289, again 13.2 pixels.
TEST_F(Dialogs, AScaledCloseButtonKeepsEqualGapsOnAnyScreenShape)
{
    const struct {
        // The last case has a height of zero, which cannot be divided by; the placement then falls
        // back to a ratio of 4 to 3.
        float screenW, screenH, ratio;
    } cases[] = {{1024, 768, 1024.0f / 768.0f}, {1280, 720, 1280.0f / 720.0f}, {1024, 0, 4.0f / 3.0f}};
    for (const auto& c : cases) {
        // The metrics are shared by the whole toolkit and have to be set before Rebuild, which
        // works out the button's place from them.
        gbuiScreenMetrics::Get()->width = c.screenW;
        gbuiScreenMetrics::Get()->height = c.screenH;
        DialogPartStyles s;
        s.WithTitle(0.05f).WithClose();
        auto d = std::make_unique<gbuiDialog>();
        d->m_flags = GBUI_CTRL_SCALED;
        d->m_w = 0.5f;
        d->m_h = 0.5f;
        d->m_dialogStyle = &s.dialog;
        d->Rebuild(nullptr);
        ASSERT_NE(d->GetCloseButton(), nullptr);
        // The factors are 1/768 and 1/1024, so the glyph keeps its share of a 1024 x 768 screen
        // whatever the real size: 12 / 768 and 16 / 1024 are both 0.015625. The comparisons below
        // are exact, so changing the order of these float operations can break them.
        const float gh = float(kCloseGlyphH) * 0.0013020834f;
        const float gw = float(kCloseGlyphW) * 0.0009765625f;
        const float margin = (0.05f - gh) / 2.0f;
        EXPECT_EQ(d->GetCloseButton()->m_x, 0.5f - gw - margin / c.ratio) << c.screenH;
        EXPECT_EQ(d->GetCloseButton()->m_y, margin) << c.screenH;
        EXPECT_EQ(d->GetCloseButton()->m_w, gw);
    }
}

TEST_F(Dialogs, WithoutPartsEverythingStaysOnTheDialog)
{
    DialogPartStyles none;
    // A style that names no parts and no style at all have to behave alike. The cast gives the
    // list one element type, as nullptr alone would not deduce.
    for (DialogStyle* style : {&none.dialog, static_cast<DialogStyle*>(nullptr)}) {
        auto d = MakeDialog(style, 0, 0, 100, 100);
        EXPECT_EQ(d->GetTitleBar(), nullptr);
        EXPECT_EQ(d->GetClientArea(), nullptr);
        EXPECT_EQ(d->GetCloseButton(), nullptr);
        EXPECT_EQ(d->GetDefaultChild(), nullptr);
        // With no close button or title bar to pass them to, both events are kept in the dialog's
        // own mask.
        d->EnableEvent(GBUI_EV_CLOSE);
        d->EnableEvent(GBUI_EV_TITLE_DRAG);
        EXPECT_TRUE(d->IsEventEnabled(GBUI_EV_CLOSE));
        EXPECT_TRUE(d->IsEventEnabled(GBUI_EV_TITLE_DRAG));
        gbuiPanel child(1, nullptr, 0, 0, 5, 5, nullptr, nullptr);
        child.SetParent(d.get());
        EXPECT_TRUE(d->IsChild(&child));
        // A null child has to be accepted without effect. The panel is detached afterwards because
        // it lives on the stack and ends with this loop pass, so no pointer to it may stay in the
        // dialog.
        d->AddChild(nullptr);
        child.SetParent(nullptr);
        EXPECT_FALSE(d->IsChild(&child));
    }
}

TEST_F(Dialogs, ChildrenEventsIdsAndSinksGoToTheParts)
{
    DialogPartStyles s;
    s.WithTitle(20).WithClient().WithClose();
    auto d = MakeDialog(&s.dialog, 0, 0, 200, 150);
    gbuiPanel child(1, nullptr, 0, 0, 5, 5, nullptr, nullptr);
    // SetParent on the dialog lands in the client area. IsChild on the dialog asks about its
    // direct children and so says no, while GetDefaultChild and RemoveChild follow the child into
    // the client area; removing it also clears its parent pointer.
    child.SetParent(d.get());
    EXPECT_TRUE(d->GetClientArea()->IsChild(&child));
    EXPECT_FALSE(d->IsChild(&child));
    child.m_state |= GBUI_STATE_DEFAULT;
    EXPECT_EQ(d->GetDefaultChild(), &child);
    d->RemoveChild(&child);
    EXPECT_FALSE(d->GetClientArea()->IsChild(&child));
    EXPECT_EQ(child.GetParent(), nullptr);

    // Close goes to the close button and title drag to the title bar, and the dialog's own mask
    // stays clear of both; a left click belongs to no part and stays on the dialog. A caller that
    // asks the dialog whether one of the two routed events is enabled therefore gets false once
    // the part exists.
    d->EnableEvent(GBUI_EV_CLOSE);
    d->EnableEvent(GBUI_EV_TITLE_DRAG);
    d->EnableEvent(GBUI_EV_LCLICK);
    EXPECT_TRUE(d->GetCloseButton()->IsEventEnabled(GBUI_EV_CLOSE));
    EXPECT_TRUE(d->GetTitleBar()->IsEventEnabled(GBUI_EV_TITLE_DRAG));
    EXPECT_FALSE(d->IsEventEnabled(GBUI_EV_CLOSE));
    EXPECT_FALSE(d->IsEventEnabled(GBUI_EV_TITLE_DRAG));
    EXPECT_TRUE(d->IsEventEnabled(GBUI_EV_LCLICK));
    d->DisableEvent(GBUI_EV_CLOSE);
    EXPECT_FALSE(d->GetCloseButton()->IsEventEnabled(GBUI_EV_CLOSE));
    d->DisableEvent(GBUI_EV_TITLE_DRAG);
    EXPECT_FALSE(d->GetTitleBar()->IsEventEnabled(GBUI_EV_TITLE_DRAG));

    // The parts take on the new id together with the dialog, so a listener sees their events under
    // one id and tells them apart by code.
    d->SetId(12);
    for (gbuiBasicControl* c : std::initializer_list<gbuiBasicControl*>{d.get(), d->GetTitleBar(),
                                                                       d->GetClientArea(), d->GetCloseButton()})
        EXPECT_EQ(c->GetId(), 12);

    gbuiEventQueue sink;
    // The sink reaches the parts that post events on the dialog's behalf. The client area is left
    // out and keeps its null sink.
    d->SetEventSink(&sink);
    EXPECT_EQ(d->m_pEventSink, &sink);
    EXPECT_EQ(d->GetTitleBar()->m_pEventSink, &sink);
    EXPECT_EQ(d->GetCloseButton()->m_pEventSink, &sink);
    EXPECT_EQ(d->GetClientArea()->m_pEventSink, nullptr);

    d->SetScaled(true);
    EXPECT_TRUE(d->GetCloseButton()->m_flags & GBUI_CTRL_SCALED);
    EXPECT_TRUE(d->GetClientArea()->m_flags & GBUI_CTRL_SCALED);
}

TEST_F(Dialogs, TheTitleBarDragsAScaledDialogByTheScreenShare)
{
    DialogPartStyles s;
    s.WithTitle(0.05f);
    // The title style carries the scaled flag too, so that the bar, like the dialog, is measured
    // in shares of the screen. On 768 lines the bar then covers y from 192 to about 230, and the
    // pointer at y = 200 hits it.
    s.title.style.m_flags = GBUI_CTRL_SCALED;
    auto d = std::make_unique<gbuiDialog>();
    d->m_flags = GBUI_CTRL_SCALED;
    d->m_id = 7;
    d->m_y = 0.25f;
    d->m_w = 0.5f;
    d->m_h = 0.5f;
    d->m_dialogStyle = &s.dialog;
    d->Rebuild(nullptr);
    d->EnableEvent(GBUI_EV_TITLE_DRAG);
    // Release and click are enabled on the bar so that the empty queue after the button goes up
    // proves they are held back, not merely switched off.
    d->GetTitleBar()->EnableEvent(GBUI_EV_LUP);
    d->GetTitleBar()->EnableEvent(GBUI_EV_LCLICK);
    d->Show(true);

    // This move without a button puts the pointer over the bar and sets the point from which the
    // next move is measured.
    m_lib->OnMouseMove(0, 100, 200);
    m_lib->OnLButtonDown(1, 100, 200);
    EXPECT_EQ(gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft], d->GetTitleBar());
    m_lib->m_eventQueue.Clear();
    // Each move is 128 pixels to the right, 128 / 1024 = 0.125 of the width, so two of them take x
    // from 0 to 0.25. The pointer stays at y = 200 and so does the dialog's y. Each step posts one
    // title drag, code 30.
    m_lib->OnMouseMove(1, 228, 200);
    m_lib->OnMouseMove(1, 356, 200);
    EXPECT_EQ(d->m_x, 0.25f);
    EXPECT_EQ(d->m_y, 0.25f);
    EXPECT_EQ(Codes(7), (std::vector<int>{30, 30}));

    m_lib->m_eventQueue.Clear();
    // The key state says that no button is down, so the dialog stays put even though the press has
    // not been released through OnLButtonUp yet.
    m_lib->OnMouseMove(0, 400, 200);
    EXPECT_EQ(d->m_x, 0.25f);
    EXPECT_TRUE(Codes(7).empty());

    // Releasing posts nothing and makes no click.
    m_lib->OnLButtonUp(0, 400, 200);
    EXPECT_TRUE(Codes(7).empty());
    EXPECT_EQ(gbuiBasicControl::GetRoles().pressed[gbuiBasicControl::kLeft], nullptr);
    EXPECT_EQ(gbuiBasicControl::GetRoles().mouseOver, nullptr);
}

TEST_F(Dialogs, TheCloseButtonPostsCloseAndHidesTheTopmostAncestor)
{
    DialogPartStyles s;
    s.WithTitle(20).WithClose();
    gbuiPanel window(1, nullptr, 0, 0, 400, 400, nullptr, nullptr);
    auto d = MakeDialog(&s.dialog, 0, 0, 200, 150);
    // The chain is window, dialog, title bar, close button. The click hides the window at its top;
    // the dialog disappears with it but its own hidden flag stays clear, so showing the window
    // again is enough to bring it back.
    d->SetParent(&window);
    window.Show(true);
    d->EnableEvent(GBUI_EV_CLOSE);
    // Click and default action are enabled to show that the close button replaces them: code 29,
    // the close event, is the one posted. The click is still recorded as the last left click.
    d->GetCloseButton()->EnableEvent(GBUI_EV_LCLICK);
    d->GetCloseButton()->EnableEvent(GBUI_EV_DEFAULT_ACTION);
    d->GetCloseButton()->OnLButtonClick(0, 0, 0);
    EXPECT_EQ(Codes(7), (std::vector<int>{29}));
    EXPECT_TRUE(window.m_state & GBUI_STATE_HIDDEN);
    EXPECT_FALSE(d->m_state & GBUI_STATE_HIDDEN);
    EXPECT_EQ(gbuiBasicControl::GetRoles().lastClick[gbuiBasicControl::kLeft], d->GetCloseButton());
    // The dialog is taken out of the window before either is destroyed, so neither keeps a pointer
    // to the other.
    d->SetParent(nullptr);
}

// A box 240 x 160 with a 20-high title bar: its client area is 240 x 140.
struct MessageBoxFixture {
    // The styles are declared before the box so that they are destroyed after it; the box and its
    // parts point into them.
    DialogPartStyles s;
    std::unique_ptr<gbuiMessageBox> box = std::make_unique<gbuiMessageBox>();

    // yesY moves the yes button alone, against fixed tops of 90 for no and 95 for cancel, which
    // lets a test choose which button is highest. Ids, texts and size are set before Rebuild
    // because the parts are made from them there.
    MessageBoxFixture(bool buttons, float yesY)
    {
        s.WithTitle(20).WithClient().WithClose();
        s.box.m_dialogStyle = &s.dialog;
        s.box.m_stringStaticStyle = &s.message.style;
        if (buttons) {
            s.box.m_yesButtonStyle = &s.yes.style;
            s.box.m_noButtonStyle = &s.no.style;
            s.box.m_cancelButtonStyle = &s.cancel.style;
            s.box.m_yesButtonOffset = {10, yesY};
            s.box.m_noButtonOffset = {80, 90};
            s.box.m_cancelButtonOffset = {150, 95};
        }
        box->m_w = 240;
        box->m_h = 160;
        box->m_yesId = 1;
        box->m_noId = 2;
        box->m_cancelId = 3;
        box->messageText = "Really?";
        box->titleText = "Question";
        box->yesText = "Yes";
        box->noText = "No";
        box->cancelText = "Cancel";
        box->m_messageBoxStyle = &s.box;
        box->Rebuild(nullptr);
    }
};

TEST_F(Dialogs, TheMessageFillsTheClientAreaAboveTheHighestButton)
{
    const struct {
        bool buttons;
        float yesY;
        float staticHeight;
    } cases[] = {{true, 100, 90}, {true, 60, 60}, {true, 500, 90}, {false, 0, 140}};
    for (const auto& c : cases) {
        MessageBoxFixture f(c.buttons, c.yesY);
        gbuiMessageBox& box = *f.box;
        ASSERT_NE(box.messageStatic, nullptr);
        EXPECT_EQ(box.messageStatic->m_h, c.staticHeight) << c.yesY;
        EXPECT_EQ(box.messageStatic->m_w, 240.0f);
        EXPECT_STREQ(box.messageStatic->GetText(), "Really?");
        EXPECT_EQ(box.messageStatic->GetParent(), box.GetClientArea());
        EXPECT_STREQ(box.GetTitleBar()->GetText(), "Question");
        // The title bar and the close button carry the yes id, so closing the box by its close
        // button is reported under the same id as a yes and differs by its code.
        EXPECT_EQ(box.GetTitleBar()->GetId(), 1);
        EXPECT_EQ(box.GetCloseButton()->GetId(), 1);
        EXPECT_EQ(box.yesButton != nullptr, c.buttons);
    }
}

TEST_F(Dialogs, AnAnswerPostsClickPressedAndCloseThenHidesTheBox)
{
    MessageBoxFixture f(true, 100);
    gbuiMessageBox& box = *f.box;
    ASSERT_NE(box.noButton, nullptr);
    EXPECT_EQ(box.noButton->GetId(), 2);
    EXPECT_STREQ(box.noButton->GetText(), "No");
    EXPECT_EQ(box.noButton->GetParent(), box.GetClientArea());
    EXPECT_EQ(box.noButton->m_x, 80.0f);
    EXPECT_EQ(box.noButton->m_y, 90.0f);
    // The default action is switched on by building the button, while click and close are enabled
    // by the caller. The three codes come in the order click 3, default action 1, close 29, and
    // the box is hidden as well.
    EXPECT_TRUE(box.noButton->IsEventEnabled(GBUI_EV_DEFAULT_ACTION));
    box.noButton->EnableEvent(GBUI_EV_LCLICK);
    box.noButton->EnableEvent(GBUI_EV_CLOSE);
    box.Show(true);
    box.noButton->OnLButtonClick(0, 0, 0);
    EXPECT_EQ(Codes(2), (std::vector<int>{3, 1, 29}));
    EXPECT_TRUE(box.m_state & GBUI_STATE_HIDDEN);
    EXPECT_EQ(gbuiBasicControl::GetRoles().lastClick[gbuiBasicControl::kLeft], box.noButton);

    // SetId replaces the separate answer ids 1, 2 and 3 with one, after which the buttons can no
    // longer be told apart by id. The message text is not included and keeps its 1.
    box.SetId(40);
    for (gbuiBasicControl* c : std::initializer_list<gbuiBasicControl*>{
             box.yesButton, box.noButton, box.cancelButton, box.GetTitleBar(), box.GetCloseButton()})
        EXPECT_EQ(c->GetId(), 40);
    EXPECT_EQ(box.messageStatic->GetId(), 1);
    gbuiEventQueue sink;
    box.SetEventSink(&sink);
    EXPECT_EQ(box.cancelButton->m_pEventSink, &sink);
    box.SetScaled(true);
    EXPECT_TRUE(box.yesButton->m_flags & GBUI_CTRL_SCALED);
}

TEST_F(Dialogs, AMessageBoxWithoutItsStylesBuildsNoParts)
{
    MessageBoxFixture f(true, 100);
    // The fixture has already built the parts, so this Rebuild has to remove them and reset the
    // pointers yesButton and messageStatic to null, or they would point at destroyed controls.
    f.s.box.m_dialogStyle = nullptr;
    f.box->Rebuild(nullptr);
    EXPECT_EQ(f.box->GetTitleBar(), nullptr);
    EXPECT_EQ(f.box->yesButton, nullptr);
    EXPECT_EQ(f.box->messageStatic, nullptr);
    f.box->m_messageBoxStyle = nullptr;
    f.box->Rebuild(nullptr);
    EXPECT_EQ(f.box->GetClientArea(), nullptr);

    // No client area: no buttons and no message either.
    MessageBoxFixture g(true, 100);
    // The title bar is still built, as it does not depend on the client area; the buttons and the
    // message have no other parent to go to.
    g.s.dialog.m_clientAreaStyle = nullptr;
    g.box->Rebuild(nullptr);
    EXPECT_NE(g.box->GetTitleBar(), nullptr);
    EXPECT_EQ(g.box->noButton, nullptr);
    EXPECT_EQ(g.box->messageStatic, nullptr);
}

// Styles, a dialog and a message box saved in a layout come back with their
// parts built, and save again to the same bytes.
TEST_F(Dialogs, ALayoutKeepsDialogsAndTheirStyles)
{
    // The new objects are handed to the partition and not deleted here. The styles get distinct
    // ids because the saved layout has to find them again when it restores the references between
    // them.
    gbuiGUIPartition made;
    auto* bar = new BasicControlStyle;
    bar->m_id = 1;
    auto* client = new BasicControlStyle;
    client->m_id = 2;
    auto* button = new BasicControlStyle;
    button->m_id = 3;
    made.AddBasicControlStyle(bar);
    made.AddBasicControlStyle(client);
    made.AddBasicControlStyle(button);
    auto* frame = new DialogStyle;
    frame->m_id = 5;
    frame->m_titleBarStyle = bar;
    frame->m_clientAreaStyle = client;
    frame->m_titleBarHeight = 24;
    made.m_dialogStyles.Append(frame);
    auto* boxStyle = new MessageBoxStyle;
    boxStyle->m_id = 6;
    boxStyle->m_dialogStyle = frame;
    boxStyle->m_yesButtonStyle = button;
    boxStyle->m_yesButtonOffset = {10, 50};
    made.m_messageBoxStyles.Append(boxStyle);
    auto* dialog = new gbuiDialog;
    dialog->m_id = 20;
    dialog->m_w = 300;
    dialog->m_h = 200;
    // Rebuild is not called on the dialog or the box, so the parts checked after loading were
    // built by the loading itself.
    dialog->m_dialogStyle = frame;
    made.AddControl(dialog);
    auto* box = new gbuiMessageBox;
    box->m_id = 21;
    box->m_yesId = 22;
    box->m_w = 200;
    box->m_h = 100;
    box->m_messageBoxStyle = boxStyle;
    box->yesText = "OK";
    box->messageText = "Done";
    made.AddControl(box);
    auto* inside = new gbuiButton(23, nullptr, 5, 5, 10, 10, nullptr, nullptr);
    // The parent is given by id, not by pointer, which leaves it to the loading to find the dialog
    // and place the button.
    inside->m_parentId = 20;
    made.AddControl(inside);
    const auto path = m_root / "dialogs.uil";
    ASSERT_TRUE(made.Save(path.string().c_str()));

    gbuiGUIPartition p;
    ASSERT_TRUE(p.Load("dialogs.uil", nullptr, true));
    ASSERT_EQ(p.m_dialogStyles.GetCount(), 1u);
    ASSERT_EQ(p.m_messageBoxStyles.GetCount(), 1u);
    // The reference has to lead to the style object owned by the loaded partition, not to a second
    // copy with the same id.
    EXPECT_EQ(p.m_messageBoxStyles.First()->m_dialogStyle, p.m_dialogStyles.First());
    auto* readDialog = dynamic_cast<gbuiDialog*>(p.GetControlById(20));
    ASSERT_NE(readDialog, nullptr);
    ASSERT_NE(readDialog->GetTitleBar(), nullptr);
    EXPECT_EQ(readDialog->m_titleBarHeight, 24.0f);
    EXPECT_EQ(readDialog->GetTitleBar()->m_pEventSink, &p.GetEventQueue());
    // The child named the dialog as its parent and went to the client area.
    EXPECT_EQ(p.GetControlById(23)->GetParent(), readDialog->GetClientArea());
    auto* readBox = dynamic_cast<gbuiMessageBox*>(p.GetControlById(21));
    ASSERT_NE(readBox, nullptr);
    ASSERT_NE(readBox->yesButton, nullptr);
    EXPECT_STREQ(readBox->yesButton->GetText(), "OK");
    EXPECT_EQ(readBox->yesButton->GetId(), 22);
    EXPECT_STREQ(readBox->messageText.GetText(), "Done");
    // Reading completes the controls (hotspots, depths, style flags); from
    // then on the layout saves to the same bytes.
    ASSERT_TRUE(p.Save(path.string().c_str()));
    const auto once = ReadFileBytes(path);
    gbuiGUIPartition again;
    ASSERT_TRUE(again.Load("dialogs.uil", nullptr, true));
    ASSERT_TRUE(again.Save(path.string().c_str()));
    EXPECT_EQ(ReadFileBytes(path), once);

    // Every cut of the layout fails and leaves the loaded one as it was.
    for (size_t n = 0; n < once.size(); n += 3) {
        AddFile("cut.uil", std::vector<uint8_t>(once.begin(), once.begin() + std::ptrdiff_t(n)));
        // Load returns true for a cut file as well, so its result cannot show the failure. The
        // proof is that control 20 is still the very same object as before. Lengths 0, 3, 6 and so
        // on are tried, beginning with an empty file.
        ASSERT_TRUE(p.Load("cut.uil", nullptr, true));
        ASSERT_EQ(p.GetControlById(20), readDialog) << n;
    }
}

}  // namespace

namespace {

// Each record alone (no style references): read back, saved again to the
// same bytes, and every cut fails.
TEST_F(Dialogs, RecordsRoundTripAndFailCleanlyWhenCut)
{
    auto frame = std::make_unique<DialogStyle>();
    frame->m_id = 4;
    frame->m_titleBarHeight = 18.5f;
    auto boxStyle = std::make_unique<MessageBoxStyle>();
    boxStyle->m_id = 5;
    boxStyle->m_noButtonOffset = {3, 4};
    auto dialog = std::make_unique<gbuiDialog>();
    dialog->m_id = 6;
    dialog->m_titleBarHeight = 12;
    auto box = std::make_unique<gbuiMessageBox>();
    box->m_id = 7;
    box->m_yesId = 8;
    box->m_cancelId = -9;
    box->messageText = "message";
    box->cancelText = "cancel";
    for (ZQSerializeBase* original : std::initializer_list<ZQSerializeBase*>{frame.get(), boxStyle.get(),
                                                                            dialog.get(), box.get()}) {
        const char* name = original->GetClassInfo()->m_pcName;
        SCOPED_TRACE(name);
        const auto bytes = StoreBytes([&](ZQArchive& ar) { EXPECT_TRUE(original->Serialize(ar)); });
        // The object is made by its class name through the registry, as a loader would do it, so a
        // class that is not registered fails here.
        std::unique_ptr<ZQSerializeBase> read(ZQClassRegistry::Get().CreateObject(name));
        ASSERT_NE(read, nullptr);
        {
            LoadFixture f(bytes);
            // No bytes may be left over: a record that reads too little would shift whatever
            // follows it in a layout.
            EXPECT_TRUE(read->Serialize(f.ar) && f.ar.IsOk() && f.ar.BytesLeft() == 0);
        }
        EXPECT_EQ(StoreBytes([&](ZQArchive& ar) { read->Serialize(ar); }), bytes);
        for (size_t n = 0; n < bytes.size(); ++n) {
            // A fresh object for each length keeps values of an earlier, longer or shorter read
            // out of the next one. The archive's state is what counts as the failure here; the
            // result of Serialize is not looked at.
            std::unique_ptr<ZQSerializeBase> cut(ZQClassRegistry::Get().CreateObject(name));
            LoadFixture f(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(n)));
            cut->Serialize(f.ar);
            EXPECT_FALSE(f.ar.IsOk()) << n;
        }
    }
    // Equal bytes alone would not reveal a field that is neither written nor read, so some values
    // are compared directly, among them a negative id.
    gbuiMessageBox read;
    LoadFixture f(StoreBytes([&](ZQArchive& ar) { box->Serialize(ar); }));
    ASSERT_TRUE(read.Serialize(f.ar));
    EXPECT_STREQ(read.cancelText.GetText(), "cancel");
    EXPECT_STREQ(read.messageText.GetText(), "message");
    EXPECT_EQ(read.m_cancelId, -9);
}

}  // namespace
