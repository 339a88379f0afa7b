// Consequence tags come from the "SuccessConseq" and "FailureConseq" cells of
// the rule tables; a class asks for the entry its outcome calls for. A table
// that gives fewer entries than the class needs is a data error: the tag the
// tactic already holds stays, and the gap is logged once, not on every finish.

#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "HtmlLog.h"
#include "Tactic.h"

namespace {

bool ChooseConsequence(Tactic& tactic, const std::vector<std::string>& list, const char* listName, int32_t index)
{
    if (index >= 0 && static_cast<size_t>(index) < list.size()) {
        tactic.m_consequenceTag = list[static_cast<size_t>(index)];
        return true;
    }
    using Gap = std::tuple<std::string, std::string, int32_t>;
    static std::mutex lock;
    static std::set<Gap> reported;
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(lock);
        first = reported.emplace(tactic.DisplayName, listName, index).second;
    }
    if (first) {
        GetHtmlLog().Write(0xFF0000,
                           "Tactic \"%s\": %s has no entry %d (it holds %zu); the consequence tag stays \"%s\"",
                           tactic.DisplayName.c_str(), listName, index, list.size(), tactic.m_consequenceTag.c_str());
    }
    return false;
}

}  // namespace

bool Tactic::ChooseSuccessConsequence(int32_t index)
{
    return ChooseConsequence(*this, SuccessConsequences, "SuccessConseq", index);
}

bool Tactic::ChooseFailureConsequence(int32_t index)
{
    return ChooseConsequence(*this, FailureConsequences, "FailureConseq", index);
}
