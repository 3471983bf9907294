#pragma once
#include "TextPrefsStore.hpp"

namespace reef::web {

/// The browser's local storage as text slots: synchronous, kept across reloads and browser restarts.
class BrowserStorage : public TextSlots {
public:
    std::optional<std::string> read(const std::string& key) override;
    /// False when the browser refuses the text (its quota is full, or storage is switched off).
    bool write(const std::string& key, const std::string& text) override;
};

} // namespace reef::web
