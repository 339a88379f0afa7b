// The wxWidgets back end.
#include "platform/mfc/MfcBackend.h"

namespace mfc {
Backend* CreateWxBackend(std::string* reason)
{
    if (reason)
        *reason = "no wx back end built";
    return nullptr;
}
void DestroyWxBackend(Backend*) {}
}  // namespace mfc
