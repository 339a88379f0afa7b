#include "CityLimits.h"

#include "platform/crt/RegularFile.h"

namespace model {

namespace {

// The cells of a layout from its first bytes: a 16-bit version, then the
// rows and the columns as 32-bit numbers. 0 when they cannot be read or make
// no grid; the layout reader refuses those files anyway.
int64_t LayoutCells(const std::string& file)
{
    if (file.empty())
        return 0;
    unsigned char head[10] = {};
    if (ReadRegularFileStart(file.c_str(), head, sizeof head) != static_cast<int64_t>(sizeof head))
        return 0;
    auto number = [&head](size_t at) {
        return static_cast<int32_t>(static_cast<uint32_t>(head[at]) | static_cast<uint32_t>(head[at + 1]) << 8 |
                                    static_cast<uint32_t>(head[at + 2]) << 16 |
                                    static_cast<uint32_t>(head[at + 3]) << 24);
    };
    const int64_t rows = number(2);
    const int64_t cols = number(6);
    if (rows <= 0 || cols <= 0)
        return 0;
    return rows * cols;
}

}  // namespace

int32_t FindCityOverLimits(const std::vector<std::string>& layoutFiles, std::string* why)
{
    int64_t cells = 0;
    for (size_t i = 0; i < layoutFiles.size(); ++i) {
        std::string reason;
        if (i >= static_cast<size_t>(kMaxScenarioCities)) {
            reason = "more than " + std::to_string(kMaxScenarioCities) + " cities";
        } else {
            // A layout named by several cities is loaded for each of them.
            const int64_t own = LayoutCells(layoutFiles[i]);
            cells += own;
            if (cells > kMaxScenarioCityCells)
                reason = "the city layouts so far hold " + std::to_string(cells) + " cells, more than the " +
                         std::to_string(kMaxScenarioCityCells) + " a game may load (this one " +
                         std::to_string(own) + ")";
        }
        if (!reason.empty()) {
            if (why)
                *why = reason;
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

}  // namespace model
