#include "platform/Rigidbody2D.hpp"

#include "platform/Engine.hpp"

namespace reef {

void Rigidbody2D::onEnable() {
    engine().registerBody(this);
}
void Rigidbody2D::onDisable() {
    engine().unregisterBody(this);
}

void Rigidbody2D::integrate(float dt) {
    if (!isKinematic)
        velocity.y += gravity * gravityScale * dt;
    Transform& t = transform();
    Vec3 p = t.position();
    t.setPosition({p.x + velocity.x * dt, p.y + velocity.y * dt, p.z});
    if (angularVelocity != 0)
        t.localEulerAngles.z += angularVelocity * dt;
}

} // namespace reef
