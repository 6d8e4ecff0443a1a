/*
 * Keeps factories in an ordered map by class name, whose transparent comparator lets lookups take
 * a string_view without building a string.
 */
#include "reel/art/ClassRegistry.h"

#include "reel/display/DisplayObject.h"

namespace reel {

void ClassRegistry::registerClass(std::string name, Factory factory) {
    // Calling an empty std::function throws, so one is never stored; an earlier entry of that name
    // stays.
    if (name.empty() || !factory) return;
    factories_[std::move(name)] = std::move(factory);
}

bool ClassRegistry::has(std::string_view name) const {
    return factories_.find(name) != factories_.end();
}

std::shared_ptr<DisplayObject> ClassRegistry::create(std::string_view name,
                                                     const MovieContext& context) const {
    auto it = factories_.find(name);
    return it == factories_.end() ? nullptr : it->second(context);
}

std::vector<std::string> ClassRegistry::names() const {
    std::vector<std::string> out;
    // Names come out sorted, following the map's order.
    for (const auto& [name, f] : factories_) out.push_back(name);
    return out;
}

}  // namespace reel
