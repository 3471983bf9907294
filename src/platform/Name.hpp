/*
 * A string handle whose text is shared and counted. Each Name holds one pointer to a Text; copying
 * adds a holder, assigning or destroying gives one up, and the last holder deletes the Text. No
 * method edits a text in place, so a rename is not seen by the other holders. The count is a plain
 * integer, so Names that share a text must not be copied or dropped on several threads at once.
 */
#pragma once
#include "platform/ObjectPool.hpp"

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace reef {

/// An object's name. Copies of an object share its text until one of them is renamed, so that making a
/// board's copies copies no text. Reads as a string; renaming assigns a whole new name.
class Name {
public:
    // Even an empty name allocates a Text, so shared is never null and the readers need no check.
    Name() : Name(std::string{}) {}
    Name(std::string text) : shared(new Text{1, std::move(text)}) {}
    Name(std::string_view text) : Name(std::string(text)) {}
    Name(const char* text) : Name(std::string(text)) {}
    // No move is declared, so moving a Name copies it and the source keeps its text.
    Name(const Name& other) noexcept : shared(other.shared) { ++shared->holders; }
    Name& operator=(const Name& other) noexcept {
        // Counted up before drop, so that assigning a name to itself cannot bring the count to 0
        // and delete the text still in use.
        ++other.shared->holders;
        drop();
        shared = other.shared;
        return *this;
    }
    // When two names share a text, renaming one gives it a new Text with a count of 1 and takes
    // the old count from 2 to 1.
    Name& operator=(std::string text) { return *this = Name(std::move(text)); }
    Name& operator=(std::string_view text) { return *this = Name(text); }
    Name& operator=(const char* text) { return *this = Name(text); }
    ~Name() { drop(); }

    /// The text.
    const std::string& str() const { return shared->text; }
    operator const std::string&() const { return shared->text; }
    operator std::string_view() const { return shared->text; }
    /// True when both are the one text a copy shared and neither was renamed since.
    bool sameText(const Name& other) const { return shared == other.shared; }

    bool empty() const { return str().empty(); }
    std::size_t size() const { return str().size(); }
    const char* c_str() const { return str().c_str(); }
    char operator[](std::size_t i) const { return str()[i]; }
    auto begin() const { return str().begin(); }
    auto end() const { return str().end(); }
    template <class... A> std::size_t find(A&&... a) const { return str().find(std::forward<A>(a)...); }
    template <class... A> std::size_t rfind(A&&... a) const { return str().rfind(std::forward<A>(a)...); }
    std::string substr(std::size_t from, std::size_t count = std::string::npos) const {
        return str().substr(from, count);
    }
    bool starts_with(std::string_view s) const { return str().starts_with(s); }
    bool ends_with(std::string_view s) const { return str().ends_with(s); }

    friend bool operator==(const Name& a, std::string_view b) { return a.str() == b; }
    friend bool operator==(const Name& a, const char* b) { return a.str() == b; }
    friend bool operator==(const Name& a, const std::string& b) { return a.str() == b; }
    friend bool operator==(const Name& a, const Name& b) {
        // The pointer test settles copies without comparing characters; names made separately with
        // equal text still match by the second test.
        return a.shared == b.shared || a.str() == b.str();
    }
    friend std::string operator+(const Name& a, std::string_view b) { return a.str() + std::string(b); }
    friend std::string operator+(std::string_view a, const Name& b) { return std::string(a) + b.str(); }
    friend std::string operator+(const Name& a, const char* b) { return a.str() + b; }
    friend std::string operator+(const char* a, const Name& b) { return a + b.str(); }
    friend std::string operator+(const Name& a, const std::string& b) { return a.str() + b; }
    friend std::string operator+(const std::string& a, const Name& b) { return a + b.str(); }
    friend std::ostream& operator<<(std::ostream& out, const Name& n) { return out << n.str(); }

private:
    struct Text : PoolAllocated {
        Text(std::uint32_t n, std::string t) : holders(n), text(std::move(t)) {}
        std::uint32_t holders;
        std::string text;
    };
    void drop() noexcept {
        if (--shared->holders == 0)
            delete shared;
    }
    Text* shared;
};

} // namespace reef
