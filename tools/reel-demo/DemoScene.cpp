/*
 * Builds a layered picture out of display objects and moves parts of it as a pure function of a
 * frame number. The builder hangs eight sprites on the stage, back to front, fills them with
 * vector shapes, and hands back raw pointers to the parts that move. Those pointers own nothing:
 * the stage's tree keeps the objects alive, so the scene is usable only while they stay attached.
 * The resting positions are recorded last, and the layer animation adds its offsets to them, so
 * building must come before animating.
 */
#include "DemoScene.h"

#include "reel/display/Bitmap.h"
#include "reel/display/BitmapData.h"
#include "reel/display/Shape.h"
#include "reel/display/Sprite.h"
#include "reel/display/Stage.h"
#include "reel/display/TextField.h"
#include "reel/geom/Point.h"

#include <cmath>
#include <numbers>

namespace reel::demo {

namespace {

// Creates objects with make_shared, gives ownership to the parent through addChild and returns a
// bare pointer for further drawing. It holds a reference to the scene being built, so it must not
// outlive it.
struct Builder {
    DemoScene& scene;

    // Call order sets both the stacking and the index in `layers`: the first call makes the
    // backmost layer.
    Sprite* layer(Stage& stage) {
        auto s = std::make_shared<Sprite>();
        stage.addChild(s);
        scene.layers.push_back(s.get());
        return s.get();
    }

    // Counts what it creates, so anything attached with a direct addChild is missing from
    // shapeCount unless the caller adds it.
    Shape* shape(DisplayObjectContainer& parent, double x = 0, double y = 0) {
        auto s = std::make_shared<Shape>();
        s->setPosition(x, y);
        parent.addChild(s);
        ++scene.shapeCount;
        return s.get();
    }
};

// The default quarter turn makes the colours run from top to bottom. The box starts at the local
// origin, so it fits shapes drawn from (0, 0); centred shapes here build their own box with an
// offset.
void linear(Graphics& g, std::uint32_t top, std::uint32_t bottom, double w, double h,
            double radians = std::numbers::pi / 2) {
    g.beginGradientFill(GradientType::Linear, {top, bottom}, {1, 1}, {0, 255},
                        GradientStyle::createBox(w, h, radians));
}

// A small picture drawn pixel by pixel: a red heart on a soft tile (premultiplied).
std::shared_ptr<BitmapData> heartPicture() {
    constexpr int n = 24;
    auto data = std::make_shared<BitmapData>(n, n, 0xFFFFF4F0);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Pixel centres are mapped to roughly -1.25 to 1.25, with v negated because rows count
            // downwards, and 0.3 added to shift the heart within the tile. The curve's f is zero
            // or less inside it. At (12, 12), u is about 0.05 and v about 0.25, giving f near
            // -0.82, so the pixel turns red; at (0, 0) f is about 19.7 and the tile colour stays.
            const double u = (x - n / 2.0 + 0.5) / (n / 2.6);
            const double v = -(y - n / 2.0 + 0.5) / (n / 2.6) + 0.3;
            const double f = std::pow(u * u + v * v - 1, 3) - u * u * v * v * v;
            if (f <= 0) data->setPixel32(x, y, 0xFFE8344E);
        }
    }
    return data;
}

}  // namespace

// Within a layer, children added later cover earlier ones, so the order of the blocks below is
// part of the picture. Each shape is drawn around its own origin and then placed, which lets it be
// scaled or moved without redrawing.
DemoScene buildDemoScene(Stage& stage) {
    DemoScene scene;
    Builder b{scene};

    // 1. Room: wall gradient, floor, window with sky, frame lines, stripes.
    Sprite* room = b.layer(stage);
    Shape* wall = b.shape(*room);
    linear(wall->graphics(), 0xFFF3D6, 0xFFD9B3, 375, 380);
    wall->graphics().drawRect(0, 0, 375, 380);
    Shape* floor = b.shape(*room, 0, 380);
    linear(floor->graphics(), 0xC98F5E, 0xA86F42, 375, 132);
    floor->graphics().drawRect(0, 0, 375, 132);
    for (int i = 0; i < 6; ++i) {
        Shape* stripe = b.shape(*room, 0, 380);
        stripe->graphics().lineStyle(2, 0x8E5B34, 0.5);
        // Each stripe leans 40 units to the right on its way down, and stripes start 70 apart. The
        // first runs from x = -20 to 20, the last from 330 to 370.
        stripe->graphics().moveTo(i * 70.0 - 20, 0);
        stripe->graphics().lineTo(i * 70.0 + 20, 132);
    }
    Shape* window = b.shape(*room, 230, 40);
    // The box offset puts the centre of the glow at -30 + 160 / 2 = 50 on both axes, a little up
    // and left of the pane's middle at (55, 60).
    window->graphics().beginGradientFill(GradientType::Radial, {0xFFFFFF, 0x8FD3FF}, {1, 1},
                                         {0, 255}, GradientStyle::createBox(160, 160, 0, -30, -30));
    window->graphics().lineStyle(6, 0xFFFFFF);
    window->graphics().drawRoundRect(0, 0, 110, 120, 20);
    // The bars are a separate shape at the same position as the pane, so their line style leaves
    // the thicker frame alone.
    Shape* cross = b.shape(*room, 230, 40);
    cross->graphics().lineStyle(4, 0xFFFFFF);
    cross->graphics().moveTo(55, 0);
    cross->graphics().lineTo(55, 120);
    cross->graphics().moveTo(0, 60);
    cross->graphics().lineTo(110, 60);

    // 2. Furniture: the bed, its pillow, a cabinet and a picture on the wall.
    Sprite* furniture = b.layer(stage);
    Shape* bed = b.shape(*furniture, 30, 300);
    linear(bed->graphics(), 0x9ED9F0, 0x5FB3D9, 315, 110);
    bed->graphics().lineStyle(3, 0x3E8FB5);
    bed->graphics().drawRoundRect(0, 0, 315, 110, 30);
    for (int leg = 0; leg < 2; ++leg) {
        // The legs stand at x = 50 and 305, inside the bed's span of 30 to 345. Their tops at y =
        // 400 overlap the bed's lower edge at 410, so no gap shows.
        Shape* l = b.shape(*furniture, 50 + leg * 255.0, 400);
        l->graphics().beginFill(0x3E8FB5);
        l->graphics().drawRoundRect(0, 0, 20, 60, 8);
    }
    Shape* pillow = b.shape(*furniture, 45, 285);
    pillow->graphics().beginFill(0xFFFFFF);
    pillow->graphics().lineStyle(2, 0xCFE8F3);
    pillow->graphics().drawEllipse(0, 0, 110, 45);
    Shape* cabinet = b.shape(*furniture, 20, 170);
    linear(cabinet->graphics(), 0xFFFFFF, 0xE3EEF5, 80, 110);
    cabinet->graphics().lineStyle(2, 0xB7C9D6);
    cabinet->graphics().drawRoundRect(0, 0, 80, 110, 12);
    for (int k = 0; k < 2; ++k) {
        Shape* knob = b.shape(*furniture, 60, 200 + k * 50.0);
        knob->graphics().beginFill(0xB7C9D6);
        knob->graphics().drawCircle(0, 0, 5);
    }
    // At 24 pixels and a scale of 2.5 the picture covers 60 by 60 units. It is attached directly,
    // so shapeCount leaves it out.
    auto picture = std::make_shared<Bitmap>(heartPicture(), true);
    picture->setPosition(130, 60);
    picture->setScale(2.5);
    furniture->addChild(picture);

    // 3. Patient: a cat lying on the bed (body, head, ears, eyes, nose, tail).
    Sprite* patient = b.layer(stage);
    // Moving the layer's origin to the middle of the body lets the parts use small coordinates
    // around zero. The tail is added first so that the body hides its root.
    patient->setPosition(190, 300);
    Shape* tail = b.shape(*patient, 110, 10);
    tail->graphics().lineStyle(14, 0xF2A65A, 1, CapsStyle::Round);
    tail->graphics().moveTo(0, 0);
    tail->graphics().curveTo(40, -10, 30, -60);
    Shape* body = b.shape(*patient);
    body->graphics().beginGradientFill(GradientType::Radial, {0xFFD199, 0xF2A65A}, {1, 1}, {0, 255},
                                       GradientStyle::createBox(260, 140, 0, -130, -60));
    body->graphics().lineStyle(3, 0xC9793A);
    body->graphics().drawEllipse(-120, -45, 240, 100);
    Shape* head = b.shape(*patient, -110, -40);
    head->graphics().beginGradientFill(GradientType::Radial, {0xFFD9A8, 0xF2A65A}, {1, 1}, {0, 255},
                                       GradientStyle::createBox(120, 120, 0, -60, -60));
    head->graphics().lineStyle(3, 0xC9793A);
    head->graphics().drawCircle(0, 0, 48);
    // Runs for side = -1 and 1 only, mirroring parts about the head's centre at x = -110: ears at
    // -140 and -80, eyes at -128 and -92. The shine uses -108 instead, so both highlights sit 2
    // units to the same side, as if lit from one direction.
    for (int side = -1; side <= 1; side += 2) {
        Shape* ear = b.shape(*patient, -110 + side * 30.0, -78);
        ear->graphics().beginFill(0xF2A65A);
        ear->graphics().lineStyle(3, 0xC9793A);
        ear->graphics().drawPolygon({{-16, 14}, {0, -22}, {16, 14}});
        Shape* eye = b.shape(*patient, -110 + side * 18.0, -48);
        eye->graphics().beginFill(0x3A2A20);
        eye->graphics().drawEllipse(-5, -8, 10, 16);
        Shape* shine = b.shape(*patient, -108 + side * 18.0, -52);
        shine->graphics().beginFill(0xFFFFFF);
        shine->graphics().drawCircle(0, 0, 2.5);
    }
    Shape* nose = b.shape(*patient, -110, -28);
    nose->graphics().beginFill(0xF07C8C);
    nose->graphics().drawEllipse(-6, -4, 12, 8);
    Shape* mouth = b.shape(*patient, -110, -22);
    mouth->graphics().lineStyle(2, 0x6B3F2A);
    mouth->graphics().moveTo(-8, 4);
    mouth->graphics().curveTo(-4, 9, 0, 2);
    mouth->graphics().curveTo(4, 9, 8, 4);

    // 4. Spots of dirt and germs on the patient, one of which cleans itself.
    Sprite* spots = b.layer(stage);
    // Has the same origin as the patient layer, so spot coordinates can be read as positions on
    // the body. Change both together.
    spots->setPosition(190, 300);
    const double spotXY[][2] = {{-40, -10}, {10, 15}, {55, -15}, {-70, 20}, {85, 20}, {30, -30}};
    for (const auto& p : spotXY) {
        Shape* s = b.shape(*spots, p[0], p[1]);
        s->graphics().beginGradientFill(GradientType::Radial, {0x7BC043, 0x4E8A2A}, {0.9, 0.7},
                                        {0, 255}, GradientStyle::createBox(30, 30, 0, -15, -15));
        s->graphics().lineStyle(2, 0x3D6B21, 0.8);
        s->graphics().drawCircle(0, 0, 13);
        for (int k = 0; k < 3; ++k) {
            // Puts three dots in a shallow V: offsets (-6, -3), (0, 3) and (6, -3). For the spot
            // at (-40, -10) they land at (-46, -13), (-40, -7) and (-34, -13).
            Shape* dot = b.shape(*spots, p[0] + (k - 1) * 6.0, p[1] - 3 + k % 2 * 6.0);
            dot->graphics().beginFill(0x2F4F1A, 0.8);
            dot->graphics().drawCircle(0, 0, 2);
        }
    }
    // Child 0 is the first spot because each spot is added before its own dots. The unchecked cast
    // relies on that child being a Shape, so nothing else may be put in front of it.
    scene.spot = static_cast<Shape*>(spots->getChildAt(0));

    // 5. Doctor: a round friendly face with a cap and a stethoscope.
    Sprite* doctor = b.layer(stage);
    doctor->setPosition(60, 78);
    Shape* coat = b.shape(*doctor, 0, 70);
    linear(coat->graphics(), 0xFFFFFF, 0xDDEBF3, 92, 56);
    coat->graphics().lineStyle(3, 0x9FB8C8);
    coat->graphics().drawRoundRect(-46, 0, 92, 56, 36);
    Shape* face = b.shape(*doctor);
    face->graphics().beginFill(0xFFE0C2);
    face->graphics().lineStyle(3, 0xD9A37A);
    face->graphics().drawCircle(0, 20, 42);
    Shape* cap = b.shape(*doctor, 0, -18);
    cap->graphics().beginFill(0xFFFFFF);
    cap->graphics().lineStyle(3, 0x9FB8C8);
    cap->graphics().drawRoundRect(-34, -18, 68, 30, 14);
    Shape* capCross = b.shape(*doctor, 0, -10);
    capCross->graphics().beginFill(0xE8344E);
    capCross->graphics().drawRect(-3, -9, 6, 18);
    capCross->graphics().drawRect(-9, -3, 18, 6);
    // Mirrors an eye and a cheek about the face's centre line at x = 0, with side = -1 and then 1.
    for (int side = -1; side <= 1; side += 2) {
        Shape* eye = b.shape(*doctor, side * 14.0, 16);
        eye->graphics().beginFill(0x3A2A20);
        eye->graphics().drawCircle(0, 0, 4);
        Shape* cheek = b.shape(*doctor, side * 24.0, 32);
        cheek->graphics().beginFill(0xFF9AA8, 0.5);
        cheek->graphics().drawCircle(0, 0, 7);
    }
    Shape* smile = b.shape(*doctor, 0, 36);
    smile->graphics().lineStyle(3, 0x8A4B32);
    smile->graphics().moveTo(-12, 0);
    smile->graphics().curveTo(0, 12, 12, 0);
    Shape* scope = b.shape(*doctor, 0, 70);
    scope->graphics().lineStyle(4, 0x5A6B7A);
    scope->graphics().moveTo(-22, 0);
    scope->graphics().cubicCurveTo(-24, 34, 24, 34, 22, 0);

    // 6. Tools: the tray and its tools; the sponge is the one carried.
    Sprite* tools = b.layer(stage);
    Shape* tray = b.shape(*tools, 20, 440);
    linear(tray->graphics(), 0x7FD1C7, 0x3FA89B, 335, 62);
    tray->graphics().lineStyle(3, 0x2E7F75);
    tray->graphics().drawRoundRect(0, 0, 335, 62, 24);
    // A Sprite rather than a Shape, so that it can hold the holes as children and carry them along
    // when it moves.
    auto sponge = std::make_shared<Sprite>();
    sponge->setPosition(70, 470);
    sponge->graphics().beginGradientFill(GradientType::Linear, {0xFFF27A, 0xF7C531}, {1, 1},
                                         {0, 255}, GradientStyle::createBox(60, 40, 0.6, -30, -20));
    sponge->graphics().lineStyle(2, 0xC99A1E);
    sponge->graphics().drawRoundRect(-28, -18, 56, 36, 14);
    for (int k = 0; k < 4; ++k) {
        // Staggers the holes in two rows: (-14, 6), (-5, -5), (4, 6) and (13, -5).
        Shape* hole = b.shape(*sponge, -14 + k * 9.0, k % 2 ? -5 : 6);
        hole->graphics().beginFill(0xE0A91C, 0.7);
        hole->graphics().drawCircle(0, 0, 3);
    }
    tools->addChild(sponge);
    // The sponge did not come from the builder's shape(), so it is counted by hand; its holes
    // already were.
    ++scene.shapeCount;
    scene.tool = sponge.get();
    for (int k = 0; k < 3; ++k) {
        Shape* t = b.shape(*tools, 160 + k * 65.0, 470);
        t->graphics().beginFill(k == 0 ? 0x8FC9FF : k == 1 ? 0xFF9AA8 : 0xB8E986);
        t->graphics().lineStyle(2, 0x4A6A8A);
        t->graphics().drawRoundRect(-20, -20, 40, 40, 12);
    }

    // 7. Speech bubble with the doctor's words.
    Sprite* bubble = b.layer(stage);
    bubble->setPosition(125, 100);
    Shape* balloon = b.shape(*bubble);
    balloon->graphics().beginFill(0xFFFFFF, 0.95);
    balloon->graphics().lineStyle(3, 0x6BB7E0);
    balloon->graphics().drawRoundRect(0, 0, 210, 70, 30);
    // Added after the balloon and drawn without an outline, so its fill covers the balloon's
    // border where the two meet and they read as one piece.
    Shape* pointer = b.shape(*bubble);
    pointer->graphics().beginFill(0xFFFFFF, 0.95);
    pointer->graphics().drawPolygon({{8, 40}, {-14, 52}, {18, 58}});
    auto words = std::make_shared<TextField>(
        "Let's clean Kitty!", TextStyle{"DejaVu Sans", 16, 0x2C5A7A, true, TextAlign::Center});
    // Leaves a margin of 10 on each side of the 210-wide balloon; the centred text is laid out
    // within this width.
    words->setWrapWidth(190);
    words->setPosition(10, 12);
    bubble->addChild(words);
    auto hint =
        std::make_shared<TextField>("Drag the sponge", TextStyle{"DejaVu Sans", 12, 0x4A7A9A});
    hint->setPosition(52, 44);
    bubble->addChild(hint);

    // 8. Sparkles: translucent stars over everything.
    Sprite* sparkles = b.layer(stage);
    for (int k = 0; k < 8; ++k) {
        Shape* star = b.shape(*sparkles, 40 + k * 42.0, 250 + (k % 3) * 30.0);
        star->setAlpha(0.6);
        std::vector<Point> pts;
        // Ten corners 36 degrees apart alternate between radius 10 and 4, giving five points.
        // Starting at -90 degrees puts the first tip straight up at (0, -10); the next corner, an
        // inner one, is at about (2.4, -3.2).
        for (int i = 0; i < 10; ++i) {
            const double r = i % 2 ? 4 : 10;
            const double a = i * std::numbers::pi / 5 - std::numbers::pi / 2;
            pts.push_back({r * std::cos(a), r * std::sin(a)});
        }
        star->graphics().beginFill(0xFFF7A8);
        star->graphics().lineStyle(1, 0xFFD23F);
        star->graphics().drawPolygon(pts);
    }
    // Must follow the last layer's setPosition, since it copies where each layer rests. It also
    // keeps layerHome the same length and order as layers, which animateMoving relies on when it
    // indexes both.
    for (Sprite* l : scene.layers) scene.layerHome.push_back({l->x(), l->y()});
    return scene;
}

// Positions depend on the frame alone, so a frame can be repeated or skipped without drift.
void animateTypical(DemoScene& scene, int frame) {
    const double t = frame * 0.05;
    // The vertical swing runs at twice the horizontal rate, which traces a figure of eight across
    // x = 100 to 280 and y = 275 to 325. Frame 0 starts at its middle, (190, 300), the patient's
    // origin.
    scene.tool->setPosition(190 + 90 * std::sin(t), 300 + 25 * std::sin(2 * t));
    // Swings between 1 and 0, about 42 frames per cycle. At 1 the spot has full size and opacity;
    // at 0 it is down to scale 0.6 and alpha 0.4.
    const double pulse = 0.5 + 0.5 * std::cos(t * 3);
    scene.spot->setScale(0.6 + 0.4 * pulse);
    scene.spot->setAlpha(0.4 + 0.6 * pulse);
}

void animateMoving(DemoScene& scene, int frame) {
    const double t = frame * 0.05;
    for (std::size_t i = 0; i < scene.layers.size(); ++i) {
        // One radian of lag per layer keeps neighbours from swaying in step. Offsets are added to
        // the resting place, not the current position, so they never pile up.
        const double phase = t + static_cast<double>(i);
        scene.layers[i]->setPosition(scene.layerHome[i].x + 3 * std::sin(phase),
                                     scene.layerHome[i].y + 2 * std::cos(phase));
    }
    // The sponge and spot move inside their layers, so this motion adds to the sway and neither
    // overwrites the other.
    animateTypical(scene, frame);
}

}  // namespace reel::demo
