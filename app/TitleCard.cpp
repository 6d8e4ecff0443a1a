/*
 * Builds a static card out of vector drawing and two text fields, with no state kept between
 * calls. makeTitleCard paints a gradient backdrop and a translucent panel into the card's own
 * graphics, then adds a heart and two captions as children. The caller receives the only reference
 * the code here holds to the finished tree.
 */
#include "TitleCard.h"

#include "reel/display/Sprite.h"
#include "reel/display/TextField.h"

namespace kh::app {

namespace {

// Design stage size, stage units.
constexpr double kWidth = 375;
constexpr double kHeight = 512;

std::shared_ptr<reel::Sprite> heart(double cx, double cy, double size) {
    auto s = std::make_shared<reel::Sprite>();
    auto& g = s->graphics();
    g.beginFill(0xF25C78);
    g.lineStyle(3, 0xC93A58);
    // For size 110 the notch lies 22 units above the local origin and the tip 38.5 below it, so cx
    // and cy place a point inside the heart.
    const double r = size / 4;
    g.moveTo(0, size * 0.35);
    g.cubicCurveTo(-size * 0.6, -size * 0.05, -r, -size * 0.55, 0, -size * 0.2);
    g.cubicCurveTo(r, -size * 0.55, size * 0.6, -size * 0.05, 0, size * 0.35);
    g.endFill();
    s->setPosition(cx, cy);
    return s;
}

std::shared_ptr<reel::TextField> label(const std::string& text, double size, std::uint32_t color,
                                       bool bold, double y) {
    reel::TextStyle style;
    style.size = size;
    style.color = color;
    style.bold = bold;
    style.align = reel::TextAlign::Center;
    auto t = std::make_shared<reel::TextField>(text, style);
    // Wrapping at the full stage width from x = 0 is what lets the centred style put the text in
    // the middle of the stage.
    t->setWrapWidth(kWidth);
    t->setPosition(0, y);
    t->setMouseEnabled(false);
    return t;
}

}  // namespace

std::shared_ptr<reel::Sprite> makeTitleCard() {
    auto card = std::make_shared<reel::Sprite>();
    card->setName("titleCard");
    auto& g = card->graphics();
    g.beginGradientFill(reel::GradientType::Linear, {0xFFF3E0, 0xFFD9E2}, {1, 1}, {0, 255},
                        reel::GradientStyle::createBox(kWidth, kHeight, 1.5708));
    g.drawRect(0, 0, kWidth, kHeight);
    g.endFill();
    g.beginFill(0xFFFFFF, 0.7);
    g.lineStyle(3, 0xF2A7B8);
    // The panel spans x 40 to 335 and y 120 to 370, so the heart at 205 and the captions at 285
    // and 330 fall inside it.
    g.drawRoundRect(40, 120, kWidth - 80, 250, 40, 40);
    g.endFill();
    card->addChild(heart(kWidth / 2, 205, 110));
    card->addChild(label("Kitty Heart Doctor", 26, 0x8A3A52, true, 285));
    card->addChild(label("The doctor is getting ready...", 15, 0x9C6B7A, false, 330));
    return card;
}

}  // namespace kh::app
