#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace reel {

// The fields of the application descriptor (application.xml shipped with the app):
//   <application><id>com.example.game</id><versionNumber>1.0.0</versionNumber>
//     <initialWindow><aspectRatio>portrait</aspectRatio></initialWindow></application>
// Elements are found at any depth (first occurrence wins); entities are decoded.
struct AppDescriptor {
    std::string id;
    std::string versionNumber;
    std::string aspectRatio;  // empty when the descriptor declares none

    // Fails with a reason (line number for malformed XML, the name of a missing
    // element) when the text is not well-formed or lacks id or versionNumber.
    static std::optional<AppDescriptor> parse(std::string_view xml, std::string* error = nullptr);
};

}  // namespace reel
