/*
 * Makes a uniquely named temporary folder and deletes it when the object goes.
 */
#include "support/ScratchDir.hpp"

#include <stdexcept>
#include <stdlib.h>
#include <vector>

namespace reef::test {

ScratchDir::ScratchDir(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp writes the final name over the X's, so it needs a writable, zero-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data()))
        throw std::runtime_error("no scratch folder could be made from " + pattern);
    dir = name.data();
}

ScratchDir::~ScratchDir() {
    // Taking an error code keeps remove_all from throwing inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

} // namespace reef::test
