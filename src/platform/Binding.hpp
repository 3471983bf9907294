#pragma once
#include "platform/MessageArg.hpp"

#include <string>

namespace reef {

/// A click binding from scene data: run operation `op` with `arg` on the behaviours of `target`.
struct Binding {
    ObjectRef target;
    std::string op;
    MessageArg arg;
};

} // namespace reef
