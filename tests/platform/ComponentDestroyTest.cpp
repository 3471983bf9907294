// A component destroyed on its own: queued once, ended at the end of the frame, and never left in the
// queue when its object goes first, however the destroys of a frame are interleaved.
#include "support/Probe.hpp"
#include "support/TestGame.hpp"

#include "platform/Behaviour.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace reef;
using Lines = std::vector<std::string>;

namespace {

// Notes its end in the probes' journal, and drops another component as it goes when told to.
class Part : public BehaviourOf<Part> {
public:
    static constexpr std::string_view typeName = "Part";
    std::string label;
    Component* drops = nullptr;
    void onDestroy() override {
        test::journal().push_back(label);
        if (drops)
            engine().destroy(drops);
    }
};

struct Board {
    Engine* e;
    SceneObject* objects[3];
    Part* parts[3][2]; ///< p and q of a, b and c.
    Part& p(int i) const { return *parts[i][0]; }
    Part& q(int i) const { return *parts[i][1]; }
};

// Objects named `name`, each with its parts p and q, labelled "name.p" and "name.q".
SceneObject* addObject(Engine& e, const std::string& name, Part** parts) {
    SceneObject* o = e.createObject(name);
    for (int k = 0; k < 2; ++k) {
        Part& part = o->add<Part>();
        part.label = name + (k == 0 ? ".p" : ".q");
        if (parts)
            parts[k] = &part;
    }
    return o;
}

} // namespace

TEST(ComponentDestroyTest, AComponentEndsOnceAndNeverOutlivesItsObjectInTheQueue) {
    constexpr int a = 0, b = 1, c = 2;
    struct Case {
        const char* what;
        std::function<void(Board&)> act;
        Lines ended; ///< Every part that ended, in order, over the frame after `act` and two more.
        Lines left;  ///< The parts still on the board then.
    };
    const Lines everyPart = {"a.p", "a.q", "b.p", "b.q", "c.p", "c.q", "d.p", "d.q"};
    auto without = [&](const Lines& gone) {
        Lines kept;
        for (const std::string& s : everyPart)
            if (std::find(gone.begin(), gone.end(), s) == gone.end())
                kept.push_back(s);
        return kept;
    };
    const Case cases[] = {
        {"none destroyed", [](Board&) {}, {}, everyPart},
        {"b.p destroyed", [](Board& t) { t.e->destroy(&t.p(b)); }, {"b.p"}, without({"b.p"})},
        {"b.p destroyed twice",
         [](Board& t) {
             t.e->destroy(&t.p(b));
             t.e->destroy(&t.p(b));
         },
         {"b.p"},
         without({"b.p"})},
        {"b.p destroyed, then its object",
         [](Board& t) {
             t.e->destroy(&t.p(b));
             t.e->destroy(t.objects[b]);
         },
         {"b.p", "b.q"},
         without({"b.p", "b.q"})},
        {"b destroyed, then b.p",
         [](Board& t) {
             t.e->destroy(t.objects[b]);
             t.e->destroy(&t.p(b));
         },
         {"b.p", "b.q"},
         without({"b.p", "b.q"})},
        {"b destroyed, and b.q drops b.p, which ended just before",
         [](Board& t) {
             t.q(b).drops = &t.p(b);
             t.e->destroy(t.objects[b]);
         },
         {"b.p", "b.q"},
         without({"b.p", "b.q"})},
        {"b destroyed, and b.p drops b.q, which ends next",
         [](Board& t) {
             t.p(b).drops = &t.q(b);
             t.e->destroy(t.objects[b]);
         },
         {"b.p", "b.q"},
         without({"b.p", "b.q"})},
        {"a.p and c.p destroyed, and a.p drops c.p again",
         [](Board& t) {
             t.p(a).drops = &t.p(c);
             t.e->destroy(&t.p(a));
             t.e->destroy(&t.p(c));
         },
         {"a.p", "c.p"},
         without({"a.p", "c.p"})},
        {"a.p destroyed and drops b.p, and b destroyed in the same frame",
         [](Board& t) {
             t.p(a).drops = &t.p(b);
             t.e->destroy(&t.p(a));
             t.e->destroy(t.objects[b]);
         },
         {"a.p", "b.p", "b.q"},
         without({"a.p", "b.p", "b.q"})},
        {"a destroyed, and a.q drops c.p, which ends in the next frame",
         [](Board& t) {
             t.q(a).drops = &t.p(c);
             t.e->destroy(t.objects[a]);
         },
         {"a.p", "a.q", "c.p"},
         without({"a.p", "a.q", "c.p"})},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        test::takeJournal(); // the last case's world ended its parts as it went
        test::TestWorld w;
        Engine& e = w.engine();
        Board t{&e, {}, {}};
        const char* names[] = {"a", "b", "c"};
        for (int i = 0; i < 3; ++i)
            t.objects[i] = addObject(e, names[i], t.parts[i]);
        w.step();
        k.act(t);
        w.step();
        // A fresh object's parts take the blocks just freed: an entry left in the queue would end them.
        addObject(e, "d", nullptr);
        w.step(2);
        EXPECT_EQ(test::takeJournal(), k.ended);
        Lines left;
        for (SceneObject* root : e.roots())
            for (const auto& part : root->components())
                if (const auto* kept = dynamic_cast<const Part*>(part.get()))
                    left.push_back(kept->label);
        EXPECT_EQ(left, k.left);
    }
    test::takeJournal(); // the last world's end noted its parts
}
