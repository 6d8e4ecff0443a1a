#include "reel/render/cairo/FontFinder.h"

#include <fontconfig/fontconfig.h>
#include <memory>

// NOTE: fontconfig keeps parts of the configuration it reads for the whole process and
// frees them only in FcFini, which nothing may call while cairo still holds its fonts;
// the leak checker of a sanitizer build is told so here, for every program that finds
// fonts (the build runs some of them).
#if defined(__SANITIZE_ADDRESS__)
#define KH_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KH_LEAK_CHECKED 1
#endif
#endif
#ifdef KH_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif

namespace reel::cairo {

namespace {

struct ConfigDeleter {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};

const FcChar8* text(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

std::string stringOf(FcPattern* font, const char* object) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(font, object, 0, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

bool coversLanguages(FcPattern* font, const std::vector<std::string>& languages) {
    FcLangSet* langs = nullptr;
    if (FcPatternGetLangSet(font, FC_LANG, 0, &langs) != FcResultMatch || !langs) {
        return languages.empty();
    }
    // Another territory of the language counts: fontconfig files Droid Sans Fallback under
    // Chinese of Taiwan, a few characters short of its list for the mainland.
    for (const std::string& lang : languages) {
        if (FcLangSetHasLang(langs, text(lang)) == FcLangDifferentLang) return false;
    }
    return true;
}

bool isOutlineFile(FcPattern* font) {
    FcBool outline = FcFalse;
    return FcPatternGetBool(font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline &&
           !stringOf(font, FC_FILE).empty();
}

}  // namespace

std::vector<FoundFont> findFonts(const FontRequest& request) {
    std::unique_ptr<FcConfig, ConfigDeleter> own;
    FcConfig* config = nullptr;
    if (request.folders.empty()) {
        // NOTE: FcInit reads the system's configuration once per process and keeps it as
        // the current configuration; later calls return at once.
        if (!FcInit()) return {};
        config = FcConfigGetCurrent();
    } else {
        own.reset(FcConfigCreate());
        for (const std::string& folder : request.folders) {
            FcConfigAppFontAddDir(own.get(), text(folder));
        }
        config = own.get();
    }
    if (!config) return {};

    std::unique_ptr<FcPattern, PatternDeleter> pattern(FcPatternCreate());
    for (const std::string& family : request.families) {
        FcPatternAddString(pattern.get(), FC_FAMILY, text(family));
    }
    for (const std::string& lang : request.languages) {
        FcPatternAddString(pattern.get(), FC_LANG, text(lang));
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT,
                        request.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());

    FcResult result = FcResultNoMatch;
    std::unique_ptr<FcFontSet, FontSetDeleter> sorted(
        FcFontSort(config, pattern.get(), FcFalse, nullptr, &result));
    std::vector<FoundFont> found;
    if (!sorted) return found;
    // Fontconfig sorts by family first, then by language, weight and the rest: the first
    // font that covers the languages is the best family that has them.
    for (int i = 0; i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        if (!isOutlineFile(font) || !coversLanguages(font, request.languages)) continue;
        FoundFont f;
        f.file = stringOf(font, FC_FILE);
        FcPatternGetInteger(font, FC_INDEX, 0, &f.index);
        f.family = stringOf(font, FC_FAMILY);
        int weight = FC_WEIGHT_REGULAR;
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        f.emboldened = request.bold && weight < FC_WEIGHT_DEMIBOLD;
        found.push_back(std::move(f));
    }
    return found;
}

}  // namespace reel::cairo
