/*
 * Loads a regular and a bold face through FreeType, wraps them for Cairo and sets up the font
 * options used with them. When a file fails, load adds a message to error_ and returns a toy face
 * instead, so construction goes on. The FreeType objects belong to the Cairo face through its user
 * data, so the destructor here only drops Cairo references.
 */
#include "render/cairo/FontSet.h"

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
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
    }
    ~FtLibrary() {
        if (lib) FT_Done_FreeType(lib);
    }
};

struct FaceHolder {
    std::shared_ptr<FtLibrary> library;
    FT_Face face = nullptr;
    // The body runs before the members are destroyed, so the library is still open when the face
    // is closed.
    ~FaceHolder() {
        if (face) FT_Done_Face(face);
    }
};

// Cairo tells user data apart by the key's address, so its content does not matter.
const cairo_user_data_key_t kFaceKey{};

void releaseFace(void* holder) {
    delete static_cast<FaceHolder*>(holder);
}

}  // namespace

FontSet::FontSet(const std::string& regularPath, const std::string& boldPath) {
    options_ = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options_, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options_, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options_, CAIRO_ANTIALIAS_GRAY);
    regular_ = load(regularPath.empty() ? kDefaultRegular : regularPath, false);
    bold_ = load(boldPath.empty() ? kDefaultBold : boldPath, true);
}

FontSet::~FontSet() {
    cairo_font_face_destroy(regular_);
    cairo_font_face_destroy(bold_);
    cairo_font_options_destroy(options_);
}

cairo_font_face_t* FontSet::load(const std::string& path, bool bold) {
    auto library = std::make_shared<FtLibrary>();
    auto holder = std::make_unique<FaceHolder>();
    holder->library = library;
    // Index 0 takes the first face in the file.
    if (library->lib && FT_New_Face(library->lib, path.c_str(), 0, &holder->face) == 0) {
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(holder->face, 0);
        if (cairo_font_face_status(face) == CAIRO_STATUS_SUCCESS &&
            cairo_font_face_set_user_data(face, &kFaceKey, holder.get(), releaseFace) ==
                CAIRO_STATUS_SUCCESS) {
            // Cairo now owns the holder and frees it through releaseFace; keeping it here too
            // would delete it twice.
            holder.release();
            return face;
        }
        cairo_font_face_destroy(face);
    }
    // Both loads append here, so two failures end up in one message.
    if (!error_.empty()) error_ += "; ";
    error_ += "cannot load the font " + path + ", using the built-in sans face";
    return cairo_toy_font_face_create("sans-serif", CAIRO_FONT_SLANT_NORMAL,
                                      bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
}

}  // namespace reel::cairo
