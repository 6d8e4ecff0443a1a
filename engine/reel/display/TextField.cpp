/*
 * Holds a string and its style and reports a box sized by a measurer. The setters change a field
 * and then call markContentChanged(); most return early when nothing would change. Sizes are
 * computed on demand in measured(), which the box, bounds and hit test all go through.
 */
#include "reel/display/TextField.h"

#include "reel/display/Stage.h"

#include <cmath>

namespace reel {

namespace {
const PlainTextMeasurer& plainMeasurer() {
    static const PlainTextMeasurer plain;
    return plain;
}
}  // namespace

TextField::TextField() = default;

TextField::TextField(std::string text, TextStyle style)
    : text_(std::move(text)), style_(std::move(style)) {}

void TextField::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    markContentChanged();
}

void TextField::setStyle(TextStyle style) {
    style_ = std::move(style);
    markContentChanged();
}

void TextField::setFontSize(double size) {
    // Negative or non-finite sizes are ignored and the old size stays, whereas setWrapWidth()
    // clamps negatives to 0.
    if (!std::isfinite(size) || size < 0 || size == style_.size) return;
    style_.size = size;
    markContentChanged();
}

void TextField::setColor(std::uint32_t rgb) {
    // The top byte is dropped before comparing, so 0xFF112233 over 0x112233 counts as no change.
    rgb &= 0xFFFFFFu;
    if (rgb == style_.color) return;
    style_.color = rgb;
    markContentChanged();
}

void TextField::setBold(bool bold) {
    if (bold == style_.bold) return;
    style_.bold = bold;
    markContentChanged();
}

void TextField::setAlign(TextAlign align) {
    if (align == style_.align) return;
    style_.align = align;
    markContentChanged();
}

void TextField::setWrapWidth(double width) {
    if (!std::isfinite(width)) return;
    // Zero means no wrapping, so -5 turns wrapping off.
    width = std::max(width, 0.0);
    if (width == wrapWidth_) return;
    wrapWidth_ = width;
    markContentChanged();
}

void TextField::setMeasurer(std::shared_ptr<const TextMeasurer> measurer) {
    measurer_ = std::move(measurer);
    markContentChanged();
}

const TextMeasurer& TextField::measurer() const {
    if (measurer_) return *measurer_;
    if (stage() && stage()->textMeasurer()) return *stage()->textMeasurer();
    return plainMeasurer();
}

const TextSize& TextField::measured() const {
    const TextMeasurer& m = measurer();
    // The cached size is reused only while both the measurer's address and the content version
    // match, so switching measurers forces a new layout even when the text is the same.
    if (sizeBy_ != &m || sizeVersion_ != contentVersion()) {
        size_ = m.measure(text_, style_, wrapWidth_);
        sizeBy_ = &m;
        sizeVersion_ = contentVersion();
    }
    return size_;
}

double TextField::boxWidth() const {
    // With a wrap width of 100 and text 40 wide the box is 100, and the hit test covers the empty
    // part too.
    return wrapWidth_ > 0 ? wrapWidth_ : textWidth();
}

Rectangle TextField::contentBounds(bool) const {
    return {0, 0, boxWidth(), textHeight()};
}

bool TextField::contentHitTest(Point local) const {
    return contentBounds(false).contains(local);
}

void TextField::onStageEntered() {
    // The stage's measurer may measure differently from the estimate used before.
    if (!measurer_) markContentChanged();
}

}  // namespace reel
