#pragma once
#include <string>
#include <string_view>

namespace reef {

/// An object's tag ("Untagged", "MainCamera"): one of the few names that many objects share, each kept once,
/// so that a tag is a pointer and a copy of an object copies no text.
class Tag {
public:
    /// The tag of an object nobody tagged.
    static constexpr std::string_view untagged = "Untagged";

    Tag() : text(&untaggedText()) {}
    Tag(std::string_view name) : text(&intern(name)) {}
    Tag& operator=(std::string_view name) {
        text = &intern(name);
        return *this;
    }

    /// The tag's text.
    const std::string& str() const { return *text; }
    operator std::string_view() const { return *text; }
    friend bool operator==(const Tag& a, std::string_view b) { return *a.text == b; }
    friend bool operator==(const Tag& a, const Tag& b) { return a.text == b.text; }

private:
    /// The one kept text equal to `name`, kept for good.
    static const std::string& intern(std::string_view name);
    static const std::string& untaggedText() {
        static const std::string& kept = intern(untagged);
        return kept;
    }
    const std::string* text;
};

} // namespace reef
