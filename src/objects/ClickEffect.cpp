#include "objects/ClickEffect.hpp"

#include "platform/Engine.hpp"
#include "platform/SceneObject.hpp"

namespace reef {

Routine ClickEffect::pulse(ObjectRef target) {
    SceneObject* o = target.get();
    if (!o)
        co_return;
    const Vec3 initScale = o->transform.localScale();
    o->transform.setLocalScale(initScale * swell);
    while (o->transform.localScale().x > initScale.x * settle) {
        co_await WaitForFixedStep{};
        o = target.get();
        if (!o)
            co_return;
        // The routine resumes in the fixed step, so the step length is the time that passed.
        Vec3 s = o->transform.localScale();
        s.x -= o->engine().time().fixedDeltaTime;
        s.y = s.x;
        s.z = initScale.z * swell;
        o->transform.setLocalScale(s);
    }
    o->transform.setLocalScale(initScale);
}

} // namespace reef
