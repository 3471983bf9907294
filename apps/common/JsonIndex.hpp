#pragma once
#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <string>

namespace reef::draw {

/// Reads the JSON tables made at build time for the front ends (the atlas index, the text metrics), from
/// their file or from text a front end fetched itself, with one line when they cannot be read.
class JsonIndex {
public:
    /// Takes the read JSON into the reader's tables; false with `error` set when it does not fit.
    using Take = std::function<bool(const nlohmann::json& read, std::string& error)>;
    /// Reads file `path` and hands it to `take`; false with `error` naming the file.
    static bool load(const std::string& path, const Take& take, std::string& error);
    /// Parses `text` and hands it to `take`; false with `error` set to `notWhat` when it is no JSON.
    static bool parse(const std::string& text, const char* notWhat, const Take& take, std::string& error);
};

} // namespace reef::draw
