#include "kit/api/BaiDuPushExtenContent.h"
#include "kit/api/PlatformFixture.h"
#include "reel/platform/NativeExtension.h"
#include "runtime/Runtime.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kh {
namespace {

using reel::Value;

class PushTest : public test::PlatformFixture {
  protected:
    std::filesystem::path extensionsFolder() const { return root / "app" / "extensions"; }

    void installExtension() {
        std::filesystem::create_directories(extensionsFolder());
        std::filesystem::copy_file(KH_TEST_PUSH_EXTENSION,
                                   extensionsFolder() / "com.plumtoy.baidupush.so",
                                   std::filesystem::copy_options::overwrite_existing);
        probe = reel::NativeExtension::open(extensionsFolder(), "com.plumtoy.baidupush");
        ASSERT_TRUE(probe);
        probe->call("forget");
    }

    // What the extension was asked, as a list of [function, args].
    Value calls() { return probe ? probe->call("recordedCalls").value_or(Value()) : Value(); }

    std::unique_ptr<reel::NativeExtension> probe;
};

struct KeyCase {
    const char* key;
    bool starts;
};

class PushKeyTest : public PushTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(PushKeyTest, StartsOnlyWithAKeyLongerThanTenCharacters) {
    installExtension();
    auto push = BaiDuPushExtenContent::getInstance();
    ASSERT_TRUE(push->hasContext());
    push->startWork(GetParam().key);
    if (GetParam().starts) {
        EXPECT_EQ(calls(), Value::list({Value::list(
                               {"AndroidAirStartBaiDuPush", Value::list({GetParam().key})})}));
    } else {
        EXPECT_EQ(calls(), Value::list());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, PushKeyTest,
                         ::testing::Values(KeyCase{"", false}, KeyCase{"0123456789", false},
                                           KeyCase{"0123456789a", true},
                                           KeyCase{"a1B2c3D4e5F6g7H8", true},
                                           // Ten characters of three bytes each.
                                           KeyCase{"推送推送推送推送推送", false},
                                           KeyCase{"推送推送推送推送推送键", true}));

TEST_F(PushTest, SharedOnceTheExtensionOpens) {
    installExtension();
    auto first = BaiDuPushExtenContent::getInstance();
    EXPECT_EQ(BaiDuPushExtenContent::getInstance(), first);
}

TEST_F(PushTest, MissingExtensionGivesAWrapperThatDoesNothingAndTriesAgainLater) {
    auto none = BaiDuPushExtenContent::getInstance();
    EXPECT_FALSE(none->hasContext());
    none->startWork("0123456789abcdef");
    EXPECT_NE(BaiDuPushExtenContent::getInstance(), none) << "a failed open is not kept";

    installExtension();
    auto opened = BaiDuPushExtenContent::getInstance();
    EXPECT_TRUE(opened->hasContext());
    opened->startWork("0123456789abcdef");
    EXPECT_EQ(calls().size(), 1u);
    none->startWork("0123456789abcdef");
    EXPECT_EQ(calls().size(), 1u);
}

TEST_F(PushTest, WithoutAPlatformThereIsNoContext) {
    Runtime services = Runtime::get();
    services.platform = nullptr;
    Runtime::install(services);
    EXPECT_FALSE(BaiDuPushExtenContent::getInstance()->hasContext());
}

}  // namespace
}  // namespace kh
