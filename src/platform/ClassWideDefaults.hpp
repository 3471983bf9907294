#pragma once
#include "platform/Reflector.hpp"

#include <nlohmann/json.hpp>

namespace reef {

/// The class-wide fields of one type as they stood when it was remembered, to put back on a reset.
/// A type declares each field once with its initial value (`static inline int coins = 800;`), lists it
/// once in its `reflectStatics`, and defines `static const ClassWideDefaults defaults` in its own source
/// file: that definition runs after the initialisers of the header it includes, so it sees them.
class ClassWideDefaults {
public:
    /// Reads every field `reflectStatics` lists, as it is now.
    explicit ClassWideDefaults(void (*reflectStatics)(Reflector&));
    /// Writes the remembered values back; a reference to a scene object comes back empty.
    void restore() const;

private:
    void (*reflectStatics)(Reflector&);
    nlohmann::json values;
};

} // namespace reef
