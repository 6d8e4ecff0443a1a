#pragma once

#include "kit/api/HostCommand.h"
#include "reel/core/Value.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kh::test {

// A host that records every command the game sends through the service function and
// answers from a table (null for a command the table does not name), for fixtures that
// check what reached the host.
struct RecordingHost {
    struct Call {
        std::string name;
        reel::Value args;
    };

    // The service function as a host installs it in the named slot.
    reel::Value function() {
        return reel::Value(reel::Function([this](const reel::ValueList& a) -> reel::Value {
            Call call{a.empty() ? std::string() : a[0].toText(),
                      a.size() > 1 ? a[1] : reel::Value()};
            calls.push_back(call);
            if (onCall) onCall(call);
            auto it = answers.find(call.name);
            return it == answers.end() ? reel::Value() : it->second;
        }));
    }
    std::size_t count(const std::string& name) const {
        std::size_t n = 0;
        for (const Call& c : calls) n += c.name == name;
        return n;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.name);
        return out;
    }
    // The last call of that name, or null args with an empty name.
    Call last(const std::string& name) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->name == name) return *it;
        return {};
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
    // Only the keys that start with `prefix`, in order.
    std::vector<std::string> trackedKeys(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& k : trackedKeys())
            if (k.rfind(prefix, 0) == 0) out.push_back(k);
        return out;
    }
    std::size_t trackedCount(const std::string& key) const {
        std::size_t n = 0;
        for (const std::string& k : trackedKeys()) n += k == key;
        return n;
    }
    std::vector<std::string> toasts() const {
        std::vector<std::string> out;
        for (const auto& args : argsOf(HostCommand::SHOW_INFO))
            out.push_back(args.get("info").toText());
        return out;
    }

    std::vector<Call> calls;
    std::map<std::string, reel::Value> answers;
    std::function<void(const Call&)> onCall;
};

}  // namespace kh::test
