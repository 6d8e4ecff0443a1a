#include "ArtTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace reel {
namespace {

using Json = nlohmann::ordered_json;

// Every value of a valid library replaced, one at a time, by values of every other
// kind: each variant loads or is refused with issues, and nothing throws or crashes.
TEST(ArtRobustness, EveryValueOfAnyKindGivesIssuesNotACrash) {
    const std::string source = std::string(KH_ART_TEST_DATA) + "/sample_base.art.json";
    std::ifstream in(source);
    std::stringstream text;
    text << in.rdbuf();
    const Json original = Json::parse(text.str(), nullptr, true, true);

    std::vector<Json::json_pointer> pointers;
    std::set<std::string> seen;
    const Json flat = original.flatten();
    for (auto it = flat.begin(); it != flat.end(); ++it) {
        // Every ancestor of a leaf too, so whole objects and lists get replaced.
        for (Json::json_pointer p(it.key()); !p.empty(); p = p.parent_pointer())
            if (seen.insert(p.to_string()).second) pointers.push_back(p);
    }
    const Json replacements[] = {
        nullptr, -1, 1e300, "x", "#zz", Json::array(), Json::object(), Json::array({1, "a"}), true};
    test::ArtFolder folder;
    int refused = 0;
    for (const auto& pointer : pointers) {
        for (const Json& replacement : replacements) {
            Json variant = original;
            variant[pointer] = replacement;
            const auto file = folder.write("sample_base.art.json", variant.dump());
            std::vector<ArtIssue> issues;
            std::shared_ptr<ArtLibrary> library;
            ASSERT_NO_THROW(library = ArtLoader::load(file, {}, issues))
                << pointer << " = " << replacement;
            EXPECT_EQ(library == nullptr, !issues.empty());
            if (library) {
                // What loads can be built.
                for (const auto& name : library->symbolNames()) {
                    const SymbolKind kind = library->kindOf(name);
                    if (kind == SymbolKind::Sound || kind == SymbolKind::Data) continue;
                    ASSERT_NO_THROW(library->create(name)) << pointer << " = " << replacement;
                }
            } else {
                ++refused;
            }
        }
    }
    EXPECT_GT(refused, 100);
}

}  // namespace
}  // namespace reel
