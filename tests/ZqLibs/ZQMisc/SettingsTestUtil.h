// A settings file as one line of text, for comparing whole files in tests.
#pragma once

#include <string>

#include "SettingsFile.h"

// "section: key=value; key=value | section: ..." in list order.
inline std::string DumpSettings(const SettingsFile& settings)
{
    std::string out;
    for (const SettingsSection* s = settings.GetFirstSection(); s; s = s->GetNext()) {
        if (!out.empty())
            out += " | ";
        out += std::string(s->GetName()) + ":";
        for (const SettingsPair* p = s->GetFirstPair(); p; p = p->GetNext())
            out += std::string(" ") + p->GetKey() + "=" + p->GetValue() + ";";
    }
    return out;
}
