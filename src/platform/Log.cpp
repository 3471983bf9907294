#include "platform/Log.hpp"

#include <algorithm>
#include <cstdio>

namespace reef {

namespace {
std::vector<std::string>& sink() {
    static std::vector<std::string> s;
    return s;
}
bool echo = false;
// A runaway loop must not eat the memory; old lines go first.
constexpr std::size_t maxLines = 10000;
// Nor one line that quotes a huge text.
constexpr std::size_t maxLineBytes = 4096;
} // namespace

void Log::write(std::string_view line) {
    auto& s = sink();
    if (s.size() >= maxLines)
        s.erase(s.begin(), s.begin() + maxLines / 2);
    if (line.size() > maxLineBytes) {
        s.emplace_back(std::string(line.substr(0, maxLineBytes)) + " ... (" + std::to_string(line.size()) +
                       " bytes, cut)");
        line = s.back();
    } else {
        s.emplace_back(line);
    }
    if (echo)
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::vector<std::string> Log::take() {
    std::vector<std::string> out;
    out.swap(sink());
    return out;
}

const std::vector<std::string>& Log::lines() {
    return sink();
}
void Log::setEcho(bool on) {
    echo = on;
}
bool Log::contains(std::string_view line) {
    const auto& s = sink();
    return std::find(s.begin(), s.end(), line) != s.end();
}

} // namespace reef
