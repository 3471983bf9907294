// A template is copied the way its first copy worked out: whatever is done to the template after that, the
// next copy is a copy of the template as it is then.
#include "support/TestGame.hpp"

#include "platform/Behaviour.hpp"
#include "platform/Camera.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Reflector.hpp"
#include "platform/SpriteRenderer.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

using namespace reef;

namespace {

class Aimer : public BehaviourOf<Aimer> {
public:
    static constexpr std::string_view typeName = "Aimer";
    ObjectRef first, second;
    void reflect(Reflector& r) override {
        r("first", first);
        r("second", second);
    }
};

// Pairs each object of the template with the object of the copy at the same place, and checks the copy
// has the template's shape: names, components by type in order, children in order.
void match(const SceneObject& from, const SceneObject& copy, bool root,
           std::vector<std::pair<const SceneObject*, const SceneObject*>>& pairs) {
    SCOPED_TRACE(from.name);
    pairs.emplace_back(&from, &copy);
    EXPECT_EQ(copy.name, root ? from.name + "(Clone)" : from.name.str());
    ASSERT_EQ(copy.components().size(), from.components().size());
    for (std::size_t i = 0; i < from.components().size(); ++i)
        EXPECT_EQ(copy.components()[i]->type().name, from.components()[i]->type().name) << "component " << i;
    ASSERT_EQ(copy.childCount(), from.childCount());
    for (std::size_t i = 0; i < from.childCount(); ++i) {
        EXPECT_EQ(copy.child(i)->parent(), &copy);
        match(*from.child(i), *copy.child(i), false, pairs);
    }
}

// The copy's references point where the template's do, moved into the copy where they point into it.
void expectCopyOf(const SceneObject& proto, const SceneObject& copy) {
    std::vector<std::pair<const SceneObject*, const SceneObject*>> pairs;
    match(proto, copy, true, pairs);
    auto inCopy = [&](const SceneObject* o) {
        for (auto [from, to] : pairs)
            if (from == o)
                return to;
        return o;
    };
    for (auto [from, to] : pairs) {
        const Aimer* want = from->get<Aimer>();
        const Aimer* got = to->get<Aimer>();
        ASSERT_EQ(got == nullptr, want == nullptr);
        if (!want)
            continue;
        EXPECT_EQ(got->first.get(), inCopy(want->first.get())) << from->name;
        EXPECT_EQ(got->second.get(), inCopy(want->second.get())) << from->name;
    }
}

// Turns something of its copy off from its enable callback, which runs after the copy's sprites (quiet
// parts, with no callbacks of their own) came on as they were made.
class Switcher : public BehaviourOf<Switcher> {
public:
    static constexpr std::string_view typeName = "Switcher";
    std::function<void(Switcher&)> act;
    void onEnable() override {
        if (act)
            act(*this);
    }
};

struct Template {
    SceneObject* root;
    SceneObject* claw;
    SceneObject* outside;
};

} // namespace

TEST(CopyPlanTest, ACopyAfterTheTemplateChangedCopiesTheTemplateAsItIsThen) {
    struct Case {
        const char* name;
        std::function<void(Engine&, Template&)> edit;
    };
    const Case cases[] = {
        {"a component added to the root", [](Engine&, Template& t) { t.root->add<CircleCollider2D>(); }},
        {"more components on the root than its list keeps inside it",
         [](Engine&, Template& t) {
             t.root->add<CircleCollider2D>();
             t.root->add<SpriteRenderer>();
         }},
        {"a component added to a child", [](Engine&, Template& t) { t.claw->add<Aimer>().first = t.root; }},
        {"a component removed",
         [](Engine& e, Template& t) {
             e.destroy(t.claw->get<CircleCollider2D>());
             e.step(0.02f);
         }},
        {"a component of another type where one was removed",
         [](Engine& e, Template& t) {
             e.destroy(t.root->get<SpriteRenderer>());
             e.step(0.02f);
             t.root->add<CircleCollider2D>();
         }},
        {"a child added",
         [](Engine& e, Template& t) {
             auto* shell = new SceneObject(&e, "Shell");
             shell->add<SpriteRenderer>();
             shell->transform.setParent(&t.root->transform, false);
         }},
        {"the children put in another order",
         [](Engine& e, Template& t) {
             auto* shell = new SceneObject(&e, "Shell");
             shell->transform.setParent(&t.root->transform, false);
             t.claw->transform.setParent(nullptr, false);
             t.claw->transform.setParent(&t.root->transform, false);
         }},
        {"a child moved under another child",
         [](Engine& e, Template& t) {
             auto* shell = new SceneObject(&e, "Shell");
             shell->transform.setParent(&t.root->transform, false);
             t.claw->transform.setParent(&shell->transform, false);
         }},
        {"an object made under the template",
         [](Engine& e, Template& t) { e.createObject("Pearl", t.root); }},
        {"a copy placed under the template",
         [](Engine& e, Template& t) { e.instantiate(*t.outside, t.root); }},
        {"the root renamed", [](Engine&, Template& t) { t.root->name = "Lobster"; }},
        {"the root renamed to a name as long", [](Engine&, Template& t) { t.root->name = "Crag"; }},
        {"a reference aimed elsewhere",
         [](Engine&, Template& t) {
             t.root->get<Aimer>()->first = t.outside;
             t.root->get<Aimer>()->second = t.root;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld w;
        w.loadScene("A", nlohmann::json::array());
        Engine& e = w.engine();
        Template t{nullptr, nullptr, e.createObject("Sand")};
        auto proto = std::make_unique<SceneObject>(&e, "Crab");
        t.root = proto.get();
        t.root->add<SpriteRenderer>();
        auto& aimer = t.root->add<Aimer>();
        t.claw = new SceneObject(&e, "Claw");
        t.claw->add<CircleCollider2D>();
        t.claw->transform.setParent(&t.root->transform, false);
        aimer.first = t.claw;
        aimer.second = t.outside;
        e.addTemplate(std::move(proto));

        expectCopyOf(*t.root, *e.instantiate(e.templateNamed("Crab"), {}, {}));
        c.edit(e, t);
        for (int copy = 0; copy < 2; ++copy) {
            SCOPED_TRACE(copy);
            expectCopyOf(*t.root, *e.instantiate(e.templateNamed("Crab"), {}, {}));
        }
    }
}

TEST(CopyPlanTest, QuietPartsAndAPressAreaComeOnWithTheCopyAndASiblingsEnableCallbackCanTurnThemOff) {
    // The root: a press area, the switcher, then two sprites; its child: a sprite. The area and the sprites
    // come on as the copy is made, before the switcher's enable callback runs.
    struct Case {
        const char* name;
        std::function<void(Switcher&)> act;
        bool first, second, child; ///< Whether each sprite is active and enabled after the copy.
        bool pressed;              ///< Whether a press on the copy reaches it.
    };
    auto part = [](Switcher& s, int i) { return s.object().components()[static_cast<std::size_t>(i)].get(); };
    const Case cases[] = {
        {"nothing turned off", nullptr, true, true, true, true},
        {"a sprite switched off", [&](Switcher& s) { part(s, 3)->setEnabled(false); }, true, false, true,
         true},
        {"the press area switched off", [&](Switcher& s) { part(s, 0)->setEnabled(false); }, true, true, true,
         false},
        {"the object deactivated", [](Switcher& s) { s.object().setActive(false); }, false, false, false,
         false},
        {"the child deactivated", [](Switcher& s) { s.object().child(0)->setActive(false); }, true, true,
         false, true},
        {"a sprite removed", [&](Switcher& s) { s.engine().destroy(part(s, 2)); }, true, true, true, true},
        {"the object destroyed", [](Switcher& s) { s.engine().destroy(&s.object()); }, true, true, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TestWorld w;
        w.loadScene(
            "A", nlohmann::json::array({{{"name", "Main Camera"}, {"components", {{{"type", "Camera"}}}}}}));
        Engine& e = w.engine();
        auto proto = std::make_unique<SceneObject>(&e, "Crab");
        proto->add<CircleCollider2D>();
        proto->add<Switcher>().act = c.act;
        proto->add<SpriteRenderer>();
        proto->add<SpriteRenderer>();
        auto* shadow = new SceneObject(&e, "Shadow");
        shadow->add<SpriteRenderer>();
        shadow->transform.setParent(&proto->transform, false);
        e.addTemplate(std::move(proto));

        ObjectRef copy(e.instantiate(e.templateNamed("Crab"), {}, {}));
        const SceneObject& made = *copy;
        const Component* sprites[] = {made.components()[2].get(), made.components()[3].get(),
                                      made.child(0)->get<SpriteRenderer>()};
        EXPECT_EQ(sprites[0]->isActiveAndEnabled(), c.first);
        EXPECT_EQ(sprites[1]->isActiveAndEnabled(), c.second);
        EXPECT_EQ(sprites[2]->isActiveAndEnabled(), c.child);
        bool isUi = false;
        const Vec2 at = e.mainCamera()->worldToScreen({0, 0, 0});
        e.step(0.02f);
        if (!copy) {
            EXPECT_EQ(e.hitTest(at, isUi), nullptr);
            continue;
        }
        EXPECT_EQ(e.hitTest(at, isUi) == copy.get(), c.pressed);
        // Turned back on, every part that is still there is on again; then the copy goes.
        SceneObject& o = *copy;
        o.get<Switcher>()->act = nullptr;
        o.setActive(true);
        o.child(0)->setActive(true);
        for (const auto& p : o.components())
            p->setEnabled(true);
        for (const auto& p : o.components())
            EXPECT_TRUE(p->isActiveAndEnabled()) << p->type().name;
        EXPECT_TRUE(o.child(0)->get<SpriteRenderer>()->isActiveAndEnabled());
        EXPECT_EQ(e.hitTest(at, isUi), &o);
        e.destroy(&o);
        e.step(0.02f);
        EXPECT_FALSE(copy);
        EXPECT_EQ(e.hitTest(at, isUi), nullptr);
    }
}

TEST(CopyPlanTest, QuietPartsOffInTheTemplateOrUnderAnInactiveParentComeOnWhenSwitchedOn) {
    // The root: a sprite on and one off; its child, inactive, a sprite. Copied as a root and under an
    // inactive parent, then everything is switched on.
    for (const bool underInactive : {false, true}) {
        SCOPED_TRACE(underInactive ? "under an inactive parent" : "as a root");
        test::TestWorld w;
        w.loadScene("A", nlohmann::json::array());
        Engine& e = w.engine();
        auto proto = std::make_unique<SceneObject>(&e, "Crab");
        proto->add<SpriteRenderer>();
        proto->add<SpriteRenderer>().setEnabled(false);
        auto* shadow = new SceneObject(&e, "Shadow");
        shadow->add<SpriteRenderer>();
        shadow->setActive(false);
        shadow->transform.setParent(&proto->transform, false);
        e.addTemplate(std::move(proto));
        SceneObject* holder = e.createObject("Holder");
        holder->setActive(!underInactive);

        // Twice: the second copy takes the blocks the first gave back.
        for (int round = 0; round < 2; ++round) {
            SceneObject* copy =
                e.instantiate(e.templateNamed("Crab"), {}, {}, underInactive ? holder : nullptr);
            Component* on = copy->components()[0].get();
            Component* off = copy->components()[1].get();
            Component* child = copy->child(0)->get<SpriteRenderer>();
            EXPECT_EQ(on->isActiveAndEnabled(), !underInactive);
            EXPECT_FALSE(off->isActiveAndEnabled());
            EXPECT_FALSE(child->isActiveAndEnabled());
            holder->setActive(true);
            off->setEnabled(true);
            copy->child(0)->setActive(true);
            for (const Component* c : {on, off, child})
                EXPECT_TRUE(c->isActiveAndEnabled());
            // Off and on again: each one goes off and comes back.
            copy->setActive(false);
            for (const Component* c : {on, off, child})
                EXPECT_FALSE(c->isActiveAndEnabled());
            copy->setActive(true);
            for (const Component* c : {on, off, child})
                EXPECT_TRUE(c->isActiveAndEnabled());
            holder->setActive(!underInactive);
            e.destroy(copy);
            e.step(0.02f);
        }
    }
}
