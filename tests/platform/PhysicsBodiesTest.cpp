// The physics step: bodies fall and drift in world units whatever their parents, keep falling the same way
// when moved to another parent, and keep their motion wherever it is held (on, off, copied, written by name).
#include "support/TestGame.hpp"

#include "platform/Behaviour.hpp"
#include "platform/Reflector.hpp"
#include "platform/Rigidbody2D.hpp"

#include <gtest/gtest.h>

#include <variant>

using namespace reef;

namespace {

constexpr float dt = 0.02f;

// Where a body starting at `start` with `velocity` is after `n` steps of the engine's integration (the
// velocity takes the step's gravity first, then moves the body).
Vec3 expectedAfter(Vec3 start, Vec2 velocity, float gravityScale, int n) {
    const double g = Rigidbody2D::gravity * gravityScale;
    return {static_cast<float>(start.x + n * velocity.x * dt),
            static_cast<float>(start.y + n * velocity.y * dt + g * dt * dt * n * (n + 1) / 2), start.z};
}

// Writes a body's velocity by its field name, as the driver and the loader do.
class VelocityWriter : public Reflector {
public:
    explicit VelocityWriter(Vec2 v) : value(v) {}
    void field(std::string_view name, FieldPtr ptr) override {
        if (name == "velocity")
            *std::get<Vec2*>(ptr) = value;
    }
    Vec2 value;
};

// Switches a body off in its first fixed step.
class SwitchOff : public BehaviourOf<SwitchOff> {
public:
    static constexpr std::string_view typeName = "SwitchOff";
    Rigidbody2D* target = nullptr;
    void fixedUpdate() override {
        if (target)
            target->setEnabled(false);
        target = nullptr;
    }
};

void expectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
}

class PhysicsBodiesTest : public ::testing::Test {
protected:
    Engine& e() { return w.engine(); }
    Rigidbody2D& body(SceneObject* o, Vec2 velocity) {
        auto& b = o->add<Rigidbody2D>();
        b.setVelocity(velocity);
        return b;
    }
    test::TestWorld w;
};

} // namespace

TEST_F(PhysicsBodiesTest, BodiesMoveInWorldUnitsUnderAnyParent) {
    struct Case {
        const char* name;
        bool parented;
        Vec3 parentScale, parentEuler;
        float gravityScale;
        bool kinematic;
    };
    const Case cases[] = {
        {"a root", false, {1, 1, 1}, {}, 1, false},
        {"under a moved, scaled parent", true, {2, 0.5f, 1}, {}, 1, false},
        {"under a turned parent", true, {1, 1, 1}, {0, 0, 30}, 1, false},
        {"half the gravity", false, {1, 1, 1}, {}, 0.5f, false},
        {"kinematic under a scaled parent", true, {3, 3, 1}, {}, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* parent = nullptr;
        if (c.parented) {
            parent = e().createObject("Parent");
            parent->transform.setLocalPosition({4, -2, 0});
            parent->transform.setLocalScale(c.parentScale);
            parent->transform.setLocalEulerAngles(c.parentEuler);
        }
        SceneObject* o = e().createObject("Stone", parent);
        o->transform.setPosition({1, 2, 0});
        const Vec3 start = o->transform.position();
        Rigidbody2D& b = body(o, {1.5f, 2});
        b.setGravityScale(c.gravityScale);
        b.setKinematic(c.kinematic);
        b.setAngularVelocity(90);
        w.step(10, dt);
        expectNear(o->transform.position(),
                   expectedAfter(start, {1.5f, 2}, c.kinematic ? 0 : c.gravityScale, 10), "position");
        EXPECT_NEAR(o->transform.localEulerAngles().z, 18, 1e-3f);
        e().destroy(parent ? parent : o);
        w.step(1, 0);
    }
}

TEST_F(PhysicsBodiesTest, ABodyMovedToAnotherParentWhileFallingKeepsItsWorldPath) {
    SceneObject* parent = e().createObject("Parent");
    parent->transform.setLocalPosition({3, 4, 0});
    parent->transform.setLocalScale({2, 2, 1});
    SceneObject* o = e().createObject("Stone");
    body(o, {1, 0});
    w.step(5, dt);
    o->transform.setParent(&parent->transform, true);
    w.step(5, dt);
    expectNear(o->transform.position(), expectedAfter({0, 0, 0}, {1, 0}, 1, 10), "under the parent");
    o->transform.setParent(nullptr, true);
    w.step(5, dt);
    expectNear(o->transform.position(), expectedAfter({0, 0, 0}, {1, 0}, 1, 15), "back at the root");
}

TEST_F(PhysicsBodiesTest, ABodyKeepsItsMotionOffAndOnCopiedAndWrittenByName) {
    SceneObject* o = e().createObject("Stone");
    Rigidbody2D& b = body(o, {1, 0});
    w.step(5, dt);
    const Vec2 falling = b.velocity();
    EXPECT_NEAR(falling.y, Rigidbody2D::gravity * 5 * dt, 1e-5f) << "read while it falls";

    SceneObject* copy = e().instantiate(*o);
    EXPECT_EQ(copy->get<Rigidbody2D>()->velocity().y, falling.y) << "a copy starts as fast as its original";

    o->setActive(false);
    w.step(5, dt);
    EXPECT_EQ(b.velocity().y, falling.y) << "an inactive body keeps its motion and stops";
    o->setActive(true);
    w.step(1, dt);
    EXPECT_NEAR(b.velocity().y, falling.y + Rigidbody2D::gravity * dt, 1e-5f) << "and goes on from it";

    VelocityWriter write({0, 5});
    b.reflect(write);
    EXPECT_EQ(b.velocity().y, 5) << "a field written by name while it falls";
    const float y = o->transform.position().y;
    w.step(1, dt);
    EXPECT_NEAR(o->transform.position().y, y + (5 + Rigidbody2D::gravity * dt) * dt, 1e-5f);
}

// The step moves children through their parent's pose, which it keeps from body to body: a turning parent
// listed between two of its children has turned by the time the second moves.
TEST_F(PhysicsBodiesTest, AChildListedAfterItsTurningParentMovesInWorldUnits) {
    SceneObject* parent = e().createObject("Parent");
    parent->transform.setLocalScale({2, 2, 1});
    SceneObject* before = e().createObject("Before", parent);
    SceneObject* after = e().createObject("After", parent);
    // Where `after` would be if it were only carried.
    SceneObject* carried = e().createObject("Carried", parent);
    after->transform.setLocalPosition({1, 0, 0});
    carried->transform.setLocalPosition({1, 0, 0});
    body(before, {0, 0});
    body(parent, {0, 0}).setAngularVelocity(90);
    Rigidbody2D& b = body(after, {-10, 0});
    w.step(1, dt);
    const Vec2 v = b.velocity();
    const Vec3 c = carried->transform.position();
    expectNear(after->transform.position(), {c.x + v.x * dt, c.y + v.y * dt, 0}, "carried, then moved");
}

// A body switched off by a fixed callback stays where it is for the rest of the frame's fixed steps.
TEST_F(PhysicsBodiesTest, ABodySwitchedOffInAFixedStepStopsAtOnce) {
    SceneObject* o = e().createObject("Stone");
    body(o, {1, 0});
    w.step(1, dt);
    const Vec3 at = o->transform.position();
    e().createObject("Switch")->add<SwitchOff>().target = o->get<Rigidbody2D>();
    w.step(1, 0);
    w.step(1, 3 * dt);
    expectNear(o->transform.position(), at, "after three fixed steps");
}
