#pragma once
#include "platform/ObjectRef.hpp"

#include <string>
#include <variant>

namespace reef {

/// The one optional argument of a message by name: none, int, float, bool, string or a scene object.
using MessageArg = std::variant<std::monostate, int, float, bool, std::string, ObjectRef>;

} // namespace reef
