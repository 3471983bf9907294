#include "platform/Tag.hpp"

#include <functional>
#include <set>

namespace reef {

const std::string& Tag::intern(std::string_view name) {
    // Never torn down: objects made or freed by other statics may still hold a tag. A game has a handful.
    static auto* kept = new std::set<std::string, std::less<>>();
    auto it = kept->find(name);
    if (it == kept->end())
        it = kept->emplace(name).first;
    return *it;
}

} // namespace reef
