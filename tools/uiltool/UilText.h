// A layout's .uil bytes and its named text form, each made from the other
// through the layout's own record code.
#pragma once

#include <string>

class gbuiGUIPartition;

namespace uiltool {

// The layout read from `path` in the binary (.uil) or the named text form;
// false with the reason, and the partition unchanged, when it cannot be read.
// `unreadable` tells a file that could not be read at all ("PATH: is
// missing") from one that is no layout.
bool ReadLayoutFile(const std::string& path, bool text, gbuiGUIPartition& layout, std::string* why,
                    bool* unreadable = nullptr);
// The layout's bytes in the binary or the named text form.
bool WriteLayout(gbuiGUIPartition& layout, bool text, std::string* bytes, std::string* why);

}  // namespace uiltool
