#pragma once

#include <cairo.h>

#include <string>

struct FT_FaceRec_;

namespace reel::cairo {

// Which of a FontSet's faces draws a character.
enum class FaceSlot : unsigned char { Primary, Fallback };

// The faces text is drawn with, found by family name and language through the system's
// font configuration: DejaVu Sans for the Latin text, and for the rest (Chinese above all)
// a fallback face, Droid Sans Fallback, else another Chinese family, else any installed
// font that covers Simplified Chinese. The families are named, never just "sans", so the
// same fonts (and so the same pixels) come out wherever they are installed.
// The primary faces (regular and bold) draw what they have glyphs for; the fallback face
// draws the rest. A primary face that cannot be found or loaded falls back to Cairo's
// built-in sans face, a fallback face that cannot leaves the missing glyphs as the
// primary face's boxes; error() says which, and text still shows.
class FontSet {
  public:
    static constexpr const char* kFamily = "DejaVu Sans";
    // In order of preference; any font covering kFallbackLanguage follows them.
    static constexpr const char* kFallbackFamilies[] = {"Droid Sans Fallback", "Noto Sans CJK SC",
                                                        "Source Han Sans SC", "WenQuanYi Zen Hei"};
    static constexpr const char* kFallbackLanguage = "zh-cn";

    // Where a build without a font configuration (the browser's) finds the faces: its
    // package puts them at these paths.
    static constexpr const char* kDefaultRegular =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBold =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    static constexpr const char* kDefaultFallback =
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

    // A path opens that file; an empty one finds the face by name as above.
    explicit FontSet(const std::string& regularPath = {}, const std::string& boldPath = {},
                     const std::string& fallbackPath = {});
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    cairo_font_face_t* face(bool bold) const { return bold ? bold_.cairo : regular_.cairo; }
    // The fallback file has no bold: bold text uses the same outlines emboldened by
    // FreeType. Null in either slot when the fallback file did not load.
    cairo_font_face_t* fallbackFace(bool bold) const {
        return bold ? fallbackBold_.cairo : fallback_.cairo;
    }
    cairo_font_face_t* face(FaceSlot slot, bool bold) const {
        return slot == FaceSlot::Fallback ? fallbackFace(bold) : face(bold);
    }
    bool hasFallback() const { return fallback_.cairo != nullptr; }

    // The primary face when it has a glyph for `cp` (or when it cannot tell, being the
    // built-in face), else the fallback face when that has one, else the primary face,
    // which draws its missing-glyph box.
    FaceSlot slotFor(char32_t cp, bool bold) const;

    // Options that keep glyph advances independent of the drawing scale, so text
    // measured in stage units lays out the same at every output size.
    const cairo_font_options_t* options() const { return options_; }
    // The file each face came from (empty for the built-in face or a missing fallback).
    const std::string& file(FaceSlot slot, bool bold) const;

    // Empty when every file loaded.
    const std::string& error() const { return error_; }

  private:
    struct Face {
        cairo_font_face_t* cairo = nullptr;
        // Null for Cairo's built-in face. Owned by the Cairo face, alive while it is.
        FT_FaceRec_* ft = nullptr;
        std::string file;
    };
    enum class Synthesis { None, Bold };
    struct Source {
        std::string file;
        int index = 0;
        Synthesis synthesis = Synthesis::None;
    };

    static Face load(const Source& source);
    Face loadPrimary(const std::string& path, bool bold);
    void note(const std::string& message);

    Face regular_;
    Face bold_;
    Face fallback_;
    Face fallbackBold_;
    cairo_font_options_t* options_ = nullptr;
    std::string error_;
};

}  // namespace reel::cairo
