#include "platform/Button.hpp"

#include "platform/SceneObject.hpp"

namespace reef {

void Button::click() {
    ObjectRef self(&object());
    // Bindings and listeners may reload or destroy things; copy what we walk.
    std::vector<Binding> bindings = onClick;
    for (const Binding& b : bindings)
        if (SceneObject* target = b.target.get())
            target->sendMessage(b.op, b.arg);
    if (!self)
        return;
    auto calls = listeners;
    for (auto& l : calls)
        if (l)
            l();
}

} // namespace reef
