/*
 * Checks web addresses and hands the accepted ones to launch, which front ends can override;
 * refused ones are only logged.
 */
#include "platform/App.hpp"

#include "platform/Log.hpp"

namespace reef {

bool App::isWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view p) { return url.substr(0, p.size()) == p; };
    std::string_view rest;
    if (startsWith("https://"))
        rest = url.substr(8);
    else if (startsWith("http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty())
        return false;
    // Reading the bytes as unsigned lets those above 127 pass, while spaces and control characters
    // are refused.
    for (unsigned char c : url)
        if (c <= 32 || c == 127)
            return false;
    return true;
}

bool App::openUrl(std::string_view url) {
    if (!isWebAddress(url)) {
        Log::write("Not a web address: " + std::string(url));
        return false;
    }
    // Recorded before the launch, so the address stays listed even when launch returns false.
    opened.emplace_back(url);
    return launch(std::string(url));
}

} // namespace reef
