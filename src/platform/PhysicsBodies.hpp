#pragma once
#include "platform/Math.hpp"

#include <cstdint>
#include <vector>

namespace reef {

class Rigidbody2D;
class SceneObject;
class Transform;

/// What the physics step moves a body by.
struct BodyMotion {
    Vec2 velocity;             ///< World units per second.
    float angularVelocity = 0; ///< Degrees per second about the screen axis.
    float gravityScale = 1;
    bool isKinematic = false; ///< Kinematic bodies ignore gravity.
};

/// The live bodies of the world in the order they came on, each with its motion, in dense arrays that the
/// physics step walks; the step writes the new poses to the bodies' transforms. A body's motion lives here
/// while it is listed and in the body itself otherwise.
class PhysicsBodies {
public:
    PhysicsBodies() = default;
    PhysicsBodies(const PhysicsBodies&) = delete;
    PhysicsBodies& operator=(const PhysicsBodies&) = delete;
    ~PhysicsBodies();

    /// Lists `body` (once) with its motion.
    void add(Rigidbody2D& body);
    /// Takes `body` off the list, handing its motion back to it; its slot is emptied until compact().
    void remove(Rigidbody2D& body);
    /// The listed motion of `body`, or nullptr when it is not listed here.
    BodyMotion* motionOf(const Rigidbody2D& body);
    /// Notes that `object` has a new parent (the step keeps each body's parent with its motion).
    void reparented(const SceneObject& object);
    /// Advances every listed body by `dt` seconds.
    void step(float dt);
    /// Squeezes out the emptied slots, when anything left since the last time.
    void compact();
    /// Hands every listed body its motion back and empties the list.
    void clear();

private:
    // What the step reads of every body, 32 bytes a body; what only a body with a parent needs (or one that
    // left) sits in `links`, at the same index.
    struct Slot {
        BodyMotion motion;
        bool atRoot;         ///< Listed and without a parent: the step's short way.
        SceneObject* object; ///< The body's object, whose transform the step moves.
    };
    struct Link {
        Rigidbody2D* body;         ///< nullptr once the body left.
        const SceneObject* parent; ///< The object's parent, kept here so that the step reads one line of it.
    };
    /// The last parent pose the step worked out, and the parent's line of ancestors; bodies of one parent
    /// share it until a body on that line moves.
    struct ParentPose {
        static constexpr int maxDepth = 64;
        const SceneObject* parent = nullptr;
        bool unrotated = false;
        Vec3 position, scale;
        const SceneObject* line[maxDepth];
        int depth = 0; ///< 0 when the line is too long to keep: then every body with children drops it.
        void fill(const SceneObject& parentObject);
        bool onLine(const SceneObject& object) const;
    };
    /// The body's new vertical speed after `dt` of gravity (none for a kinematic one).
    static float fall(BodyMotion& m, float dt);
    /// Steps a listed body that has a parent, through the parent's cached world pose.
    [[gnu::noinline]] static void stepParented(Slot& s, const SceneObject& parent, float dt,
                                               ParentPose& cache);
    std::vector<Slot> slots;
    std::vector<Link> links;
    bool dirty = false;
};

} // namespace reef
