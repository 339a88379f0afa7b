// Stand-ins for panes and views whose classes are not built yet: a pane that
// loads its table layout and shows its root, and a view with one pane naming
// it. Each is replaced when its class is built.
#pragma once

#include <cstdint>
#include <string>

#include "PaneHost.h"
#include "ScreenPart.h"

// Shared by both kinds of placeholder pane.
class PlaceholderPaneCore : public SubjectPane {
public:
    explicit PlaceholderPaneCore(const PaneTableEntry& entry) : m_entry(entry) {}
    void SetSubject(const PaneSubject& subject) override { m_subject = subject; }
    const PaneSubject& GetSubject() const { return m_subject; }
    const PaneTableEntry& GetEntry() const { return m_entry; }

protected:
    // Loads the table layout and shows its root; a pane without a layout
    // succeeds without one.
    bool CreatePlaceholderLayout(GamePane& pane);

private:
    PaneTableEntry m_entry;
    PaneSubject m_subject;
};

template <class Base>
class BasicPlaceholderPane : public Base, public PlaceholderPaneCore {
public:
    explicit BasicPlaceholderPane(const PaneTableEntry& entry) : PlaceholderPaneCore(entry) {}
    bool CreateLayout() override { return CreatePlaceholderLayout(*this); }
};

using PlaceholderPane = BasicPlaceholderPane<GamePane>;
using PlaceholderPopupPane = BasicPlaceholderPane<PopupPane>;

// The pane of a placeholder view: "PlaceholderView.uil" with the view's name
// in its text control.
class PlaceholderViewPane : public GamePane {
public:
    static constexpr const char* kLayout = "PlaceholderView.uil";
    static constexpr int32_t kRootId = 1;
    static constexpr int32_t kNameId = 2;

    explicit PlaceholderViewPane(std::string name) : m_name(std::move(name)) {}
    bool CreateLayout() override;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};

class PlaceholderView : public GameView {
public:
    explicit PlaceholderView(std::string name) : m_name(std::move(name)) {}
    // Adds its one pane; false when the layout cannot be loaded.
    bool CreatePanes() override;
    const std::string& GetName() const { return m_name; }

private:
    std::string m_name;
};
