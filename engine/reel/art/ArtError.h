#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace reel {

// One fault of an art library, located as precisely as the fault allows: the file, the
// library's name, the symbol and the path of the child inside it.
struct ArtIssue {
    std::string file;
    std::string library;
    std::string symbol;
    std::string where;  // "child ToolPlate/knob", "frame 12", "layer arm: keyframe 5" ...
    std::string message;

    // "FILE: library L: symbol S: child C: message", leaving out what is not known.
    std::string toString() const;
};

// A library that cannot be used. what() lists every issue, one per line.
class ArtError : public std::runtime_error {
  public:
    explicit ArtError(std::vector<ArtIssue> issues);
    explicit ArtError(const std::string& message)
        : ArtError(std::vector<ArtIssue>{{{}, {}, {}, {}, message}}) {}
    const std::vector<ArtIssue>& issues() const { return issues_; }

  private:
    std::vector<ArtIssue> issues_;
};

}  // namespace reel
