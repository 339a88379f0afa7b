// The Manifesto page (149): an actor's policy preferences and key policies
// on the seven policy topic pages of an inner sheet, and for groups and
// characters the Mimic button that copies those of a related actor.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "editor/shell/PolicyTable.h"
#include "platform/mfc/MfcDialog.h"

class CPolicyTopicPage;
class IPolicyTopicHost;

class CManifesto : public CPropertyPage {
    DECLARE_DYNCREATE(CManifesto)
public:
    static constexpr int kTopicPages = 7;
    // The caption is a string id: 3010 "Manifesto", 3011 "Policy Preferences".
    explicit CManifesto(UINT captionId = 3010);
    ~CManifesto() override;
    DECLARE_MESSAGE_MAP()

    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    void OnMimic();

    // The inner sheet's index of a topic's page (1 to 7), else 0.
    static int PageOfTopic(int topic);
    // Hands the actor's lists to every topic page.
    void PointTopicPages();
    void RefreshTopicPage();

    CButton m_mimic;
    // All owned by the host; the two lists change with its selection.
    PolicyTable* m_pTable = nullptr;
    std::vector<int32_t>* m_pPreferences = nullptr;
    std::vector<uint8_t>* m_pKeyPolicies = nullptr;
    bool* m_pModified = nullptr;
    bool* m_pChanged = nullptr;
    std::set<int32_t>* m_pVisited = nullptr;
    IPolicyTopicHost* m_pHost = nullptr;
    CPropertySheet m_innerSheet;
    // Civil / Religious, Economics, Freedoms, General Welfare, Labor, Law
    // Enforcement, Military.
    CPolicyTopicPage* m_pages[kTopicPages] = {};
    int m_hostKind = 0;
    int m_firstTopic = 0;
};
