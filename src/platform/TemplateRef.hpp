#pragma once

namespace reef {

class SceneObject;

/// An object template (the prototype tree of data/templates/NAME.json); copies are made from it.
struct TemplateRef {
    const SceneObject* proto = nullptr;
    explicit operator bool() const { return proto != nullptr; }
    friend bool operator==(TemplateRef a, TemplateRef b) { return a.proto == b.proto; }
};

} // namespace reef
