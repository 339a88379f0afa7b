// Names through the string class's record.
#include "MapStrings.h"

#include "ZQString.h"

// The text passes through a temporary record, and on reading it is copied out only after both the
// record and the archive report success.
bool SerializeMapString(ZQArchive& ar, std::string* text)
{
    ZqString record;
    if (ar.IsStoring()) {
        if (!text->empty())
            record.AssignText(text->c_str(), static_cast<int32_t>(text->size()));
        return record.Serialize(ar) && ar.IsOk();
    }
    if (!record.Serialize(ar) || !ar.IsOk())
        return false;
    *text = record.CStr();
    return true;
}
