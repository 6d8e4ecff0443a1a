#pragma once

#include <cairo.h>

#include <string>

namespace reel::cairo {

// The two faces text is drawn with, loaded from font files by path: looking fonts up by
// name would change with whatever fonts a machine has, and with it every text's pixels.
// A file that cannot be loaded falls back to Cairo's built-in sans face (reported by
// error()) so text still shows.
class FontSet {
  public:
    static constexpr const char* kDefaultRegular =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBold =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    explicit FontSet(const std::string& regularPath = {}, const std::string& boldPath = {});
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    cairo_font_face_t* face(bool bold) const { return bold ? bold_ : regular_; }
    // Options that keep glyph advances independent of the drawing scale, so text
    // measured in stage units lays out the same at every output size.
    const cairo_font_options_t* options() const { return options_; }
    // Empty when both files loaded.
    const std::string& error() const { return error_; }

  private:
    cairo_font_face_t* load(const std::string& path, bool bold);

    cairo_font_face_t* regular_ = nullptr;
    cairo_font_face_t* bold_ = nullptr;
    cairo_font_options_t* options_ = nullptr;
    std::string error_;
};

}  // namespace reel::cairo
