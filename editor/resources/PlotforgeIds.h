// Resource ids of the editor's frame, About box and main form.
#pragma once

#include "platform/mfc/MfcConstants.h"

namespace plotforge_ids {

constexpr UINT kDocTemplate = 128;   // menu, keys, tool bar, icon, document string
constexpr UINT kAboutDialog = 100;
constexpr UINT kMainForm = 101;
constexpr UINT kAboutBitmap = 5900;  // 128 x 128
constexpr int kAboutPicture = 1522;
constexpr int kCityOnlyCheck = 1008;
constexpr int kWorklist = 1011;
constexpr int kCountryEdit = 1556;
constexpr int kCountryLabel = 1557;
constexpr int kCityOnlyGroup = 1558;
constexpr UINT kViewToolbar = 59392;
constexpr UINT kNextPane = 57680;
constexpr UINT kPrevPane = 57681;
constexpr UINT kKeyF6 = 0x75;

}  // namespace plotforge_ids
