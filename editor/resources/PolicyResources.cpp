// The policy sheet's page templates.
#include "editor/resources/PolicyIds.h"
#include "platform/mfc/MfcResources.h"

namespace {

void RegisterActivePoliciesPage()
{
    using namespace policy_ids;
    using mfc::Kind;
    mfc::DialogResource d;
    d.id = int(kActivePoliciesPage);
    d.caption = "Active Policies";
    d.cx = 400;
    d.cy = 230;
    d.style = WS_CHILD;
    d.controls.push_back({mfc::kStaticId, Kind::Static, "Enable/disable policies", 10, 8, 200, 10});
    struct Block {
        int heading;
        const char* title;
        std::vector<std::pair<int, const char*>> boxes;
    };
    const std::vector<Block> columns[3] = {
        {{kCivilReligiousHeading,
          "Civil / Religious",
          {{1142, "Religion && State"},
           {1135, "Religious Freedoms"},
           {1136, "Women's Rights"},
           {1137, "Xenophobia"},
           {1143, "Ethnic Discrimination"}}},
         {kWelfareHeading, "General Welfare", {{1139, "Environment"}, {1140, "Social Programs"}, {1141, "Corruption"}}}},
        {{kEconomicsHeading,
          "Economics",
          {{1155, "Land Ownership"},
           {1156, "Monetary Policy"},
           {1157, "Price Controls"},
           {1158, "Taxes"},
           {1159, "Trade"}}},
         {kLaborHeading,
          "Labor",
          {{1163, "Civil Service Hiring"},
           {1164, "Employment Restrictions"},
           {1165, "Strike Rights"},
           {1166, "Wage Controls"}}},
         {kMilitaryHeading,
          "Military",
          {{1133, "Conscription"}, {1131, "Civilian Control of Military"}, {1132, "Military Restraint"}}}},
        {{kFreedomsHeading,
          "Freedoms",
          {{1160, "Border Controls && Immigration"}, {1208, "Elections"}, {1162, "Freedom of Expression"}}},
         {kLawHeading,
          "Law Enforcement",
          {{1126, "Right to Privacy"},
           {1127, "Due Process"},
           {1128, "Judicial Independence"},
           {1129, "Use of Torture"}}}},
    };
    for (int c = 0; c < 3; ++c) {
        const int x = 10 + c * 130;
        int y = 26;
        for (const Block& b : columns[c]) {
            d.controls.push_back({b.heading, Kind::Static, b.title, x, y, 120, 10});
            y += 12;
            for (const auto& [id, name] : b.boxes) {
                d.controls.push_back({id, Kind::Button, name, x + 6, y, 118, 10, BS_AUTOCHECKBOX | WS_TABSTOP});
                y += 12;
            }
            y += 8;
        }
    }
    mfc::RegisterDialogResource(d);
}

void RegisterCustomPoliciesPage()
{
    mfc::DialogResource d;
    d.id = int(policy_ids::kCustomPoliciesPage);
    d.caption = "Custom Policies";
    d.cx = 400;
    d.cy = 200;
    d.style = WS_CHILD;
    mfc::RegisterDialogResource(d);
}

void RegisterStatusQuoPage()
{
    mfc::DialogResource d;
    d.id = int(policy_ids::kStatusQuoPage);
    d.caption = "Status Quo";
    d.cx = 594;
    d.cy = 289;
    d.style = WS_CHILD;
    d.controls = {{policy_ids::kStatusQuoFrame, mfc::Kind::Static, "", 13, 10, 544, 266, SS_BLACKFRAME}};
    mfc::RegisterDialogResource(d);
}

const mfc::Registration policyRegistration([] {
    RegisterActivePoliciesPage();
    RegisterCustomPoliciesPage();
    RegisterStatusQuoPage();
});

}  // namespace
