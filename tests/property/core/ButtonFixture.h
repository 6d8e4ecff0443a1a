#pragma once

#include "property/core/SoundControllerButtonProperty.h"
#include "property/inner/PropertyFixture.h"

namespace kh::test {

// The property fixture with the shared UI sounds loaded and the mute flag reset.
class ButtonFixture : public PropertyFixture {
  protected:
    void SetUp() override {
        PropertyFixture::SetUp();
        loadUiSounds();
    }
    void resetShared() override {
        PropertyFixture::resetShared();
        SoundControllerButtonProperty::reset();
    }
};

}  // namespace kh::test
