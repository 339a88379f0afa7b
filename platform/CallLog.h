// The lines a headless back end records of the calls made to it, for tests
// to read: added and read from any thread.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class CallLog {
public:
    // Lines past `most` are dropped: a long run keeps its memory bounded.
    explicit CallLog(size_t most = SIZE_MAX) : m_most(most) {}

    void Add(std::string line)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_lines.size() < m_most)
            m_lines.push_back(std::move(line));
    }
    std::vector<std::string> Lines() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines.clear();
    }
    // Lines equal to or starting with the text.
    size_t Count(const std::string& prefix) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return static_cast<size_t>(std::count_if(m_lines.begin(), m_lines.end(), [&](const std::string& line) {
            return line.compare(0, prefix.size(), prefix) == 0;
        }));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    size_t m_most;
};

}  // namespace platform
