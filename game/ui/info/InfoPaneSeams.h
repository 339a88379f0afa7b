// What the information panes ask of panes built elsewhere: the support
// displays (panes 25 and 26) and the tactic assembly (pane 27). Those panes
// implement these; until they do, the placeholders answer nothing and the
// calls are skipped.
#pragma once

#include <string>

class PoliticalOrg;
class SupportSet;

// Pane 25: one holder's support for one alliance under a heading.
class SupportBreakdownDisplay {
public:
    static constexpr int kPaneNumber = 25;
    virtual ~SupportBreakdownDisplay() = default;
    virtual void SetHeading(const std::string& heading) = 0;
    virtual void SetSupportSubject(SupportSet* support) = 0;
    virtual SupportSet* GetSupportSubject() const = 0;
};

// Pane 26: a group's support for the third and fourth alliances.
class OtherSupportDisplay {
public:
    static constexpr int kPaneNumber = 26;
    virtual ~OtherSupportDisplay() = default;
    // slot 0 or 1; a null support leaves the slot's entry as it was.
    virtual void SetOtherSupport(int slot, SupportSet* support, PoliticalOrg* alliance) = 0;
};

// Pane 27: reads the tactic under construction again after a choice.
class TacticAssemblyRefresher {
public:
    static constexpr int kPaneNumber = 27;
    virtual ~TacticAssemblyRefresher() = default;
    virtual void RefreshAssembly() = 0;
};
