// The game's loading-progress hook for the life of the object: it records
// every report, code and text, in order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameData.h"

namespace fakes {

class LoadingProgress {
public:
    LoadingProgress()
    {
        s_current = this;
        GameData::SetLoadingProgressHook(&Record);
    }
    ~LoadingProgress()
    {
        GameData::SetLoadingProgressHook(nullptr);
        s_current = nullptr;
    }
    LoadingProgress(const LoadingProgress&) = delete;
    LoadingProgress& operator=(const LoadingProgress&) = delete;

    std::vector<std::pair<int32_t, std::string>> reports;

private:
    // The hook is a plain function: it finds the recorder installed last.
    static void Record(int32_t code, const std::string& text)
    {
        if (s_current)
            s_current->reports.emplace_back(code, text);
    }
    static inline LoadingProgress* s_current = nullptr;
};

}  // namespace fakes
