/*
 * Checks a descriptor's XML and pulls the application's fields out of it. The reader walks the
 * text once, keeping the open elements on a stack; text gathers on the innermost one, and closing
 * an element files its trimmed text in a map under its local name. parse looks at that map only
 * after the whole text has been accepted, so a fault near the end rejects fields already found.
 * The position and line count are shared by the helpers, and a reader serves a single pass.
 */
#include "reel/platform/AppDescriptor.h"

#include "reel/core/Utf8.h"

#include <cctype>
#include <cstdint>
#include <map>
#include <vector>

namespace reel {

namespace {

// A small well-formedness reader: enough XML for a packaging descriptor (declaration,
// comments, doctype, elements with attributes, text with entities, CDATA), strict about
// nesting so that a damaged file is reported instead of half-read.
class DescriptorReader {
  public:
    explicit DescriptorReader(std::string_view text) : text_(text) {}

    // Each turn consumes one run of text or one piece of markup. The prefix tests run from
    // specific to general: "<!--" and "<![CDATA[" must come before "<!", and the opening tag is
    // what remains. On false, error holds the reason and firstText may be partly filled.
    bool read(std::map<std::string, std::string, std::less<>>& firstText, std::string& error) {
        bool rootSeen = false;
        while (pos_ < text_.size()) {
            if (text_[pos_] != '<') {
                const std::size_t start = pos_;
                while (pos_ < text_.size() && text_[pos_] != '<') {
                    advance();
                }
                std::string decoded;
                if (!decodeText(text_.substr(start, pos_ - start), decoded, error)) {
                    return false;
                }
                // Blank text around the root, such as the newline after the declaration, is
                // accepted and dropped.
                if (stack_.empty()) {
                    if (!isBlank(decoded)) {
                        return fail(error, "text outside the root element");
                    }
                } else {
                    // Appended, since children, comments and CDATA split an element's text: in
                    // <a>x<b/>y</a> the text of a is "xy".
                    stack_.back().text += decoded;
                }
                continue;
            }
            if (startsWith("<?")) {
                if (!skipPast("?>")) {
                    return fail(error, "unterminated processing instruction");
                }
            } else if (startsWith("<!--")) {
                if (!skipPast("-->")) {
                    return fail(error, "unterminated comment");
                }
            } else if (startsWith("<![CDATA[")) {
                if (stack_.empty()) {
                    return fail(error, "CDATA outside the root element");
                }
                // The opening mark is 9 characters long. For "<![CDATA[a&b]]>" at position 0,
                // start is 9 and skipPast stops at 15, so 15 - 3 - 9 = 3 characters are kept,
                // without entity decoding.
                const std::size_t start = pos_ + 9;
                if (!skipPast("]]>")) {
                    return fail(error, "unterminated CDATA section");
                }
                stack_.back().text += std::string(text_.substr(start, pos_ - 3 - start));
            } else if (startsWith("<!")) {
                // A declaration such as a doctype may stand only before the root element.
                if (rootSeen || !skipPast(">")) {
                    return fail(error, "misplaced or unterminated declaration");
                }
            } else if (startsWith("</")) {
                pos_ += 2;
                const std::string name = readName();
                skipSpace();
                if (name.empty() || pos_ >= text_.size() || text_[pos_] != '>') {
                    return fail(error, "malformed closing tag");
                }
                ++pos_;
                // Names are compared with their prefix, so </id> does not close <air:id>.
                if (stack_.empty() || stack_.back().name != name) {
                    return fail(error, "closing tag </" + name + "> does not match");
                }
                closeElement(firstText);
            } else {
                ++pos_;
                const std::string name = readName();
                if (name.empty()) {
                    return fail(error, "malformed tag");
                }
                // An empty stack after a root was seen means that root has already closed.
                if (stack_.empty() && rootSeen) {
                    return fail(error, "more than one root element");
                }
                rootSeen = true;
                bool selfClosing = false;
                if (!readAttributes(selfClosing, error)) {
                    return false;
                }
                // A self-closing element is pushed and closed like the others, so <id/> files an
                // empty text and a later <id> cannot replace it.
                stack_.push_back({name, {}});
                if (selfClosing) {
                    closeElement(firstText);
                }
            }
        }
        if (!stack_.empty()) {
            return fail(error, "element <" + stack_.back().name + "> is not closed");
        }
        if (!rootSeen) {
            return fail(error, "no root element");
        }
        return true;
    }

  private:
    // An element not yet closed: its name as written and the text found directly inside it so far.
    struct Open {
        std::string name;
        std::string text;
    };

    static bool isBlank(std::string_view s) {
        for (char c : s) {
            // The cast matters because isspace is undefined for negative values, which bytes of
            // 0x80 and up can be where char is signed.
            if (std::isspace(static_cast<unsigned char>(c)) == 0) {
                return false;
            }
        }
        return true;
    }

    static std::string trimmed(const std::string& s) {
        std::size_t b = 0;
        std::size_t e = s.size();
        while (b < e && std::isspace(static_cast<unsigned char>(s[b])) != 0) {
            ++b;
        }
        while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])) != 0) {
            --e;
        }
        return s.substr(b, e - b);
    }

    // Needs a non-empty stack. try_emplace keeps the text filed first, and filing happens on
    // closing, so of two nested elements with the same name the inner one wins.
    void closeElement(std::map<std::string, std::string, std::less<>>& firstText) {
        Open element = std::move(stack_.back());
        stack_.pop_back();
        // Namespaced descriptors ("air:id") are matched by their local name.
        const std::size_t colon = element.name.find(':');
        const std::string local =
            colon == std::string::npos ? element.name : element.name.substr(colon + 1);
        firstText.try_emplace(local, trimmed(element.text));
    }

    // Counts lines for error messages. Code that moves pos_ directly does so only over characters
    // that cannot be a newline; anything else has to come through here.
    void advance() {
        if (text_[pos_] == '\n') {
            ++line_;
        }
        ++pos_;
    }

    bool startsWith(std::string_view s) const { return text_.substr(pos_).starts_with(s); }

    // Leaves pos_ and the line alone when the end mark is missing, so the error names the line
    // where the construct began.
    bool skipPast(std::string_view end) {
        const std::size_t found = text_.find(end, pos_);
        if (found == std::string_view::npos) {
            return false;
        }
        while (pos_ < found + end.size()) {
            advance();
        }
        return true;
    }

    void skipSpace() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])) != 0) {
            advance();
        }
    }

    std::string readName() {
        std::string name;
        while (pos_ < text_.size()) {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            // Bytes from 0x80 up are accepted, which keeps UTF-8 names whole. An empty result
            // tells the caller that no name starts here.
            if (std::isalnum(c) == 0 && c != '_' && c != '-' && c != '.' && c != ':' && c < 0x80) {
                break;
            }
            name.push_back(text_[pos_++]);
        }
        return name;
    }

    // Reads up to and including the tag's end. Attribute values are checked for form and then
    // dropped, their entities left undecoded. selfClosing is only ever set to true, so the caller
    // must start it at false.
    bool readAttributes(bool& selfClosing, std::string& error) {
        while (true) {
            skipSpace();
            if (pos_ >= text_.size()) {
                return fail(error, "unterminated tag");
            }
            if (text_[pos_] == '>') {
                ++pos_;
                return true;
            }
            if (startsWith("/>")) {
                pos_ += 2;
                selfClosing = true;
                return true;
            }
            if (readName().empty()) {
                return fail(error, "malformed attribute");
            }
            skipSpace();
            if (pos_ >= text_.size() || text_[pos_] != '=') {
                return fail(error, "attribute without a value");
            }
            ++pos_;
            skipSpace();
            if (pos_ >= text_.size() || (text_[pos_] != '"' && text_[pos_] != '\'')) {
                return fail(error, "attribute value without quotes");
            }
            // The value ends at the same kind of quote that opened it; the other kind may appear
            // inside.
            const char quote = text_[pos_++];
            while (pos_ < text_.size() && text_[pos_] != quote) {
                if (text_[pos_] == '<') {
                    return fail(error, "'<' inside an attribute value");
                }
                advance();
            }
            if (pos_ >= text_.size()) {
                return fail(error, "unterminated attribute value");
            }
            ++pos_;
        }
    }

    // Decodes in one pass and does not look at its output again, so "&amp;lt;" becomes the text
    // "&lt;" and not "<".
    bool decodeText(std::string_view raw, std::string& out, std::string& error) {
        static const std::map<std::string_view, char> named = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                out.push_back(raw[i]);
                continue;
            }
            const std::size_t end = raw.find(';', i);
            // At most nine characters fit between '&' and ';'. That leaves eight decimal or seven
            // hex digits for a reference, which always fit an unsigned long, so stoul below cannot
            // throw for range.
            if (end == std::string_view::npos || end - i > 10) {
                return fail(error, "malformed entity");
            }
            const std::string_view entity = raw.substr(i + 1, end - i - 1);
            if (auto it = named.find(entity); it != named.end()) {
                out.push_back(it->second);
            } else if (entity.size() > 1 && entity[0] == '#') {
                // "&#65;" and "&#x41;" both give "A". The marker must be a lower-case x, and
                // "&#x;" fails because no digits remain.
                const bool hex = entity[1] == 'x';
                const std::string digits(entity.substr(hex ? 2 : 1));
                if (digits.empty() ||
                    digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                        std::string::npos) {
                    return fail(error, "malformed character reference");
                }
                const unsigned long cp = std::stoul(digits, nullptr, hex ? 16 : 10);
                if (cp == 0 || cp > 0x10FFFF) {
                    return fail(error, "character reference out of range");
                }
                appendUtf8(out, static_cast<char32_t>(cp));
            } else {
                return fail(error, "unknown entity &" + std::string(entity) + ";");
            }
            // Lands on the ';', and the loop's own step moves past it.
            i = end;
        }
        return true;
    }

    // Returns false so that callers can report and leave in one statement.
    bool fail(std::string& error, const std::string& what) const {
        error = "malformed descriptor XML at line " + std::to_string(line_) + ": " + what;
        return false;
    }

    // A view, not a copy: the text must outlive the reader.
    std::string_view text_;
    std::size_t pos_ = 0;
    int line_ = 1;
    std::vector<Open> stack_;
};

}  // namespace

// error may be null and is written only on failure.
std::optional<AppDescriptor> AppDescriptor::parse(std::string_view xml, std::string* error) {
    std::map<std::string, std::string, std::less<>> firstText;
    std::string reason;
    DescriptorReader reader(xml);
    if (!reader.read(firstText, reason)) {
        if (error != nullptr) {
            *error = reason;
        }
        return std::nullopt;
    }
    AppDescriptor out;
    // Pairs each required element with the member it fills. An element that is blank after
    // trimming is reported like a missing one.
    for (auto [name, field] :
         {std::pair{"id", &out.id}, std::pair{"versionNumber", &out.versionNumber}}) {
        auto it = firstText.find(name);
        if (it == firstText.end() || it->second.empty()) {
            if (error != nullptr) {
                *error = std::string("descriptor has no <") + name + "> element";
            }
            return std::nullopt;
        }
        *field = it->second;
    }
    // Optional: its absence is no error, and its value is passed on unchecked.
    if (auto it = firstText.find("aspectRatio"); it != firstText.end()) {
        out.aspectRatio = it->second;
    }
    return out;
}

}  // namespace reel
