/*
 * Drives the engine on a virtual clock, with code or a parsed script as the source of input.
 * Script commands go through the same public methods that code calls, so both are recorded alike.
 * Steps are counted while recording and written as a single wait just before the next pointer
 * line, which keeps time and input in order. Pictures are rendered from the stage when asked for
 * and then widened to the configured output.
 */
#include "reel/app/headless/HeadlessRunner.h"

#include "reel/app/Engine.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <cstdio>
#include <ostream>

namespace reel {

HeadlessRunner::HeadlessRunner(Engine& engine, std::unique_ptr<Renderer> renderer,
                               HeadlessSettings settings)
    : engine_(engine), loop_(engine), renderer_(std::move(renderer)), settings_(settings) {
    // Layout must measure text the way it will be drawn.
    if (renderer_) engine_.stage().setTextMeasurer(renderer_->textMeasurer());
}

void HeadlessRunner::recordInput(std::ostream* out) {
    // Ticks counted so far belong to the old stream, so they are written before it is replaced.
    flushRecordedWait();
    record_ = out;
    // The default six significant digits would turn 1234.567 into 1234.57 and replay the press
    // elsewhere. The setting stays on the caller's stream.
    if (record_) record_->precision(10);
}

void HeadlessRunner::flushRecordedWait() {
    if (record_ && recordedWait_ > 0) *record_ << "wait " << recordedWait_ << '\n';
    recordedWait_ = 0;
}

HeadlessRunner::~HeadlessRunner() {
    // Ticks after the last input are written here, so the recording stream must outlive the runner
    // or be detached first with recordInput(nullptr).
    flushRecordedWait();
}

void HeadlessRunner::step(std::int64_t ticks) {
    // The flag is read between ticks, so a quit requested during a tick lets that tick finish.
    // Nothing here clears it: later calls step nothing.
    for (std::int64_t i = 0; i < ticks && !quit_; ++i) {
        if (record_) ++recordedWait_;
        loop_.runTicks(1);
        if (settings_.renderEveryTick && renderer_) renderer_->render(engine_.stage());
    }
}

void HeadlessRunner::pointerDown(double x, double y) {
    flushRecordedWait();
    if (record_) *record_ << "press " << x << ' ' << y << '\n';
    engine_.pointerDown(x, y);
}
void HeadlessRunner::pointerMove(double x, double y) {
    flushRecordedWait();
    if (record_) *record_ << "move " << x << ' ' << y << '\n';
    engine_.pointerMove(x, y);
}
void HeadlessRunner::pointerUp(double x, double y) {
    flushRecordedWait();
    if (record_) *record_ << "release " << x << ' ' << y << '\n';
    engine_.pointerUp(x, y);
}

std::optional<Image> HeadlessRunner::capture() {
    if (!renderer_) return std::nullopt;
    renderer_->render(engine_.stage());
    return framed(renderer_->frameImage());
}

Image HeadlessRunner::framed(Image picture) const {
    // Pictures are only ever widened; one of another height than the output comes back as drawn.
    if (picture.empty() || settings_.outputWidth <= picture.width ||
        settings_.outputHeight != picture.height)
        return picture;
    Image out(settings_.outputWidth, picture.height);
    // An odd remainder goes to the right: a 50-wide picture in 101 leaves 25 columns on the left
    // and 26 on the right.
    const int x0 = (out.width - picture.width) / 2;
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t left = picture.at(0, y);
        const std::uint32_t right = picture.at(picture.width - 1, y);
        for (int x = 0; x < x0; ++x) out.at(x, y) = left;
        for (int x = 0; x < picture.width; ++x) out.at(x0 + x, y) = picture.at(x, y);
        for (int x = x0 + picture.width; x < out.width; ++x) out.at(x, y) = right;
    }
    return out;
}

bool HeadlessRunner::screenshot(const std::string& path, std::string* error) {
    if (!renderer_) {
        if (error) *error = "no renderer: screenshots need one";
        return false;
    }
    renderer_->render(engine_.stage());
    return renderer_->writePng(framed(renderer_->frameImage()), path, error);
}

bool HeadlessRunner::runScript(const PointerScript& script, std::string* error) {
    for (const ScriptCommand& c : script.commands) {
        // Quitting drops the remaining commands, screenshots included, yet still counts as
        // success, so run() returns 0.
        if (quit_) break;
        switch (c.kind) {
            case ScriptCommand::Kind::Press:
                pointerDown(c.x, c.y);
                break;
            case ScriptCommand::Kind::Move:
                pointerMove(c.x, c.y);
                break;
            case ScriptCommand::Kind::Release:
                pointerUp(c.x, c.y);
                break;
            case ScriptCommand::Kind::Wait:
                step(c.ticks);
                break;
            case ScriptCommand::Kind::Screenshot: {
                std::string why;
                if (!screenshot(c.file, &why)) {
                    if (error) *error = "line " + std::to_string(c.line) + ": " + why;
                    return false;
                }
                break;
            }
        }
    }
    return true;
}

int HeadlessRunner::run() {
    if (!script_) {
        step(settings_.ticks);
        return 0;
    }
    std::string error;
    if (!runScript(*script_, &error)) {
        std::fprintf(stderr, "headless: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace reel
