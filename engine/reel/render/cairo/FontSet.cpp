/*
 * Opens a regular, a bold and a fallback face, plus an emboldened fallback, and tells for each
 * character which slot should draw it. A face comes from the given path, else from the font
 * finder, else from a default file; a main face that still fails becomes Cairo's built-in sans.
 * Such a face has no FreeType handle, and the lookups test for that. Load failures are gathered
 * into one message and do not stop construction.
 */
#include "reel/render/cairo/FontSet.h"

#include "reel/render/cairo/FontFinder.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <memory>

namespace reel::cairo {

namespace {

// Cairo keeps font faces alive in its own caches past our last reference, so each face
// holds the FreeType library it came from and releases both when Cairo lets go.
struct FtLibrary {
    FT_Library lib = nullptr;
    FtLibrary() {
        // A null library is the sign of failure that load() tests before opening a face.
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    ~FtLibrary() {
        if (lib) FT_Done_FreeType(lib);
    }
};

struct FaceHolder {
    std::shared_ptr<FtLibrary> library;
    FT_Face face = nullptr;
    // The body runs before the members are destroyed, so the face is released while its library is
    // still alive.
    ~FaceHolder() {
        if (face) FT_Done_Face(face);
    }
};

// Cairo tells user data apart by the key's address, so its contents do not matter but it must stay
// at one place.
const cairo_user_data_key_t kFaceKey{};

// A static string, so that file() can return a reference to it.
const std::string kNoFile;

void releaseFace(void* holder) {
    delete static_cast<FaceHolder*>(holder);
}

}  // namespace

FontSet::FontSet(const std::string& regularPath, const std::string& boldPath,
                 const std::string& fallbackPath) {
    options_ = cairo_font_options_create();
    // With hinting off, advances are not rounded to whole pixels, so text keeps its proportions
    // when it is scaled.
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
    regular_ = loadPrimary(regularPath, false);
    bold_ = loadPrimary(boldPath, true);

    Source fallback{fallbackPath};
    if (fallback.file.empty()) {
        FontRequest request;
        request.families.assign(std::begin(kFallbackFamilies), std::end(kFallbackFamilies));
        request.languages = {kFallbackLanguage};
        const FoundFont found = findFont(request);
        // The index goes with the file, since a collection holds several faces. When nothing was
        // found it is 0, the first face of the default file.
        fallback = {found.file.empty() ? kDefaultFallback : found.file, found.index};
    }
    fallback_ = load(fallback);
    // A face of its own: Cairo shares one face per FreeType face, so emboldening a
    // second face of the same FreeType face would embolden the regular text too.
    // The fallback families have no bold: bold text is emboldened by FreeType.
    if (fallback_.cairo) fallbackBold_ = load({fallback.file, fallback.index, Synthesis::Bold});
    // The fallback is kept whole or not at all, so regular and bold text agree on whether it
    // exists. Destroying a null face does nothing in Cairo.
    if (!fallback_.cairo || !fallbackBold_.cairo) {
        cairo_font_face_destroy(fallback_.cairo);
        cairo_font_face_destroy(fallbackBold_.cairo);
        fallback_ = fallbackBold_ = {};
        note("cannot load the fallback font " + fallback.file +
             ", characters the main fonts lack show as boxes");
    }
}

const std::string& FontSet::file(FaceSlot slot, bool bold) const {
    const Face& f =
        slot == FaceSlot::Fallback ? (bold ? fallbackBold_ : fallback_) : (bold ? bold_ : regular_);
    return f.ft ? f.file : kNoFile;
}

FontSet::~FontSet() {
    for (Face* f : {&regular_, &bold_, &fallback_, &fallbackBold_}) {
        cairo_font_face_destroy(f->cairo);
    }
    cairo_font_options_destroy(options_);
}

// Glyph index 0 means the face lacks the character. A main face without a FreeType handle cannot
// be asked, so it takes every character. One that neither face has stays with the main face, which
// draws its missing-glyph box.
FaceSlot FontSet::slotFor(char32_t cp, bool bold) const {
    const Face& primary = bold ? bold_ : regular_;
    if (!primary.ft || FT_Get_Char_Index(primary.ft, cp) != 0) return FaceSlot::Primary;
    const Face& fallback = bold ? fallbackBold_ : fallback_;
    if (fallback.ft && FT_Get_Char_Index(fallback.ft, cp) != 0) return FaceSlot::Fallback;
    return FaceSlot::Primary;
}

// Each call opens its own library and face. The holder owns them until Cairo accepts it as user
// data; from then on releaseFace() frees both when the Cairo face dies.
FontSet::Face FontSet::load(const Source& source) {
    auto library = std::make_shared<FtLibrary>();
    auto holder = std::make_unique<FaceHolder>();
    holder->library = library;
    if (!library->lib ||
        FT_New_Face(library->lib, source.file.c_str(), source.index, &holder->face) != 0) {
        holder->face = nullptr;
        return {};
    }
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(holder->face, 0);
    if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS &&
        cairo_font_face_set_user_data(face, &kFaceKey, holder.get(), releaseFace) ==
            CAIRO_STATUS_SUCCESS) {
        if (source.synthesis == Synthesis::Bold) {
            cairo_ft_font_face_set_synthesize(face, CAIRO_FT_SYNTHESIZE_BOLD);
        }
        // Read before the release, which leaves the holder pointer null. The handle stays valid as
        // long as the Cairo face does.
        FT_Face ft = holder->face;
        holder.release();
        return {face, ft, source.file};
    }
    // Without user data attached, Cairo does not free the holder; it goes at the end of this
    // scope, after the Cairo face that uses it has been let go.
    cairo_font_face_destroy(face);
    return {};
}

FontSet::Face FontSet::loadPrimary(const std::string& path, bool bold) {
    Source source{path};
    if (source.file.empty()) {
        FontRequest request;
        request.families = {kFamily};
        request.languages = {"en"};
        request.bold = bold;
        const FoundFont found = findFont(request);
        source = {found.file, found.index, found.emboldened ? Synthesis::Bold : Synthesis::None};
        // This is also the way taken in a build whose finder returns no fonts.
        if (source.file.empty()) source.file = bold ? kDefaultBold : kDefaultRegular;
    }
    Face face = load(source);
    if (face.cairo) return face;
    note("cannot load the font " + source.file + ", using the built-in sans face");
    // The null handle and empty name make slotFor() keep all text on this face and file() report
    // no file.
    return {cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                       bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL),
            nullptr,
            {}};
}

// Joins messages in order, so two failures read "first; second".
void FontSet::note(const std::string& message) {
    if (!error_.empty()) error_ += "; ";
    error_ += message;
}

}  // namespace reel::cairo
