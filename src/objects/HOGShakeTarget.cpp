/*
 * Remembers the rest position and starting values in start, and StartShake restores those values
 * and raises the flag that update acts on. While time remains, update places the target at a
 * random offset from rest; afterwards it puts a displaced target back exactly there.
 */
#include "objects/HOGShakeTarget.hpp"

#include "platform/Engine.hpp"

namespace reef {

void HOGShakeTarget::start() {
    thisTransform = &object();
    // Taken once, so later changes to strength or shakeTime are overwritten by the next
    // StartShake, which needs start to have run.
    shakeTimeDefault = shakeTime;
    strengthDefault = strength;
    if (!shakeTarget)
        shakeTarget = &object();
    originPos = shakeTarget->transform.position();
}

void HOGShakeTarget::StartShake() {
    isShaking = true;
    strength = strengthDefault;
    shakeTime = shakeTimeDefault;
}

void HOGShakeTarget::update() {
    if (!isShaking)
        return;
    SceneObject* target = shakeTarget.get();
    if (!target) {
        isShaking = false;
        return;
    }
    if (shakeTime > 0) {
        shakeTime -= engine().time().deltaTime;
        Random& rng = engine().random();
        // Each axis is measured from rest, so the offsets never add up over frames.
        Vec3 p = target->transform.position();
        const float dx = rng.range(-strength.x, strength.x);
        p.x = originPos.x + dx;
        target->transform.setPosition(p);
        const float dy = rng.range(-strength.y, strength.y);
        p.y = originPos.y + dy;
        target->transform.setPosition(p);
        const float dz = rng.range(-strength.z, strength.z);
        p.z = originPos.z + dz;
        target->transform.setPosition(p);
        // Shrinks per frame, not per second: at decay 0.8 a strength of 1 becomes 0.8, then 0.64,
        // so higher frame rates calm it sooner.
        strength = strength * decay;
        return;
    }
    const Vec3 d = target->transform.position() - originPos;
    if (d.x * d.x + d.y * d.y + d.z * d.z >= 1e-10f) {
        shakeTime = 0;
        target->transform.setPosition(originPos);
        isShaking = false;
    }
}

} // namespace reef
