/*
 * Loads real shared libraries through NativeExtension and checks values on their way into a named
 * function and back. The failure tests look for a fragment of the error text, so each refusal is
 * known to happen for its own reason. Opening comes first in each test, because functions are
 * called on the object that open returns.
 */
#include "reel/platform/NativeExtension.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace reel {
namespace {

// The folder is set by the build through a macro and holds the libraries that the tests open.
const std::filesystem::path kFolder = REEL_TEST_EXTENSIONS_DIR;

TEST(NativeExtension, CallsNamedFunctionsWithValues) {
    std::string error;
    auto extension = NativeExtension::open(kFolder, "com.reel.testext", &error);
    ASSERT_TRUE(extension) << error;
    EXPECT_EQ(extension->id(), "com.reel.testext");
    // Text, number, bytes and a record go through one call, so a kind of value that is lost or
    // changed in transfer breaks the comparison below.
    const ValueList args = {"0123456789A", 2.5, Bytes{1, 2}, Value::record({{"k", true}})};
    auto echoed = extension->call("echo", args, &error);
    ASSERT_TRUE(echoed) << error;
    // echo returns its whole argument list as a single list value.
    EXPECT_EQ(*echoed, Value(args));
    // Here 1 + 2 + 39 gives 42. The error pointer may be left out, and a function without a result
    // yields an empty Value, which is different from a failed call.
    EXPECT_EQ(extension->call("sum", {1, 2, 39}), Value(42));
    EXPECT_EQ(extension->call("nothing"), Value());
}

TEST(NativeExtension, FailuresComeBackWithTheirReason) {
    auto extension = NativeExtension::open(kFolder, "com.reel.testext");
    ASSERT_TRUE(extension);
    std::string error;
    EXPECT_FALSE(extension->call("AndroidAirStartBaiDuPush", {"key"}, &error));
    EXPECT_NE(error.find("no function AndroidAirStartBaiDuPush"), std::string::npos) << error;
    EXPECT_FALSE(extension->call("garbage", {}, &error));
    EXPECT_NE(error.find("unreadable"), std::string::npos) << error;
    // A Function value cannot be passed to an extension. The call fails although echo itself
    // exists.
    EXPECT_FALSE(extension->call(
        "echo", {Value(Function([](const ValueList&) { return Value(); }))}, &error));
    EXPECT_NE(error.find("callable"), std::string::npos) << error;
}

// Three different failures: no file for the id, a library that loads but lacks the entry points,
// and a file that is not a library. The last one shows that the id plus ".so" is the file name
// looked for.
TEST(NativeExtension, MissingOrForeignLibrariesFailToOpen) {
    TempFolder empty;
    std::string error;
    EXPECT_FALSE(NativeExtension::open(empty.path(), "com.plumtoy.baidupush", &error));
    EXPECT_NE(error.find("no extension"), std::string::npos);
    EXPECT_FALSE(NativeExtension::open(kFolder, "com.reel.noentry", &error));
    EXPECT_NE(error.find("entry points"), std::string::npos) << error;
    writeAllBytes(empty / "com.reel.fake.so", "not a library");
    EXPECT_FALSE(NativeExtension::open(empty.path(), "com.reel.fake", &error));
    EXPECT_NE(error.find("cannot load"), std::string::npos) << error;
}

class NativeExtensionRefusesId : public ::testing::TestWithParam<const char*> {};

TEST_P(NativeExtensionRefusesId, WithoutTouchingTheFileSystem) {
    std::string error;
    EXPECT_FALSE(NativeExtension::isValidId(GetParam()));
    EXPECT_FALSE(NativeExtension::open(kFolder, GetParam(), &error));
    EXPECT_NE(error.find("refused"), std::string::npos) << error;
}

// The ids would form a path if they were accepted, so separators of both kinds, a leading dot, a
// double dot, a space and the empty id are refused. The error must say "refused", which tells this
// apart from a file that was merely not found.
INSTANTIATE_TEST_SUITE_P(Ids, NativeExtensionRefusesId,
                         ::testing::Values("", "../com.reel.testext", "com/reel/testext",
                                           "/tmp/com.reel.testext", "com..reel", ".hidden",
                                           "com.reel.testext\\x", "com.reel testext"));

}  // namespace
}  // namespace reel
