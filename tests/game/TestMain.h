#pragma once
// The main module with its registries and its screen stack open to the tests.
#include "game/MainBase.h"
#include "game/PushUI.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace kh::test {

class TestMain : public MainBase {
  public:
    using MainBase::addLevel;
    using MainBase::addSmartGame;
    PushUI& entry(int index) const { return *uiStack.at(static_cast<std::size_t>(index)); }
    const std::vector<std::shared_ptr<PushUI>>& stack() const { return uiStack; }
};

}  // namespace kh::test
