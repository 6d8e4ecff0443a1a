// reel-demo: builds the demo scene and writes a screenshot, or shows it in a window.
#include "DemoScene.h"
#include "reel/app/Engine.h"
#include "reel/app/headless/HeadlessRunner.h"
#include "reel/app/sdl/WindowRunner.h"
#include "reel/display/Stage.h"
#include "reel/render/Renderer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: reel-demo [--out FILE.png] [--size WxH] [--window] [--fullscreen] "
                 "[--ticks N]\n");
}

}  // namespace

// Exits with 2 for a bad command line and 1 when the screenshot fails; in window mode the runner's
// result is passed on. An option that lacks its value is treated as unknown.
int main(int argc, char** argv) {
    std::string out = "reel-demo.png";
    // The default size is exactly twice the 375 x 512 scene.
    int width = 750, height = 1024, ticks = 1;
    bool window = false, fullscreen = false, ticksGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--out" && hasValue) {
            out = argv[++i];
        } else if (arg == "--size" && hasValue) {
            // Both numbers must parse and lie in 1 to 8192. The index has already moved on by the
            // time the message is printed, so it shows the value, not the option.
            if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 1 || height < 1 ||
                width > 8192 || height > 8192) {
                std::fprintf(stderr, "reel-demo: bad size %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--ticks" && hasValue) {
            // Text that is not a number gives 0, and negative counts are raised to 0.
            ticks = std::atoi(argv[++i]);
            ticksGiven = true;
            if (ticks < 0) ticks = 0;
        } else if (arg == "--window") {
            window = true;
        } else if (arg == "--fullscreen") {
            window = fullscreen = true;
        } else {
            usage();
            return 2;
        }
    }

    reel::EngineSettings settings;
    reel::Engine engine(settings);
    reel::demo::DemoScene scene = reel::demo::buildDemoScene(engine.stage());
    int frame = 0;
    engine.loop().addHook(reel::Loop::Phase::Display,
                          [&](double) { reel::demo::animateTypical(scene, frame++); });

    if (window) {
        reel::WindowSettings ws;
        ws.fullscreen = fullscreen;
        // With --ticks the window closes itself after that many ticks.
        if (ticksGiven) ws.maxTicks = ticks;
        ws.title = "reel demo";
        reel::RendererOptions ro;
        reel::WindowRunner runner(engine, reel::createRenderer(ro), ws);
        return runner.run();
    }

    // Only this path uses the size and output name; the window path has returned by now.
    reel::RendererOptions ro;
    ro.width = width;
    ro.height = height;
    reel::HeadlessRunner runner(engine, reel::createRenderer(ro));
    runner.step(ticks);
    std::string error;
    if (!runner.screenshot(out, &error)) {
        std::fprintf(stderr, "reel-demo: %s\n", error.c_str());
        return 1;
    }
    std::printf("reel-demo: wrote %s (%dx%d)\n", out.c_str(), width, height);
    return 0;
}
