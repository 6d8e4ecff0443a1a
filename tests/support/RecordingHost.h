#pragma once

#include "core/Value.h"
#include "kit/api/HostCommand.h"

#include <map>
#include <string>
#include <vector>

namespace kh::test {

// A host that records every command the game sends through the service function and
// answers from `answers` (null for the rest), for fixtures that check what reached the
// host.
struct RecordingHost {
    struct Call {
        std::string name;
        reel::Value args;
    };

    // The service function as a host installs it in the named slot.
    reel::Value function() {
        return reel::Value(reel::Function([this](const reel::ValueList& a) -> reel::Value {
            const std::string name = a.empty() ? std::string() : a[0].toText();
            calls.push_back({name, a.size() > 1 ? a[1] : reel::Value()});
            const auto answer = answers.find(name);
            return answer == answers.end() ? reel::Value() : answer->second;
        }));
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const Call& c : calls) n += c.name == name;
        return n;
    }
    std::vector<reel::Value> argsOf(const std::string& name) const {
        std::vector<reel::Value> out;
        for (const Call& c : calls)
            if (c.name == name) out.push_back(c.args);
        return out;
    }
    // The analytics keys sent, in order.
    std::vector<std::string> trackedKeys() const {
        std::vector<std::string> out;
        for (const auto& args : argsOf(HostCommand::GOOGLE_ANALYTICS))
            out.push_back(args.get("key").toText());
        return out;
    }
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& args : argsOf(HostCommand::SHOW_INFO))
            out.push_back(args.get("info").toText());
        return out;
    }

    std::vector<Call> calls;
    std::map<std::string, reel::Value> answers;
};

}  // namespace kh::test
