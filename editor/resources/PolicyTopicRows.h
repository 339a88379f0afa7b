// The rows of the seven policy topic pages: the standard rows first, then
// the three custom rows. The templates and the pages both read these.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace policy_ids {

// Describes the policy topic pages as constant data, one TopicPage for each page with a TopicRow
// for each block of controls. RegisterTopicPage turns the ids and texts into a dialog template,
// and kTopicPages gives the order of the pages. A slot is the same index that kPolicyCheckBoxes
// uses, and the seven tables together name each slot from 0 to 26 once. The tables are inline
// constexpr, so each source file sees the same objects and a pointer to a page means the same page
// everywhere.
struct TopicRow {
    int slot;  // the standard policy, or -1 for a custom row
    // Control ids, which must differ within one page but may return in another template: 1137 is
    // the Xenophobia slider here and its check box on Active Policies.
    int label, slider, gauge, key;
    // Policies may share a row of texts, as Price Controls, Taxes and Trade do with 8.
    int gaugeRow;  // a row of the policy level texts; -1: the slot's own
    const char* text;
};

// Filled by position, so a field added in the middle shifts the values of all seven tables.
struct TopicPage {
    // Equal to the page constants in PolicyIds.h, for example 144 for kCivilReligiousPage, but
    // written as plain numbers in the tables.
    UINT dialog;
    const char* caption;
    // Runs from 1 to 7 and is not the tab order: General Welfare is 7 but stands fourth in
    // kTopicPages.
    int category;
    // At most 5, because the three custom rows must fit into the same array.
    int standardRows;
    // Entries after the used ones are zero-initialised, with a null text, so a loop has to stop at
    // standardRows + 3 and not at 8.
    TopicRow rows[8];  // standardRows + 3 used
    int emptyStatic;   // 0 for none
};

// The custom ids run down the rows here: sliders 1272-1274, gauges 1275-1277, keys 1278-1280.
// Other pages number them across a row, so an id can't be computed from a base and has to be read
// from the table. All eight entries are in use.
inline constexpr TopicPage kReligRows = {144,
                                         "Civil / Religious",
                                         1,
                                         5,
                                         {{0, 1564, 1258, 1259, 1260, 13, "Religion && State"},
                                          {23, 1565, 1261, 1262, 1263, 14, "Religious Freedoms"},
                                          {24, 1566, 1264, 1265, 1266, 15, "Women's Rights"},
                                          {2, 1567, 1137, 1267, 1268, 16, "Xenophobia"},
                                          {1, 1568, 1269, 1270, 1271, 17, "Ethnic/Racial Discrimination"},
                                          {-1, 1255, 1272, 1275, 1278, -1, "Custom 1"},
                                          {-1, 1256, 1273, 1276, 1279, -1, "Custom 2"},
                                          {-1, 1257, 1274, 1277, 1280, -1, "Custom 3"}},
                                         0};

// The standard labels continue from page to page in tab order: 1564-1568 on the page before,
// 1569-1573 here, and up to 1590 on the Military page.
inline constexpr TopicPage kEconRows = {139,
                                        "Economics",
                                        2,
                                        5,
                                        {{3, 1569, 1155, 1181, 1191, 6, "Land Ownership"},
                                         {4, 1570, 1182, 1183, 1192, 7, "Monetary Policy"},
                                         {5, 1571, 1184, 1185, 1193, 8, "Price Controls"},
                                         {6, 1572, 1158, 1186, 1200, 8, "Taxes"},
                                         {7, 1573, 1159, 1187, 1201, 8, "Trade"},
                                         {-1, 1188, 1189, 1190, 1203, -1, "Custom 1"},
                                         {-1, 1194, 1195, 1196, 1204, -1, "Custom 2"},
                                         {-1, 1197, 1198, 1199, 1205, -1, "Custom 3"}},
                                        0};

// The one page with an emptyStatic (1202). Its rows are in display order, slots 9, 25 and 8, so a
// row's position says nothing about its slot.
inline constexpr TopicPage kFreedomsRows = {140,
                                            "Freedoms",
                                            3,
                                            3,
                                            {{9, 1574, 1160, 1206, 1207, 9, "Border Controls && Immigration"},
                                             {25, 1575, 1208, 1209, 1210, 10, "Elections"},
                                             {8, 1576, 1211, 1212, 1213, 11, "Freedom of Expression"},
                                             {-1, 1214, 1215, 1235, 1216, -1, "Custom 1"},
                                             {-1, 1217, 1218, 1219, 1220, -1, "Custom 2"},
                                             {-1, 1221, 1222, 1223, 1224, -1, "Custom 3"}},
                                            1202};

// Social Programs is slot 26, the last one, although it stands between slots 11 and 12.
inline constexpr TopicPage kWelfareRows = {143,
                                           "General Welfare",
                                           7,
                                           3,
                                           {{11, 1577, 1139, 1239, 1240, 8, "Environment"},
                                            {26, 1578, 1241, 1242, 1243, 8, "Social Programs"},
                                            {12, 1579, 1141, 1244, 1245, 12, "Corruption"},
                                            {-1, 1236, 1246, 1247, 1248, -1, "Custom 1"},
                                            {-1, 1237, 1249, 1250, 1251, -1, "Custom 2"},
                                            {-1, 1238, 1252, 1253, 1254, -1, "Custom 3"}},
                                           0};

// Four standard rows, so the custom rows are entries 4 to 6 and the eighth stays zeroed.
inline constexpr TopicPage kLaborRows = {145,
                                         "Labor",
                                         4,
                                         4,
                                         {{13, 1580, 1284, 1285, 1286, 18, "Civil Service Hiring"},
                                          {14, 1581, 1287, 1288, 1289, 19, "Employment Restrictions"},
                                          {15, 1582, 1290, 1291, 1292, 8, "Strike Rights"},
                                          {16, 1583, 1293, 1294, 1295, 8, "Wage Controls"},
                                          {-1, 1281, 1296, 1297, 1298, -1, "Custom 1"},
                                          {-1, 1282, 1299, 1300, 1301, -1, "Custom 2"},
                                          {-1, 1283, 1302, 1303, 1304, -1, "Custom 3"}},
                                         0};

// Right to Privacy and Due Process both take their texts from row 20, which Civilian Control of
// Military uses too.
inline constexpr TopicPage kLawRows = {146,
                                       "Law Enforcement",
                                       5,
                                       4,
                                       {{17, 1584, 1308, 1309, 1310, 20, "Right to Privacy"},
                                        {18, 1585, 1311, 1312, 1313, 20, "Due Process"},
                                        {19, 1586, 1314, 1315, 1316, 21, "Judicial Independence"},
                                        {20, 1587, 1317, 1318, 1319, 22, "Use of Torture"},
                                        {-1, 1305, 1320, 1321, 1322, -1, "Custom 1"},
                                        {-1, 1306, 1323, 1324, 1325, -1, "Custom 2"},
                                        {-1, 1307, 1326, 1327, 1328, -1, "Custom 3"}},
                                       0};

// Slots 10, 22 and 21 in display order; the custom ids run down the rows as on the Civil /
// Religious page.
inline constexpr TopicPage kMilitaryRows = {147,
                                            "Military",
                                            6,
                                            3,
                                            {{10, 1588, 1133, 1332, 1333, 23, "Conscription"},
                                             {22, 1589, 1334, 1335, 1336, 20, "Civilian Control of Military"},
                                             {21, 1590, 1337, 1338, 1339, 24, "Military Restraint"},
                                             {-1, 1329, 1340, 1343, 1346, -1, "Custom 1"},
                                             {-1, 1330, 1341, 1344, 1347, -1, "Custom 2"},
                                             {-1, 1331, 1342, 1345, 1348, -1, "Custom 3"}},
                                            0};

// In the Status Quo page's tab order.
inline constexpr const TopicPage* kTopicPages[7] = {&kReligRows,   &kEconRows, &kFreedomsRows, &kWelfareRows,
                                                     &kLaborRows, &kLawRows,  &kMilitaryRows};

}  // namespace policy_ids
