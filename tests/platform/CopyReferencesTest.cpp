// A copy's references: whatever way a type keeps them (plain fields, many of them, lists), those into the
// copied tree point into the copy and the others stay, for the first copy of a type and every later one.
#include "support/TestGame.hpp"

#include "platform/Behaviour.hpp"
#include "platform/Reflector.hpp"

#include <gtest/gtest.h>

using namespace reef;

namespace {

// Each type aims its references, in order, at the copied root, at its child, and at an object outside.
class TwoRefs : public BehaviourOf<TwoRefs> {
public:
    static constexpr std::string_view typeName = "TwoRefs";
    ObjectRef self;
    int between = 4;
    ObjectRef inner, outside;
    void reflect(Reflector& r) override {
        r("self", self);
        r("between", between);
        r("inner", inner);
        r("outside", outside);
    }
    std::vector<ObjectRef*> refs() { return {&self, &inner, &outside}; }
};

class ManyRefs : public BehaviourOf<ManyRefs> {
public:
    static constexpr std::string_view typeName = "ManyRefs";
    ObjectRef r0, r1, r2, r3, r4, r5, r6, r7;
    void reflect(Reflector& r) override {
        for (ObjectRef* p : refs())
            r("ref", *p);
    }
    std::vector<ObjectRef*> refs() { return {&r0, &r1, &r2, &r3, &r4, &r5, &r6, &r7}; }
};

class ListedRefs : public BehaviourOf<ListedRefs> {
public:
    static constexpr std::string_view typeName = "ListedRefs";
    ObjectRef first;
    std::vector<ObjectRef> rest{3};
    void reflect(Reflector& r) override {
        r("first", first);
        r("rest", rest);
    }
    std::vector<ObjectRef*> refs() { return {&first, &rest[0], &rest[1], &rest[2]}; }
};

// Where the i-th reference of a type is aimed: root, child, outside, in turn.
template <class T> void aim(T& c, SceneObject* root, SceneObject* child, SceneObject* outside) {
    SceneObject* at[] = {root, child, outside};
    std::size_t i = 0;
    for (ObjectRef* r : c.refs())
        *r = ObjectRef(at[i++ % 3]);
}

template <class T> void checkCopies(Engine& e, const char* name) {
    SCOPED_TRACE(name);
    SceneObject* outside = e.createObject("Sand");
    auto proto = std::make_unique<SceneObject>(&e, name);
    auto* child = new SceneObject(&e, "Claw");
    child->transform.setParent(&proto->transform, false);
    aim(proto->add<T>(), proto.get(), child, outside);
    SceneObject* original = proto.get();
    e.addTemplate(std::move(proto));
    for (int copy = 0; copy < 3; ++copy) {
        SCOPED_TRACE(copy);
        SceneObject* made = e.instantiate(e.templateNamed(name), {}, {});
        ASSERT_NE(made, nullptr);
        T probe;
        aim(probe, made, made->child(0), outside);
        const std::vector<ObjectRef*> want = probe.refs(), got = made->get<T>()->refs();
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i]->get(), want[i]->get()) << "reference " << i;
        std::vector<ObjectRef*> kept = original->get<T>()->refs();
        EXPECT_EQ(kept[0]->get(), original) << "the template keeps its own references";
    }
}

} // namespace

TEST(CopyReferencesTest, EveryReferenceIntoTheTreePointsIntoEachCopyAndTheOthersStay) {
    test::TestWorld w;
    w.types().add<TwoRefs>();
    w.types().add<ManyRefs>();
    w.types().add<ListedRefs>();
    w.loadScene("A", nlohmann::json::array());
    checkCopies<TwoRefs>(w.engine(), "Plain");
    checkCopies<ManyRefs>(w.engine(), "Many");
    checkCopies<ListedRefs>(w.engine(), "Listed");
}
