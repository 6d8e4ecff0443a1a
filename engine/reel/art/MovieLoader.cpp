/*
 * Turns a movie name into a live Movie: the manifest is read and checked, the module registers its
 * classes, the art is found and loaded, and the root object is built from its class. load() only
 * parks the callback in pending_ and gets a tick posted; on that tick loadPending() runs loadNow()
 * and hands either the movie or the exception's text to the callback. The order inside loadNow()
 * matters, since each step uses what the one before it put in place. Whatever fails after the art
 * is loaded has to give the art back to the registry.
 */
#include "reel/art/MovieLoader.h"

#include "reel/art/ArtParser.h"
#include "reel/art/ArtRegistry.h"
#include "reel/core/JsonNesting.h"
#include "reel/core/Loop.h"
#include "reel/display/DisplayObject.h"
#include "reel/display/MovieClip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace reel {

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Recurses once for each level of arrays and objects, so it relies on parseMovieManifest() having
// refused deeply nested text first.
Value toValue(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean:
            return Value(j.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return Value(j.get<long long>());
        case Json::value_t::number_float:
            return Value(j.get<double>());
        case Json::value_t::string:
            return Value(j.get<std::string>());
        case Json::value_t::array: {
            ValueList list;
            for (const Json& item : j) list.push_back(toValue(item));
            return Value(std::move(list));
        }
        case Json::value_t::object: {
            ValueRecord record;
            for (auto it = j.begin(); it != j.end(); ++it) record[it.key()] = toValue(it.value());
            return Value(std::move(record));
        }
        // A JSON null ends up here and becomes a default Value.
        default:
            return Value();
    }
}

// A manifest is a few lines; its parameters a few levels deep.
constexpr std::uintmax_t kMaxManifestBytes = 1u << 20;
constexpr int kMaxManifestNesting = 64;

[[noreturn]] void failMovie(const std::string& name, const std::string& why) {
    throw MovieError("movie '" + name + "': " + why);
}

// An absent optional field and one written as "" both come back empty, so callers cannot tell them
// apart. A field that is present with another type is refused even when it is optional.
std::string manifestText(const Json& object, const char* key, bool required,
                         const std::string& name) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) failMovie(name, std::string("bad manifest: missing \"") + key + "\"");
        return {};
    }
    if (!it->is_string())
        failMovie(name, std::string("bad manifest: \"") + key + "\" must be a text");
    return it->get<std::string>();
}

}  // namespace

MovieLoader::MovieLoader(Loop& loop, ArtRegistry& art, MovieLoaderSettings settings,
                         SoundSystem* sound)
    : loop_(loop), art_(art), settings_(std::move(settings)), sound_(sound) {}

// Posted lambdas and fetch answers hold a weak_ptr to alive_. It expires with this object, and
// that expiry is what they test before they touch `this`.
MovieLoader::~MovieLoader() {
    *alive_ = false;
}

void MovieLoader::registerStaticModule(std::string module, ModuleEntryFn entry) {
    modules_.registerStatic(std::move(module), entry);
}

MovieLoader::RequestId MovieLoader::load(std::string_view name, Done done) {
    const RequestId id = nextRequest_++;
    // Parked before anything is started, because loadPending() takes a missing entry for a
    // cancelled request.
    pending_[id] = std::move(done);
    std::weak_ptr<bool> alive = alive_;
    std::string movie(name);
    if (!settings_.files) {
        loop_.post([this, alive, id, movie] {
            if (!alive.expired()) loadPending(id, movie, {});
        });
        return id;
    }
    // The answer may come inside fetch() or from the page's event loop: either way the
    // load runs on a tick of its own, as it does without fetching.
    settings_.files->fetch(movie, [this, alive, id, movie](const std::string& error) {
        // The loader can go away before the answer comes, and again between the post and its tick,
        // so both lambdas check.
        if (alive.expired()) return;
        loop_.post([this, alive, id, movie, error] {
            if (!alive.expired()) loadPending(id, movie, error);
        });
    });
    return id;
}

void MovieLoader::prefetch(std::string_view name) {
    if (settings_.files) settings_.files->prefetch(std::string(name));
}

void MovieLoader::loadPending(RequestId id, const std::string& movie,
                              const std::string& filesError) {
    auto it = pending_.find(id);
    if (it == pending_.end()) return;  // cancelled
    // The entry leaves the map before the callback runs, so a callback may call load() or cancel()
    // itself, and a request is answered at most once.
    Done callback = std::move(it->second);
    pending_.erase(it);
    std::shared_ptr<Movie> loaded;
    std::string error;
    if (!filesError.empty()) {
        error = "movie '" + movie + "': its files did not come: " + filesError;
    } else {
        try {
            loaded = loadNow(movie);
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    // Called outside the try block, so an exception thrown by the callback is not mistaken for a
    // failed load. On failure the movie is null and the error says why.
    if (callback) callback(std::move(loaded), error);
}

// Works while the files are still being fetched too: the fetch goes on, but its tick then finds no
// entry and does nothing. False means the request was already answered, cancelled or never made.
bool MovieLoader::cancel(RequestId id) {
    return pending_.erase(id) > 0;
}

MovieManifest MovieLoader::readManifest(const std::string& name, const fs::path& folder) const {
    const fs::path file = folder / settings_.manifestName;
    std::error_code ec;
    // When the size cannot be read this check is passed over, and opening the file below reports
    // the problem instead.
    if (const auto size = fs::file_size(file, ec); !ec && size > kMaxManifestBytes)
        failMovie(name, "bad manifest: " + file.string() + " is larger than 1 MB");
    std::ifstream in(file, std::ios::binary);
    if (!in) failMovie(name, "no manifest " + settings_.manifestName + " in " + folder.string());
    std::ostringstream text;
    text << in.rdbuf();
    return parseMovieManifest(name, text.str());
}

MovieManifest parseMovieManifest(const std::string& name, std::string_view text) {
    // Done on the raw text, before there is a tree for toValue() to recurse through.
    if (auto deep = findJsonNestingBeyond(text, kMaxManifestNesting))
        failMovie(name, "bad manifest: " + jsonNestingMessage(*deep, kMaxManifestNesting));
    Json j;
    try {
        j = Json::parse(text, nullptr, true, /*ignore_comments=*/true);
    } catch (const Json::exception& e) {
        // Syntax errors, and values the reader cannot hold (a number past a double).
        failMovie(name, std::string("bad manifest: ") + e.what());
    }
    if (!j.is_object()) failMovie(name, "bad manifest: it must be an object");
    // Unknown fields are refused so that a misspelt one, say "parms" for "params", is reported
    // instead of leaving the parameters quietly empty.
    for (auto it = j.begin(); it != j.end(); ++it) {
        static const char* known[] = {"root", "module", "art", "params"};
        if (std::none_of(std::begin(known), std::end(known),
                         [&](const char* k) { return it.key() == k; }))
            failMovie(name, "bad manifest: unknown field '" + it.key() + "'");
    }
    MovieManifest m;
    m.rootClass = manifestText(j, "root", true, name);
    m.module = manifestText(j, "module", false, name);
    m.art = manifestText(j, "art", true, name);
    // manifestText() accepts "" for a required field, so emptiness needs a check of its own.
    if (m.rootClass.empty()) failMovie(name, "bad manifest: \"root\" is empty");
    // Module names are plain names: where modules live is the loader's business, so a
    // manifest cannot point the program at code elsewhere.
    if (!m.module.empty() && !isValidArtName(m.module))
        failMovie(name, "bad manifest: module '" + m.module + "' must be a plain name, not a path");
    if (j.contains("params")) m.params = toValue(j["params"]);
    return m;
}

ModuleEntryFn MovieLoader::moduleEntry(const std::string& name, const MovieManifest& manifest,
                                       const fs::path& folder) {
    // A module linked into the program wins over a file of the same name, and no folder is
    // searched.
    if (ModuleEntryFn entry = modules_.staticEntry(manifest.module)) return entry;
    // A module "intro" is looked for as libintro.so, while a name that already ends in .so is used
    // as it stands.
    const std::string file =
        manifest.module.ends_with(".so") ? manifest.module : "lib" + manifest.module + ".so";
    // The movie's own folder comes first, so a module kept there hides one of the same name in the
    // shared folders.
    std::vector<fs::path> folders{folder};
    folders.insert(folders.end(), settings_.moduleFolders.begin(), settings_.moduleFolders.end());
    for (const fs::path& f : folders) {
        std::error_code ec;
        if (!fs::is_regular_file(f / file, ec)) continue;
        std::string error;
        ModuleEntryFn entry = modules_.open(f / file, error);
        // The first file found decides. If it will not open, the load fails here and does not fall
        // through to a later folder.
        if (!entry) failMovie(name, "module '" + manifest.module + "' will not load: " + error);
        return entry;
    }
    failMovie(name, "module '" + manifest.module + "': no file " + file +
                        " in the movie's folder or the module folders");
}

std::shared_ptr<Movie> MovieLoader::loadNow(std::string_view movieName) {
    const std::string name(movieName);
    // The name becomes part of a path on the next line, so it is checked before the disk is
    // touched.
    if (!isValidArtName(name)) failMovie(name, "a movie name is a plain name, not a path");
    const fs::path folder = settings_.moviesFolder / name;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) failMovie(name, "no folder " + folder.string());
    MovieManifest manifest = readManifest(name, folder);

    // The program first: its classes must be known before anything is built.
    if (!manifest.module.empty()) {
        ModuleEntryFn entry = moduleEntry(name, manifest, folder);
        // Movies that share a module get the same entry pointer, so the entry runs for the first
        // of them and the others find its classes already registered.
        if (std::find(registered_.begin(), registered_.end(), entry) == registered_.end()) {
            entry(classes_);
            // Recorded after the call, so an entry that throws is called again at the next load.
            registered_.push_back(entry);
        }
    }
    // Checked before the art is loaded, while there is still nothing to undo.
    if (!classes_.has(manifest.rootClass)) {
        std::string known;
        for (const auto& c : classes_.names()) known += (known.empty() ? "" : ", ") + c;
        failMovie(name, "unknown class '" + manifest.rootClass + "'" +
                            (known.empty() ? std::string(" (no class is registered)")
                                           : " (registered: " + known + ")"));
    }

    std::string error;
    fs::path artFile = resolveInsideFolder(folder, manifest.art, error);
    // A library named plainly and not in the movie's folder is looked for in the art
    // folders, where a level's library is kept once for every movie that plays it.
    if (!error.empty() && fs::path(manifest.art).filename() == manifest.art) {
        for (const fs::path& artFolder : settings_.artFolders) {
            // Misses in the art folders go into a separate text. When none of them has the file,
            // the message reported is still the one about the movie's own folder.
            std::string notThere;
            fs::path found = resolveInsideFolder(artFolder, manifest.art, notThere);
            if (notThere.empty()) {
                artFile = std::move(found);
                error.clear();
                break;
            }
        }
    }
    if (!error.empty()) failMovie(name, "art: " + error);

    auto scope = std::make_unique<MovieScope>(loop_, sound_);
    // Taken before the scope moves into the Movie. It stays valid for as long as the movie lives,
    // since the Movie then owns the scope.
    MovieScope* scopePtr = scope.get();
    auto context = std::make_shared<ArtContext>();
    // The scope owns what the art starts; it outlives the art's clips only through the
    // movie, so the observer and sink hold it weakly through the movie's lifetime.
    auto movie = std::make_shared<Movie>(name, folder, manifest, std::move(scope), art_);
    std::weak_ptr<Movie> weakMovie = movie;
    struct ScopeSink : ArtSoundSink {
        std::weak_ptr<Movie> movie;
        void playSound(const std::string& symbol,
                       const std::shared_ptr<const Bytes>& data) override {
            // Once the movie is gone the sound is dropped.
            if (auto m = movie.lock()) m->scope().playSound(symbol, data);
        }
    };
    auto sink = std::make_shared<ScopeSink>();
    sink->movie = weakMovie;
    context->setSoundSink(sink);
    context->setClipObserver([weakMovie](MovieClip& clip) {
        if (auto m = weakMovie.lock()) m->scope().trackClip(clip);
    });
    // Two movies must not share one loaded library: unloading either would pull the
    // other's art away.
    for (const auto& loaded : art_.libraries()) {
        // This throws while movie->art_ is still null, so the dying movie's unload() leaves the
        // other movie's library in the registry.
        if (fs::weakly_canonical(loaded->file(), ec) == artFile)
            failMovie(name,
                      "art: " + manifest.art + " is already loaded (is the movie loaded twice?)");
    }
    try {
        movie->art_ = art_.load(artFile, context, settings_.artFolders);
    } catch (const ArtError& e) {
        // With no art and no root there is nothing for unload() to take down, so the destructor's
        // call is made to return at once. The scope still stops itself when it is destroyed.
        movie->loaded_ = false;
        failMovie(name, std::string("bad art: ") + e.what());
    }
    // Must come before the root is built: playSymbol() plays nothing without art, and the root's
    // class may want a sound while it is being constructed.
    scopePtr->setArt(movie->art_);

    MovieContext ctx;
    ctx.movieName = name;
    ctx.art = movie->art_;
    ctx.registry = &art_;
    ctx.scope = scopePtr;
    ctx.params = manifest.params;
    try {
        movie->root_ = classes_.create(manifest.rootClass, ctx);
    } catch (const std::exception& e) {
        // The class may have started delays or sounds before it threw. They are stopped and the
        // art is given back, so the same movie can be loaded again.
        movie->unload();
        failMovie(name, "class '" + manifest.rootClass + "' failed to build: " + e.what());
    }
    // A class can also fail without throwing, by returning null.
    if (!movie->root_) {
        movie->unload();
        failMovie(name, "class '" + manifest.rootClass + "' built no root object");
    }
    return movie;
}

}  // namespace reel
