/*
 * Loads an art library together with everything it extends or includes, and hands it out only if
 * no issue was found. Loading has two phases: loadFile reads files depth first and links them,
 * then finish replaces symbols that use others with patched copies and validates each library. The
 * second phase runs only when the first added no issue. Both phases report into the caller's issue
 * list, so one load can collect several problems.
 */
#include "reel/art/ArtLoader.h"

#include <algorithm>
#include <map>

namespace reel {

namespace {

namespace fs = std::filesystem;

std::string quote(std::string_view s) {
    return "'" + std::string(s) + "'";
}

}  // namespace

// Holds the state of one load. It sits outside the unnamed namespace because ArtLibrary befriends
// reel::ArtUnitLoader and a class in the unnamed namespace would be a different one, without
// access to data_, base_ and includes_. The options and the issue list are held by reference and
// must outlive it.
class ArtUnitLoader {
  public:
    ArtUnitLoader(const ArtLoadOptions& options, std::vector<ArtIssue>& issues)
        : options_(options), issues_(issues) {
        context_ = options.context ? options.context : std::make_shared<ArtContext>();
    }

    // Reads each file once: two libraries that include the same third one share a single object,
    // found by its canonical path. The library enters order_ after its dependencies, an order that
    // finish depends on.
    std::shared_ptr<ArtLibrary> loadFile(const fs::path& file) {
        std::error_code ec;
        const fs::path key = fs::weakly_canonical(file, ec);
        if (auto it = loaded_.find(key.string()); it != loaded_.end()) return it->second;
        loading_.push_back(key.string());
        std::vector<ArtIssue> own;
        auto library = std::make_shared<ArtLibrary>(readArtLibrary(file, own), context_);
        // Issues of this file are gathered apart from the rest to judge it alone. A file with
        // issues but a readable name still has its dependencies followed, so their problems are
        // reported in the same run.
        const bool parsed = own.empty() || !library->name().empty();
        issues_.insert(issues_.end(), own.begin(), own.end());
        if (parsed) {
            ArtLibraryData& data = library->data_;
            if (!data.extends.empty())
                library->base_ = dependency(*library, data.extends, "extends");
            for (const std::string& name : data.includes)
                if (auto inc = dependency(*library, name, "include"))
                    library->includes_.push_back(inc);
        }
        loading_.pop_back();
        loaded_[key.string()] = library;
        order_.push_back(library);
        return library;
    }

    // Materialises every symbol that uses another, then validates each library.
    void finish() {
        // Dependencies come first in order_, so a base or included symbol is already materialised
        // when a later library uses it. Validation waits in a second loop until this is done for
        // all libraries.
        for (const auto& library : order_) {
            for (ArtSymbol& s : library->data_.symbols) {
                if (!s.use.empty()) resolveUse(*library, s);
            }
        }
        for (const auto& library : order_) validateArtLibrary(*library, issues_);
    }

  private:
    std::shared_ptr<ArtLibrary> dependency(const ArtLibrary& from, const std::string& name,
                                           const char* how) {
        const std::string fileName = name + ".art.json";
        // The folder of the referring library is searched before the search folders, and the first
        // folder that has the file wins.
        std::vector<fs::path> folders{from.file().parent_path()};
        folders.insert(folders.end(), options_.searchFolders.begin(), options_.searchFolders.end());
        for (const fs::path& folder : folders) {
            const fs::path candidate = (folder.empty() ? fs::path(".") : folder) / fileName;
            std::error_code ec;
            if (!fs::is_regular_file(candidate, ec)) continue;
            const std::string key = fs::weakly_canonical(candidate, ec).string();
            // A file still in loading_ is an ancestor of this request and not yet in loaded_, so
            // without this test the recursion would not end. If a includes b and b includes a,
            // loading_ holds a and b, and the text reads a.art.json -> b.art.json -> a.art.json.
            if (auto at = std::find(loading_.begin(), loading_.end(), key); at != loading_.end()) {
                std::string cycle;
                for (auto it = at; it != loading_.end(); ++it)
                    cycle += fs::path(*it).filename().string() + " -> ";
                issue(from,
                      std::string(how) + " " + quote(name) + ": include cycle " + cycle + fileName);
                return nullptr;
            }
            auto library = loadFile(candidate);
            // A wrong name is reported, yet the library is still returned so that linking can go
            // on.
            if (!library->name().empty() && library->name() != name)
                issue(from, std::string(how) + " " + quote(name) + ": the file " + fileName +
                                " calls itself library " + quote(library->name()));
            return library;
        }
        issue(from, std::string(how) + " " + quote(name) + ": no file " + fileName +
                        " beside the library or in the art folders");
        return nullptr;
    }

    // Every symbol of that name in lookup order: own, the base chain, the includes.
    static void candidates(const ArtLibrary& library, const std::string& name,
                           std::vector<const ArtSymbol*>& out) {
        // Collects all matches instead of the first, so that resolveUse can skip a symbol already
        // in its chain and reach the one it overrides.
        if (const ArtSymbol* own = library.own(name)) out.push_back(own);
        if (library.base_) candidates(*library.base_, name, out);
        for (const auto& inc : library.includes_) candidates(*inc, name, out);
    }

    // Follows use from symbol to symbol until one has none, then copies that one and applies the
    // patches to the copy. If button uses button, the first candidate is the symbol itself and is
    // skipped, so the base's button is taken. On failure s is left as it was.
    void resolveUse(ArtLibrary& library, ArtSymbol& s) {
        std::vector<const ArtSymbol*> chain{&s};
        const ArtSymbol* target = &s;
        // Follow uses of uses; a symbol may use the one it overrides in its base.
        while (!target->use.empty()) {
            std::vector<const ArtSymbol*> found;
            candidates(library, target->use, found);
            const ArtSymbol* next = nullptr;
            for (const ArtSymbol* c : found)
                if (std::find(chain.begin(), chain.end(), c) == chain.end()) {
                    next = c;
                    break;
                }
            if (!next) {
                // No match means the name is unknown; matches that are all in the chain mean a
                // cycle, shown as a -> b -> a when a and b use each other.
                if (found.empty()) {
                    issueAt(library, s.name, "uses unknown symbol " + quote(target->use));
                } else {
                    std::string text;
                    for (const ArtSymbol* c : chain) text += c->name + " -> ";
                    issueAt(library, s.name, "use cycle " + text + target->use);
                }
                return;
            }
            chain.push_back(next);
            target = next;
        }
        // Content comes wholly from the target; s contributes its name and its patches.
        ArtSymbol result = *target;
        result.name = s.name;
        // The nearest use's changes win: apply the farthest first.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            for (const ArtSymbol::ChildPatch& p : (*it)->patches) {
                if (!patch(result, p)) {
                    issueAt(library, s.name,
                            "set " + quote(p.child) + ": no direct child of that name");
                    return;
                }
            }
        }
        // An empty use marks the symbol as materialised, so later chains stop at it and do not
        // apply its patches twice. Assigning in place under the same name keeps the library's
        // index valid.
        result.use.clear();
        result.patches.clear();
        s = std::move(result);
    }

    static void apply(ArtChild& c, const ArtSymbol::ChildPatch& p) {
        if (p.x) c.transform.x = *p.x;
        if (p.y) c.transform.y = *p.y;
        if (p.scaleX) c.transform.scaleX = *p.scaleX;
        if (p.scaleY) c.transform.scaleY = *p.scaleY;
        if (p.rotation) c.transform.rotation = *p.rotation;
        // One patched placement field is enough to drop the stored matrix; fields that the patch
        // leaves out keep their present values.
        if (p.x || p.y || p.scaleX || p.scaleY || p.rotation) c.transform.matrix.reset();
        if (p.alpha) c.alpha = *p.alpha;
        if (p.visible) c.visible = *p.visible;
        if (p.mouseEnabled) c.mouseEnabled = *p.mouseEnabled;
        if (p.mouseChildren) c.mouseChildren = *p.mouseChildren;
        if (p.symbol) {
            c.kind = ArtChild::Kind::Instance;
            c.symbol = *p.symbol;
        }
    }

    // Changes every direct child of that name, including its copies in all keyframes of all
    // layers, so the patch holds throughout the timeline. Content inside a child's own symbol is
    // not searched.
    static bool patch(ArtSymbol& s, const ArtSymbol::ChildPatch& p) {
        bool found = false;
        for (ArtChild& c : s.children)
            if (c.name == p.child) apply(c, p), found = true;
        for (ArtLayer& l : s.timeline.layers)
            for (ArtKeyframe& k : l.keyframes)
                for (ArtChild& c : k.children)
                    if (c.name == p.child) apply(c, p), found = true;
        return found;
    }

    void issue(const ArtLibrary& library, std::string message) {
        issueAt(library, {}, std::move(message));
    }
    void issueAt(const ArtLibrary& library, std::string symbol, std::string message) {
        issues_.push_back(
            {library.file().string(), library.name(), std::move(symbol), {}, std::move(message)});
    }

    const ArtLoadOptions& options_;
    std::vector<ArtIssue>& issues_;
    std::shared_ptr<ArtContext> context_;
    std::map<std::string, std::shared_ptr<ArtLibrary>> loaded_;
    std::vector<std::shared_ptr<ArtLibrary>> order_;
    // Canonical paths of the files being read, outermost first; used as a stack to detect cycles.
    std::vector<std::string> loading_;
};

std::shared_ptr<ArtLibrary> ArtLoader::load(const fs::path& file, const ArtLoadOptions& options,
                                            std::vector<ArtIssue>& issues) {
    // The caller's list may already hold issues, so success is judged by growth, not by emptiness.
    const std::size_t before = issues.size();
    ArtUnitLoader unit(options, issues);
    auto library = unit.loadFile(file);
    // Skipped after a failed read, since a missing base or include would make uses of its symbols
    // look unknown.
    if (issues.size() == before) unit.finish();
    if (issues.size() != before) return nullptr;
    return library;
}

std::shared_ptr<ArtLibrary> ArtLoader::load(const fs::path& file, const ArtLoadOptions& options) {
    std::vector<ArtIssue> issues;
    auto library = load(file, options, issues);
    if (!library) throw ArtError(std::move(issues));
    return library;
}

}  // namespace reel
