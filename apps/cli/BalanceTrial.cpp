/*
 * Boots one game, keeps a copy of its class-wide fields as they stand on the menu, and replays
 * levels by restoring that copy before each attempt. An attempt is a loop of events: from the
 * current game time it draws when the player would next find a copy, press wrongly or buy a hint,
 * advances the game to the earliest of these, acts, and draws again. Game state is read by field
 * name through GameReader, and the chance of spotting a copy comes from its visible share in the
 * first frame after the pause. The constructor must succeed before anything else is called.
 */
#include "BalanceTrial.hpp"

#include "CopyVisibility.hpp"
#include "GameReader.hpp"

#include "level/HOGGameController.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Button.hpp"
#include "platform/FieldJson.hpp"
#include "platform/Log.hpp"
#include "platform/Random.hpp"
#include "progress/GeneralSettings.hpp"
#include "progress/SceneNames.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reef {

using nlohmann::json;

namespace {

constexpr std::string_view menuScene = SceneNames::mainMenu;
constexpr std::string_view levelScene = SceneNames::level;
constexpr std::string_view controllerObject = HOGGameController::controllerName;
constexpr std::string_view hintMarker = HOGhiddenObject::hintMarkerName;
// Long frames keep the attempts quick; the clock, the stars and the routines count game time, not frames.
constexpr float longFrame = 0.25f;
constexpr float pressFrame = 0.02f;

// Reads or writes every class-wide field of one type as a JSON object.
class StaticsCopy : public Reflector {
public:
    // A null `r` selects saving into `s`; otherwise fields are restored from it, and `e` must then
    // be given because references are looked up through it.
    StaticsCopy(json& s, const RefLookup* r, Engine* e = nullptr) : saved(s), refs(r), engine(e) {}
    void field(std::string_view name, FieldPtr ptr) override {
        std::string key(name);
        if (!refs) {
            saved[key] = fieldToJson(ptr);
            return;
        }
        // A field without a saved value keeps what it has.
        if (!saved.contains(key))
            return;
        // References were kept as the paths the driver shows; they come back as the objects there.
        const json& v = saved[key];
        if (auto* one = std::get_if<ObjectRef*>(&ptr)) {
            **one = ObjectRef(v.is_string() ? engine->findByPath(v.get<std::string>()) : nullptr);
        } else if (auto* many = std::get_if<std::vector<ObjectRef>*>(&ptr)) {
            (*many)->clear();
            for (const json& p : v)
                (*many)->push_back(
                    ObjectRef(p.is_string() ? engine->findByPath(p.get<std::string>()) : nullptr));
        } else {
            fieldFromJson(ptr, v, *refs);
        }
    }
    json& saved;
    const RefLookup* refs;
    Engine* engine;
};

// Exponentially distributed wait with the given rate; no rate, no end.
double exponential(Random& r, double rate) {
    if (rate <= 0)
        return std::numeric_limits<double>::infinity();
    // The floor keeps the logarithm finite when the generator returns 0, which also caps the wait
    // at about 16.1 divided by the rate.
    double u = std::max(1e-7, static_cast<double>(r.value()));
    return -std::log(u) / rate;
}

// A normal draw (Box-Muller) from the player's own generator.
double normal(Random& r, double mean, double spread) {
    // Two values are consumed per draw, and the first is kept above 0 for the logarithm.
    double u1 = std::max(1e-7, static_cast<double>(r.value())), u2 = r.value();
    return mean + spread * std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

std::string pathIn(const json& ref) {
    return ref.is_string() ? ref.get<std::string>() : std::string();
}

} // namespace

BalanceTrial::BalanceTrial(const std::string& dataDir, const PlayerModel& m, const draw::Atlas& a,
                           const draw::TextMetrics& metrics)
    : model(m), atlas(a), builder(a, metrics), store(std::make_unique<MemoryPrefsStore>()) {
    BootOptions boot;
    boot.dataDir = dataDir;
    // The store and host are declared before the game in the class, so they are destroyed after it
    // and the pointers given here outlast it.
    if (!game.boot(boot, store.get(), &host, nullptr, error))
        return;
    // Allows at most 200 steps of 0.02, or 4 seconds of game time, to reach the menu.
    for (int i = 0; i < 200 && game.engine().activeSceneName() != menuScene; ++i)
        game.engine().step(pressFrame);
    if (game.engine().activeSceneName() != menuScene) {
        error = "the game never reached its menu";
        return;
    }
    // Taken before any attempt has run, so no level's leftovers enter the copy that each reset
    // starts from.
    for (const TypeInfo* t : game.types().all())
        if (t->reflectStatics) {
            StaticsCopy copy(freshStatics[std::string(t->name)], nullptr);
            t->reflectStatics(copy);
        }
    Log::take();
}

BalanceTrial::~BalanceTrial() = default;

std::vector<int> BalanceTrial::levelsPerWorld() {
    // The level scene's tables, as the picker's buttons read them.
    reset(1, 1, 1);
    std::vector<int> levels;
    json table = GameReader::field(controller(), "LEVELS_PER_WORLD");
    if (table.is_array())
        for (const json& n : table)
            levels.push_back(GameReader::asInt(n));
    return levels;
}

Component* BalanceTrial::controller() {
    SceneObject* o = game.engine().find(controllerObject);
    return o ? o->component(HOGGameController::typeName) : nullptr;
}

// Restores the class-wide fields before loading the level, so the scene starts from them with the
// chosen world and level already in place.
void BalanceTrial::reset(int world, int level, std::uint32_t seed) {
    Engine& e = game.engine();
    // The level button writes the world and level before it loads the level scene.
    json statics = freshStatics;
    statics[std::string(GeneralSettings::typeName)]["worldNumber"] = world;
    statics[std::string(GeneralSettings::typeName)]["levelNumber"] = level;
    // A new player's store and the class-wide state of a game just started.
    auto fresh = std::make_unique<MemoryPrefsStore>();
    e.setPrefs(fresh.get());
    // The engine already points to the new store when this assignment destroys the old one, so it
    // is not left with a dangling pointer.
    store = std::move(fresh);
    RefLookup refs;
    refs.object = [&](ObjectRef& r, const std::string& path) { r = ObjectRef(e.findByPath(path)); };
    refs.templ = [&](const std::string& n) { return e.templateNamed(n).proto; };
    refs.assets = &e.assets();
    for (const TypeInfo* t : game.types().all())
        if (t->reflectStatics && statics.contains(std::string(t->name))) {
            StaticsCopy copy(statics[std::string(t->name)], &refs, &e);
            t->reflectStatics(copy);
        }
    // Seeded just before the load, so random draws made while the level sets itself up repeat for
    // the same seed.
    e.random().reseed(seed);
    e.loadScene(levelScene);
    e.step(pressFrame);
    Log::take();
}

// An attempt also counts as over when there is no controller. The fallback of 1 for the hidden
// count stops two unreadable counts from comparing as 0 >= 0 and passing for a finished board.
bool BalanceTrial::over() {
    Component* c = controller();
    return !c || GameReader::asBool(GameReader::field(c, "timeUpOn")) ||
           GameReader::asInt(GameReader::field(c, "foundObjects")) >=
               GameReader::asInt(GameReader::field(c, "numberOfHiddenObjects"), 1);
}

// Goes from 10.0 to 10.6 in steps of 0.25, 0.25 and 0.1, shortening the last one to land on the
// target. The small tolerance avoids a sliver of a frame left by rounding. It returns early if the
// attempt ends on the way.
void BalanceTrial::advanceTo(double time) {
    Engine& e = game.engine();
    while (e.time().time + 1e-4 < time && !over())
        e.step(static_cast<float>(std::min<double>(longFrame, time - e.time().time)));
}

void BalanceTrial::pressAt(double time, SceneObject* object) {
    // The press is dispatched in the next frame, which ends at `time`.
    ObjectRef pressed(object);
    // For a press at 5.00 the game is brought to 4.98, and the frame of 0.02 after the press
    // completes the time.
    advanceTo(time - pressFrame);
    if (over() || !pressed)
        return;
    game.engine().pressObject(pressed.get());
    game.engine().step(pressFrame);
}

TrialResult BalanceTrial::play(int world, int level, std::uint32_t seed) {
    TrialResult r;
    Engine& e = game.engine();
    // The player draws from a separate generator derived from the same seed, so its choices do not
    // use up values of the game's sequence. The multiplication wraps in 32 bits.
    Random player(seed * 2654435761u + 12345u);
    reset(world, level, seed);
    Component* c = controller();
    // Waits out the opening pause for at most 400 frames of 0.25, or 100 seconds of game time.
    for (int i = 0; c && i < 400 && GameReader::asBool(GameReader::field(c, "isPaused")) && !over(); ++i)
        e.step(longFrame);
    if (!c)
        return r;
    r.seconds = GameReader::asFloat(GameReader::field(c, "totalTime"));
    r.hidden = GameReader::asInt(GameReader::field(c, "numberOfHiddenObjects"));

    // The board as the player sees it when the clock starts.
    SceneObject* area = e.findByPath(pathIn(GameReader::field(c, "edgeTop")));
    // Each hidden copy (found ones go away in a later frame) and its chance to be spotted.
    std::vector<std::pair<ObjectRef, float>> copies;
    const draw::Frame& frame = builder.build(e);
    // Without an area the list is empty, no copies are collected and the event loop stops at its
    // first round.
    for (SceneObject* o : area ? area->children() : ChildList{}) {
        Component* h = o->component(HOGhiddenObject::typeName);
        if (!h)
            continue;
        ++r.objects;
        if (!GameReader::asBool(GameReader::field(h, "isHidden")))
            continue;
        SceneObject* picture = o->findChild("Base");
        // Measured on the child "Base" when there is one, otherwise on the object itself. A result
        // of -1, for no sprite drawn, becomes 0 in the next step.
        float share = CopyVisibility::share(frame, atlas, picture ? picture : o);
        share = std::max(share, 0.0f);
        r.shares.push_back(share);
        // The recorded share stays unraised, but the chance uses at least `glimpseShare`, so a
        // fully covered copy can still be found. With the default constants a share of 0.5 gives
        // about 0.35, and a share of 0 gives 0.05 to the power 1.5, about 0.011.
        copies.emplace_back(ObjectRef(o), std::pow(std::max(share, model.glimpseShare), model.coverExponent));
    }
    float area2 = GameReader::asFloat(GameReader::field(c, "areaWidth")) *
                  GameReader::asFloat(GameReader::field(c, "areaHeight"));
    double density = area2 > 0 ? r.objects / area2 : 0;
    // With 50 objects and the default 0.04 this is 2 seconds. It is 0 only on a board without
    // objects, where the loop below breaks before dividing by it.
    double searchMean = model.scanSecondsPerObject * r.objects; // one fully visible copy
    double wrongRate = model.wrongPressesPerSecond * density;
    SceneObject* wrongArea = e.find(HOGGameController::wrongPressName);
    SceneObject* hintButton = e.findByPath(pathIn(GameReader::field(c, "HintButton")));

    double lastFind = e.time().time;
    // A normal draw can come out tiny or negative, so no reaction is shorter than 0.15 seconds.
    auto reaction = [&] {
        return std::max(0.15, normal(player, model.reactionSeconds, model.reactionSpread));
    };
    // The cap on rounds ends the loop even if presses stop having any effect.
    for (int events = 0; events < 1000 && !over(); ++events) {
        double now = e.time().time;
        // What is still to find, and whether the hint marker shows one of them.
        std::vector<std::pair<SceneObject*, float>> left;
        // Rebuilt every round from the live objects: a copy drops out once it is gone, has left
        // the area or is no longer clickable.
        for (const auto& [ref, chance] : copies)
            if (SceneObject* o = ref.get();
                o && o->parent() == area &&
                GameReader::asBool(GameReader::field(o->component(HOGhiddenObject::typeName), "clickable")))
                left.emplace_back(o, chance);
        if (left.empty())
            break;
        SceneObject* marker = e.find(hintMarker);
        SceneObject* target = nullptr;
        double findAt = std::numeric_limits<double>::infinity();
        if (marker) {
            // The marked copy: the one the marker stands on.
            float best = std::numeric_limits<float>::max();
            for (const auto& [o, chance] : left) {
                Vec3 d = o->transform.position() - marker->transform.position();
                float dist = d.x * d.x + d.y * d.y;
                if (dist < best) {
                    best = dist;
                    target = o;
                }
            }
            // A marked copy needs no random search, only the look and a reaction, and covering
            // does not slow it.
            findAt = now + model.hintSpotSeconds + reaction();
        } else {
            double rate = 0;
            for (const auto& [o, chance] : left)
                rate += chance / searchMean;
            // The earliest of several independent exponential waits is itself exponential, with
            // the sum of their rates. With `searchMean` 2 and chances 1 and 0.25, the rates are
            // 0.5 and 0.125, so the first sighting takes 1.6 seconds on average.
            findAt = now + exponential(player, rate) + reaction();
            // Picks which copy was spotted in proportion to its rate; with rates 0.5 and 0.125 the
            // first is chosen 80% of the time.
            double pick = player.value() * rate, sum = 0;
            for (const auto& [o, chance] : left) {
                sum += chance / searchMean;
                // Set before the test, so the last copy is taken if rounding leaves the sum just
                // short of `pick`.
                target = o;
                if (sum >= pick)
                    break;
            }
        }
        // Redrawing this wait each round does not skew it, since an exponential wait has no memory
        // of the time already spent.
        double wrongAt =
            wrongArea ? now + exponential(player, wrongRate) : std::numeric_limits<double>::infinity();
        double stuckAt = std::numeric_limits<double>::infinity();
        int coins = GameReader::asInt(GameReader::statics(game, GeneralSettings::typeName, "totalCoins"));
        int price = GameReader::asInt(GameReader::field(c, "hintCost"));
        auto* button = hintButton ? hintButton->component(Button::typeName) : nullptr;
        if (!marker && button && coins >= price &&
            GameReader::asBool(GameReader::field(button, "interactable")))
            stuckAt = std::max(now, lastFind + model.stuckSeconds);
        double next = std::min({findAt, wrongAt, stuckAt});
        if (!std::isfinite(next))
            next = now + r.seconds + 1; // nothing can happen: the clock runs out
        // Exact comparison is sound because `next` is a copy of one of these values. On a tie the
        // find goes first, then the wrong press.
        if (next == findAt) {
            pressAt(findAt, target);
            // The wait before buying a hint starts again from this press.
            lastFind = e.time().time;
        } else if (next == wrongAt) {
            pressAt(wrongAt, wrongArea);
            ++r.wrongPresses;
        } else if (next == stuckAt) {
            advanceTo(stuckAt);
            if (!over() && e.clickUi(hintButton))
                ++r.hintsUsed;
            // Lets the click take effect, and moves the clock on even if the click was refused, so
            // the next round does not repeat at the same instant.
            e.step(pressFrame);
        } else {
            advanceTo(next);
        }
    }
    // The end test alone is also true when time runs out, so that case is excluded first.
    r.won = !GameReader::asBool(GameReader::field(c, "timeUpOn")) && over();
    if (r.won) {
        r.stars = GameReader::asInt(GameReader::field(c, "starsWon"));
        r.timeLeft = std::max(0.0f, GameReader::asFloat(GameReader::field(c, "timeLeft")));
    }
    return r;
}

} // namespace reef
