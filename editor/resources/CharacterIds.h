// Resource ids of the Characters dialog and the actor pages it shares with
// the Groups and Alliances dialogs.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace character_ids {

// Templates.
constexpr UINT kManifestoPage = 149;
// Property page templates, each the id under which its page is registered; a page class must be
// constructed with the same number.
constexpr UINT kSupportPage = 153;
constexpr UINT kAttributesPage = 154;
constexpr UINT kDescriptionPage = 156;
constexpr UINT kLocationPage = 157;
constexpr UINT kCompetenciesPage = 163;

// Strings.
constexpr UINT kIdsManifesto = 3010;
constexpr UINT kIdsPolicyPreferences = 3011;
constexpr UINT kIdsCharacterSupportHeading = 3012;
constexpr UINT kIdsAlreadyCharacter = 3064;
constexpr UINT kIdsAddingCharacter = 3066;
constexpr UINT kIdsPortraitUsed = 3080;
constexpr UINT kIdsMimicGroup = 3084;
constexpr UINT kIdsMimicGroupLeader = 3085;
constexpr UINT kIdsNone = 3122;

// The Characters dialog (151).
constexpr int kNewName = 1380;
constexpr int kAdd = 1381;
constexpr int kCharacterList = 1382;
constexpr int kDelete = 1384;
constexpr int kFeaturesText = 1385;
constexpr int kSheetFrame = 1393;
constexpr int kAllegianceText = 1553;
constexpr int kCreateLabel = 1600;
constexpr int kListLabel = 1601;
constexpr int kFeaturesLabel = 1602;
constexpr int kDeleteLabel = 1603;

// Manifesto (149).
constexpr int kManifestoFrame = 1234;
constexpr int kMimic = 1591;

// Support (153): trackbar 2s + r of slot s, reason r (legitimacy, money);
// each gauge is its trackbar's id + 1.
constexpr int kSupportSliders[8] = {1397, 1399, 1401, 1403, 1405, 1407, 1409, 1411};
constexpr int kSupportHeading = 1396;
// Indexed by slot, and not in rising order: slot 0 is 1415 but slot 2 is 1413. Go through the
// array; adding the slot to the first id gives the wrong box from slot 2 on.
constexpr int kSupportFrames[4] = {1415, 1416, 1413, 1414};
constexpr int kIdeologyBoxes[4] = {1533, 1534, 1535, 1536};
constexpr int kIdeologyLabel = 1626;

// Attributes (154), in attribute order.
constexpr int kAttributeSliders[9] = {1418, 1420, 1422, 1426, 1428, 1430, 1432, 1434, 1436};
// Parallel to the sliders, each gauge being its slider's id plus 1. The run is broken after the
// third pair, 1422 and 1423, because 1424 and 1425 are labels, so an id cannot be computed from
// the attribute's index.
constexpr int kAttributeGauges[9] = {1419, 1421, 1423, 1427, 1429, 1431, 1433, 1435, 1437};
constexpr int kAttributeLabels[9] = {1424, 1425, 1438, 1439, 1440, 1441, 1442, 1443, 1444};
// One entry per attribute, in the same order as the arrays above. Values repeat, 29 standing at
// indexes 1, 5 and 6, so a row does not identify its attribute.
constexpr int kAttributeLabelRows[9] = {4, 29, 30, 30, 31, 29, 29, 32, 33};

// Description (156).
constexpr int kCategoryCombo = 1447;
constexpr int kCategoryPicture = 1448;
// This and the next id equal kNewName and kAdd of the Characters dialog, and kCountryEdit equals
// kCharacterList. The page and the dialog are separate windows, so the numbers do not collide as
// long as each lookup starts from the right one.
constexpr int kNameEdit = 1380;
constexpr int kTitleEdit = 1381;
constexpr int kGenderCombo = 1449;
constexpr int kReligionCombo = 1450;
constexpr int kEthnicityCombo = 1451;
constexpr int kAgeCombo = 1452;
constexpr int kStyleCombo = 1453;
constexpr int kNotesEdit = 1454;
constexpr int kProfileSlider = 1455;
constexpr int kProfileGauge = 1456;
constexpr int kEnthusiasmSlider = 1457;
constexpr int kEnthusiasmGauge = 1458;
constexpr int kFearSlider = 1459;
constexpr int kFearGauge = 1460;
constexpr int kForeignCheck = 1461;
constexpr int kCountryLabel = 1462;
constexpr int kCountryEdit = 1382;
constexpr int kLockCheck = 1463;
constexpr int kPortraitGrid = 1464;
constexpr int kSelectionPicture = 1465;
constexpr int kFilterCombo = 1466;
constexpr int kOriginGroup = 1467;
constexpr int kFilterLabel = 1468;
constexpr int kPortraitNote = 1469;
constexpr int kSelectionLabel = 1604;

// Location and membership (157).
constexpr int kLocationTree = 1470;
constexpr int kJailRadio = 1471;
constexpr int kExileRadio = 1472;
constexpr int kHouseArrestRadio = 1473;
constexpr int kMissingRadio = 1474;
constexpr int kEventOnlyCheck = 1475;
constexpr int kGroupLeaderCheck = 1476;
constexpr int kGroupTree = 1477;
// Belongs with the four radio buttons 1471 to 1474 but lies outside their run, with two check
// boxes and a tree in between. A loop over that run misses it.
constexpr int kAvailableRadio = 1478;
constexpr int kLocationNote = 1616;
// Timer ids, not controls. They must differ from each other, since setting a timer again under the
// same id on one window replaces the first.
constexpr UINT_PTR kGroupTimer = 77;
constexpr UINT_PTR kLocationTimer = 78;

// Competencies (163): the box of each skill table entry, 0 for none.
constexpr int kSkillBoxes[19] = {1479, 1480, 1481, 1491, 1482, 1483, 0,    1485, 1486, 1487,
                                 1488, 1489, 1490, 1492, 1493, 1494, 1495, 1496, 1497};

}  // namespace character_ids
