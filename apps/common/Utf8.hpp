#pragma once
#include <string>

namespace reef::draw {

/// Decodes the UTF-8 sequence at `i` and moves `i` past it; a bad byte comes out as U+FFFD, one byte each.
char32_t decodeUtf8(const std::string& s, std::size_t& i);

} // namespace reef::draw
