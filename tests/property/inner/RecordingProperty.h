#pragma once

#include "property/inner/PropertyBase.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kh::test {

// A property that records its starts and ends. Like the kinds that end for good, it can
// clear its display object on dispose (and then return at once from a repeated one);
// it can also throw from dispose or run a hook there.
class RecordingProperty : public PropertyBase {
  public:
    explicit RecordingProperty(bool clearsUi = false) : clearsUi_(clearsUi) {}

    int inits = 0;
    // Ends that did something, and every call of dispose.
    int disposes = 0;
    int disposeCalls = 0;
    // The display object each init saw.
    std::vector<const reel::DisplayObject*> initUis;
    bool throwOnDispose = false;
    std::function<void()> onDispose;

    // Ends the behaviour from inside, as a popup closing or a flash finishing does.
    void endItself() { dispose(); }

  protected:
    void init() override {
        PropertyBase::init();
        ++inits;
        initUis.push_back(_ui.get());
    }
    void dispose() override {
        ++disposeCalls;
        if (clearsUi_ && !_ui) return;
        ++disposes;
        if (clearsUi_) _ui.reset();
        if (onDispose) onDispose();
        if (throwOnDispose) throw std::runtime_error("dispose failed");
        PropertyBase::dispose();
    }

  private:
    bool clearsUi_;
};

}  // namespace kh::test
