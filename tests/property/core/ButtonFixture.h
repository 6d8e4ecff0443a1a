#pragma once

#include "property/inner/PropertyFixture.h"

namespace kh::test {

// The property fixture with the shared UI sounds loaded.
class ButtonFixture : public PropertyFixture {
  protected:
    void SetUp() override {
        PropertyFixture::SetUp();
        loadUiSounds();
    }
};

}  // namespace kh::test
