#include "platform/Rigidbody2D.hpp"

#include "platform/Engine.hpp"

namespace reef {

// A copy starts off the list with the original's motion.
Rigidbody2D::Rigidbody2D(const Rigidbody2D& other) : Reflected<Rigidbody2D>(other), own(other.motion()) {}

Rigidbody2D::~Rigidbody2D() {
    if (listedIn)
        listedIn->remove(*this);
}

BodyMotion& Rigidbody2D::motion() {
    if (listedIn)
        if (BodyMotion* m = listedIn->motionOf(*this))
            return *m;
    return own;
}

void Rigidbody2D::onEnable() {
    engine().registerBody(this);
}
void Rigidbody2D::onDisable() {
    engine().unregisterBody(this);
}

} // namespace reef
