// The game's message poster for the life of the object: it records every post,
// with or without a headline, and the tactic's delay flag for tactic posts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ModelServices.h"
#include "ModelTypes.h"
#include "Tactic.h"

namespace fakes {

struct Post {
    std::string tag;
    int32_t kind = 0;
    void* target = nullptr;
    bool delayPending = false;  // the tactic's delay flag at the time of a tactic post
    bool noHeadline = false;    // posted without a headline
    bool urgent = false;        // forced urgent (posts without a headline only)
    int32_t onceIndex = -1;     // posts without a headline only
};

class MessagePoster : public model::IMessagePoster {
public:
    MessagePoster() { model::SetMessagePoster(this); }
    ~MessagePoster() override { model::SetMessagePoster(nullptr); }
    MessagePoster(const MessagePoster&) = delete;
    MessagePoster& operator=(const MessagePoster&) = delete;

    void PostMessage(const std::string& tag, int32_t kind, void* target) override
    {
        Post p{tag, kind, target};
        if (kind == model::kMsgTargetTactic && target)
            p.delayPending = static_cast<Tactic*>(target)->bDelayMessagePending;
        posts.push_back(p);
    }
    bool PostMessageNoHeadline(const std::string& tag, int32_t kind, void* target, int32_t onceIndex,
                               bool urgent) override
    {
        posts.push_back({tag, kind, target, false, true, urgent, onceIndex});
        return true;
    }

    int Count(const std::string& tag) const
    {
        int n = 0;
        for (const Post& p : posts)
            n += p.tag == tag ? 1 : 0;
        return n;
    }
    std::vector<std::string> Tags() const
    {
        std::vector<std::string> tags;
        for (const Post& p : posts)
            tags.push_back(p.tag);
        return tags;
    }
    std::vector<void*> Targets() const
    {
        std::vector<void*> targets;
        for (const Post& p : posts)
            targets.push_back(p.target);
        return targets;
    }

    std::vector<Post> posts;
};

}  // namespace fakes
