#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace reef::test {

/// A fresh, empty folder of its own under the system's temporary folder, removed with everything in it when
/// the scratch folder goes. Tests that need a store, a script or a picture on disk write there.
class ScratchDir {
public:
    /// Makes the folder, named after `prefix`; throws when it cannot.
    explicit ScratchDir(std::string_view prefix = "reef");
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return dir; }
    /// The folder as text, for command lines and stores that take a string.
    std::string str() const { return dir.string(); }
    /// A path inside the folder.
    std::filesystem::path operator/(const std::string& name) const { return dir / name; }

private:
    std::filesystem::path dir;
};

} // namespace reef::test
