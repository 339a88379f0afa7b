// Resource ids of the Groups dialog and its own pages: Description,
// Affiliated Map Features and Training.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace group_ids {

// Templates.
constexpr UINT kTrainingPage = 155;
constexpr UINT kDescriptionPage = 164;
constexpr UINT kFeaturesPage = 165;

// Strings.
constexpr UINT kIdsGeneralPublic = 3008;
constexpr UINT kIdsGroupSupportHeading = 3013;
constexpr UINT kIdsAlreadyGroup = 3063;
constexpr UINT kIdsAddingGroup = 3065;

// The Groups dialog (152).
constexpr int kNewName = 1386;
constexpr int kAdd = 1388;
constexpr int kGroupList = 1387;
constexpr int kDelete = 1390;
constexpr int kMembersText = 1391;
constexpr int kLeaderPicture = 1392;
constexpr int kSheetFrame = 1394;
constexpr int kLeaderName = 1395;
constexpr int kAllegianceText = 1396;
constexpr int kCreateLabel = 1612;
constexpr int kListLabel = 1613;
constexpr int kDeleteLabel = 1614;

// Description (164).
constexpr int kNameEdit = 1386;
constexpr int kAcronymEdit = 1387;
constexpr int kShortNameEdit = 1388;
constexpr int kCategoryPicture = 1498;
constexpr int kGenderCombo = 1499;
constexpr int kReligionCombo = 1500;
constexpr int kEthnicityCombo = 1501;
constexpr int kAgeCombo = 1502;
constexpr int kEnthusiasmGauge = 1503;
constexpr int kFearGauge = 1504;
constexpr int kNotesEdit = 1505;
constexpr int kOriginGroup = 1506;
constexpr int kForeignCheck = 1507;
constexpr int kCountryLabel = 1508;
constexpr int kCountryEdit = 1509;
constexpr int kLockCheck = 1510;
constexpr int kMoneyEdit = 1511;
constexpr int kMoneySpin = 1512;
constexpr int kPeopleSpin = 1513;
constexpr int kPeopleEdit = 1514;
constexpr int kBaseSpin = 1515;
constexpr int kBaseEdit = 1516;
constexpr int kCategoryCombo = 1517;
constexpr int kEnthusiasmSlider = 1518;
constexpr int kFearSlider = 1519;

// Affiliated Map Features (165).
constexpr int kFeatureTree = 1520;
constexpr int kFeatureNote = 1593;
constexpr UINT_PTR kFeatureTimer = 79;

// Training (155), in the copy's member order: direct, support, security,
// political; each gauge is its trackbar's id + 1.
constexpr int kTrainingSliders[4] = {1445, 1447, 1449, 1451};
constexpr int kTrainingGauges[4] = {1446, 1448, 1450, 1452};

}  // namespace group_ids
