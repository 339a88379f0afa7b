// The editor started headless in a folder of its own, with its main form
// at hand: the document, the view and the model.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "PlotforgeFixture.h"
#include "editor/shell/PlotforgeApp.h"
#include "editor/shell/PlotforgeView.h"
#include "game/model/GameData.h"
#include "game/model/ModelServices.h"
#include "platform/mfc/MfcDriver.h"

namespace view_fixture {

namespace fs = std::filesystem;

// The model's rules as the editor program has them, for the test's time.
struct EditorFlavour {
    bool old = model::IsEditorFlavour();
    EditorFlavour() { model::SetEditorFlavour(true); }
    ~EditorFlavour() { model::SetEditorFlavour(old); }
    EditorFlavour(const EditorFlavour&) = delete;
    EditorFlavour& operator=(const EditorFlavour&) = delete;
};

struct StartedEditor {
    EditorFlavour flavour;
    plotforge_fixture::GameFolder folder;
    fs::path before = fs::current_path();
    mfc::ScopedUi ui;
    std::unique_ptr<CPlotforgeApp> app;
    CPlotforgeDoc* doc = nullptr;
    CPlotforgeView* view = nullptr;

    explicit StartedEditor(const std::string& tag) : folder(tag)
    {
        fs::create_directories(folder.base / "work");
        fs::current_path(folder.base / "work");
        CPlotforgeView::s_firstTitleFocus = true;
        app = std::make_unique<CPlotforgeApp>();
        if (!app->InitInstance())
            return;
        doc = app->Document();
        auto* frame = dynamic_cast<CFrameWnd*>(app->m_pMainWnd);
        view = frame ? dynamic_cast<CPlotforgeView*>(frame->GetActiveView()) : nullptr;
    }
    ~StartedEditor()
    {
        mfc::DestroyAllWindows();
        app.reset();
        fs::current_path(before);
    }
    GameData& Model() const { return doc->Model(); }
    HWND Item(int id) const { return mfc::ScopedUi::Item(*view, id); }
    std::string Text(int id) const { return mfc::ScopedUi::Text(Item(id)); }
    // Fills the form again from the model, as a new or opened scenario does.
    void Refill() const
    {
        view->OnInitialUpdate();
        doc->SetModifiedFlag(FALSE);
    }
};

}  // namespace view_fixture
