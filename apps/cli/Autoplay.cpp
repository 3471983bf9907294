/*
 * Runs the game headless and plays it frame by frame until the plan is exhausted, a limit is
 * reached or no way on is found. The entry point picks a preferences store, boots the game and
 * hands it to the bot, whose loop looks at the active scene and runs either the menu stage or one
 * level attempt. Both stages ask the same planner where to go and share the counts of attempts,
 * losses and fruitless replays. A stage returns nothing to carry on or a result to end the run,
 * and each ending prints the summary first. Preferences are saved before shutdown, and a failed
 * save replaces the bot's result.
 */
#include "Autoplay.hpp"
#include "GameReader.hpp"

#include "game/Game.hpp"
#include "level/HOGGameController.hpp"
#include "menus/LevelImageHandler.hpp"
#include "menus/NextWorldScript.hpp"
#include "menus/TryAgainScript.hpp"
#include "menus/WorldChange.hpp"
#include "objects/HOGButtonFunction.hpp"
#include "objects/HOGbuttonLoadLevel.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Button.hpp"
#include "platform/FieldJson.hpp"
#include "platform/Log.hpp"
#include "platform/Random.hpp"
#include "platform/SqlitePrefsStore.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"
#include "progress/SceneNames.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace reef {

namespace {

using nlohmann::json;

// Game seconds per engine step, so 50 steps make one second. All waits and timeouts below are
// counted in these steps, not in wall-clock time.
constexpr float frameTime = 0.02f;
constexpr int worldCount = 3;
// Star lists are cut or padded to this length. The text summary prints a literal 81 per world,
// which is 27 levels at 3 stars, so the two must change together.
constexpr int levelsPerWorld = 27;
constexpr std::string_view menuScene = SceneNames::mainMenu;
constexpr std::string_view levelScene = SceneNames::level;

// Both numbers count from 1, so they are lowered by one before indexing a list.
struct Target {
    int world = 0;
    int level = 0;
    friend bool operator==(Target a, Target b) { return a.world == b.world && a.level == b.level; }
};

// Stars, points and coins stay 0 for a lost attempt, since they are read only after a win.
struct Attempt {
    int world = 0, level = 0;
    bool won = false;
    int stars = 0, points = 0, coins = 0;
    float seconds = 0;
};

// Drives one booted game and keeps the tallies of the run. It holds references to the game, the
// options and both streams, so all four must outlive it.
class Bot {
public:
    // The seed is scrambled with unsigned arithmetic that wraps at 32 bits, so the bot's own
    // random numbers start from another value than the game, which gets the plain seed.
    Bot(Game& g, const AutoplayOptions& o, std::ostream& out, std::ostream& err)
        : game(g), options(o), out(out), err(err), choices(o.seed * 2654435761u + 17u) {}

    // Each pass handles one scene. After a win or a loss the level scene may be loaded again, in
    // which case the next pass goes straight into another attempt without visiting the menu.
    AutoplayResult run() {
        if (!stepUntil([&] { return scene() == menuScene; }, 10))
            return stuck("the main menu never opened");
        while (true) {
            // Zero means no limit. The same test stands at the end of an attempt, so this one
            // matters only when a stage comes back with the count already reached.
            if (options.levels > 0 && attempts >= options.levels)
                return finish(AutoplayResult::Finished, "attempt limit reached");
            std::optional<AutoplayResult> r;
            if (scene() == menuScene)
                r = menu();
            else if (scene() == levelScene)
                r = level();
            else
                return stuck("the bot does not know the scene \"" + scene() + "\"");
            // An empty value means the stage did its part and the scene should be looked at again.
            if (r)
                return *r;
        }
    }

private:
    // --- the engine ---
    Engine& e() { return game.engine(); }
    std::string scene() { return e().activeSceneName(); }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i)
            e().step(frameTime);
    }
    // Rounds up to whole frames and steps at least one, so a wait of 0.05 seconds takes 3 frames
    // and a wait of 0 takes 1.
    void wait(float seconds) { step(std::max(1, static_cast<int>(std::ceil(seconds / frameTime)))); }
    // Tests before stepping, so a condition that already holds costs no frame. The timeout is in
    // game seconds.
    bool stepUntil(const std::function<bool()>& done, float timeout) {
        for (float t = 0; t <= timeout; t += frameTime) {
            if (done())
                return true;
            step();
        }
        // The loop ends right after a step, so the state that step produced still needs one test.
        return done();
    }

    // --- reading state, by reflected names ---
    json field(Component* c, std::string_view name) { return GameReader::field(c, name); }
    json statics(std::string_view cls, std::string_view name) { return GameReader::statics(game, cls, name); }
    static int asInt(const json& v, int fallback = 0) { return GameReader::asInt(v, fallback); }
    static float asFloat(const json& v) { return GameReader::asFloat(v); }
    static bool asBool(const json& v) { return GameReader::asBool(v); }
    // References are read as an object path and looked up afresh. A field that is not a string,
    // such as an unset one, gives null, which callers must check.
    SceneObject* refOf(Component* c, std::string_view name) {
        json v = field(c, name);
        return v.is_string() ? e().findByPath(v.get<std::string>()) : nullptr;
    }
    // Every active object in the loaded scenes carrying a component of that type.
    std::vector<std::pair<SceneObject*, Component*>> allOfType(std::string_view type) {
        std::vector<std::pair<SceneObject*, Component*>> found;
        std::function<void(SceneObject*)> walk = [&](SceneObject* o) {
            // Returning here skips the whole subtree, so the children of an inactive object are
            // not visited either.
            if (!o->activeInHierarchy())
                return;
            for (const auto& c : o->components())
                if (c->type().name == type)
                    found.emplace_back(o, c.get());
            for (SceneObject* k : o->children())
                walk(k);
        };
        for (SceneObject* root : e().roots())
            walk(root);
        return found;
    }
    // One entry per level: -1 for closed, 0 for open without a star, otherwise the stars earned.
    // The list has exactly 27 entries even if the game's array is missing or short, so indexes 0
    // to 26 are valid for callers.
    std::vector<int> worldStars(int world) {
        std::vector<int> states;
        json v = statics(GeneralSettings::typeName, "World" + std::to_string(world) + "Stars");
        if (v.is_array())
            for (const auto& s : v)
                states.push_back(asInt(s, -1));
        states.resize(levelsPerWorld, -1);
        return states;
    }
    // World 1 is entry 0. A missing or short array counts as not completed.
    bool worldDone(int world) {
        json v = statics(GeneralSettings::typeName, "hasOneStarOnAll");
        return v.is_array() && v.size() > static_cast<std::size_t>(world - 1) &&
               asBool(v[static_cast<std::size_t>(world - 1)]);
    }

    // --- what to play next ---
    // The lowest world not yet completed: its first open level without a star, else its weakest level
    // (the world needs more stars). A completed world whose gate has not been passed is left through its
    // last level; with everything completed, the last level of the last world leads to the end notice.
    std::optional<Target> plan() {
        for (int w = 1; w <= worldCount; ++w) {
            std::vector<int> s = worldStars(w);
            if (worldDone(w))
                continue;
            // A closed first level means the gate into this world has not been passed. For world 2
            // the answer is world 1 level 27, whose win leads on to the gate; world 1 has no world
            // before it, so there is nothing to play.
            if (s[0] < 0)
                return w > 1 ? std::optional<Target>(Target{w - 1, levelsPerWorld}) : std::nullopt;
            // The key is world x 100 + level, so world 2 level 5 is 205, and with 27 levels no two
            // keys meet. A level that was won three times without gaining a star is passed over
            // here.
            for (int l = 1; l <= levelsPerWorld; ++l)
                if (s[static_cast<std::size_t>(l - 1)] == 0 && fruitless[w * 100 + l] < maxFruitlessReplays)
                    return Target{w, l};
            // Some levels are still closed and no starless one is left to try, so replaying others
            // is not attempted.
            if (std::find(s.begin(), s.end(), -1) != s.end())
                return std::nullopt;
            // The weakest level that replays have not already failed to improve a few times.
            std::optional<Target> weakest;
            // Starts above the highest state, so the first level with fewer than 3 stars is taken.
            // The strict comparison keeps the earliest on a tie: states 3, 1, 2, 1 choose level 2.
            int weakestState = 4;
            for (int l = 1; l <= levelsPerWorld; ++l) {
                int state = s[static_cast<std::size_t>(l - 1)];
                if (state < 3 && state < weakestState && fruitless[w * 100 + l] < maxFruitlessReplays) {
                    weakestState = state;
                    weakest = Target{w, l};
                }
            }
            // Recorded so that the menu can tell "replays no longer help" from "nothing is open",
            // as both come back as no target.
            if (!weakest)
                outOfReach = w;
            return weakest;
        }
        // Reached only when all three worlds are completed.
        return Target{worldCount, levelsPerWorld};
    }

    // --- the main menu ---
    std::optional<AutoplayResult> menu() {
        wait(0.6f);
        std::optional<Target> target = plan();
        // This test must come before the general one, which would hide the more exact reason.
        if (!target && outOfReach)
            return stuck("world " + std::to_string(outOfReach) +
                         " needs more stars than replays at this skill earn");
        if (!target)
            return stuck("no open level to play");
        if (!stepUntil(
                [&] {
                    // The picker may already be open on arrival, in which case the play button is
                    // not needed.
                    return e().find(WorldChange::objectName) != nullptr ||
                           e().find(HOGbuttonLoadLevel::startButtonName) != nullptr;
                },
                3))
            return stuck("the main menu shows neither its play button nor the level picker");
        if (!e().find(WorldChange::objectName)) {
            SceneObject* start = e().find(HOGbuttonLoadLevel::startButtonName);
            // Falls back to pressing the object directly when the UI click is not taken.
            if (!e().clickUi(start))
                e().pressObject(start);
            if (!stepUntil([&] { return e().find(WorldChange::objectName) != nullptr; }, 3))
                return stuck("the play button did not open the level picker");
            wait(0.5f);
        }
        // Moves one arrow click at a time and reads the shown world again after each. Going from
        // world 1 to world 3 takes two clicks, and the limit of 12 ends the loop if the carousel
        // does not move.
        for (int tries = 0; tries < 12; ++tries) {
            int shown = asInt(statics(WorldChange::typeName, "shownWorld"));
            if (shown == target->world)
                break;
            SceneObject* arrow =
                e().find(shown < target->world ? WorldChange::rightButtonName : WorldChange::leftButtonName);
            e().clickUi(arrow);
            wait(0.6f);
        }
        // The loop also ends when its tries run out, so the shown world is tested once more before
        // a level button is chosen.
        if (asInt(statics(WorldChange::typeName, "shownWorld")) != target->world)
            return stuck("the carousel does not reach world " + std::to_string(target->world));
        for (auto& [o, c] : allOfType(LevelImageHandler::typeName)) {
            // Both numbers must match, because the picker's entries are searched across all active
            // objects and not only those of the shown world.
            if (asInt(field(c, "world")) != target->world || asInt(field(c, "level")) != target->level)
                continue;
            SceneObject* button = refOf(c, "button");
            if (!button || !e().clickUi(button))
                return stuck("the button of world " + std::to_string(target->world) + " level " +
                             std::to_string(target->level) + " takes no click");
            // A click that is taken does not prove the level was open. Only the change of scene
            // does, and on it the main loop goes on to the attempt.
            if (!stepUntil([&] { return scene() == levelScene; }, 2))
                return stuck("world " + std::to_string(target->world) + " level " +
                             std::to_string(target->level) + " did not start (is it locked?)");
            return std::nullopt;
        }
        return stuck("the level picker has no button for world " + std::to_string(target->world) + " level " +
                     std::to_string(target->level));
    }

    // --- one attempt ---
    float reactionTime() {
        // Seconds until the next copy is spotted. Skill 0.75 gives a mean of 0.25 + 2.75 x 0.25 =
        // 0.94, spread by 30 percent either way to about 0.66 to 1.22. Skill 1 has a mean of 0.25
        // and skill 0 a mean of 3; values outside that range are clamped.
        float skill = std::clamp(options.skill, 0.0f, 1.0f);
        float mean = 0.25f + 2.75f * (1.0f - skill);
        return mean * choices.range(0.7f, 1.3f);
    }

    // Over when the time is up or every copy is found. The fallback of 1 keeps an unreadable total
    // from counting as finished with 0 found.
    bool attemptOver(Component* controller) {
        return asBool(field(controller, "timeUpOn")) ||
               asInt(field(controller, "foundObjects")) >=
                   asInt(field(controller, "numberOfHiddenObjects"), 1);
    }

    // Looks only at the direct children of the play area and picks one at random among those still
    // hidden and clickable. Null means none is left. The pick comes from the bot's seeded numbers,
    // so it adds no randomness from outside the seed.
    SceneObject* hiddenCopy(Component* controller) {
        SceneObject* area = refOf(controller, "edgeTop");
        if (!area)
            return nullptr;
        std::vector<SceneObject*> copies;
        for (SceneObject* child : area->children()) {
            Component* h = child->component(HOGhiddenObject::typeName);
            if (h && child->activeInHierarchy() && asBool(field(h, "isHidden")) &&
                asBool(field(h, "clickable")))
                copies.push_back(child);
        }
        return copies.empty() ? nullptr : copies[choices.index(copies.size())];
    }

    // The place that counts as a mistake is recognised by the message its button function sends,
    // not by an object name.
    SceneObject* wrongPressArea() {
        for (auto& [o, c] : allOfType(HOGButtonFunction::typeName))
            if (field(c, "functionName") == HOGGameController::errorMessage)
                return o;
        return nullptr;
    }

    // Plays one attempt from the start of the clock to its result, reports it, then leaves through
    // the result panel. Each round waits a reaction time, may make a wrong press, and presses one
    // copy.
    std::optional<AutoplayResult> level() {
        SceneObject* holder = e().find(HOGGameController::controllerName);
        Component* controller = holder ? holder->component(HOGGameController::typeName) : nullptr;
        if (!controller)
            return stuck("the level scene has no level controller on \"GCIcons\"");
        Attempt a;
        a.world = asInt(statics(GeneralSettings::typeName, "worldNumber"));
        a.level = asInt(statics(GeneralSettings::typeName, "levelNumber"));
        // No press is made while the level is paused. An attempt that is already over also ends
        // the wait, so it is not mistaken for a clock that never started.
        if (!stepUntil([&] { return !asBool(field(controller, "isPaused")) || attemptOver(controller); }, 30))
            return stuck("the level's clock never started");

        float played = 0;
        while (!attemptOver(controller)) {
            // Game seconds spent looking, as a guard against a level whose own clock does not end
            // it.
            if (played > 600)
                return stuck("world " + std::to_string(a.world) + " level " + std::to_string(a.level) +
                             " never ended");
            float look = reactionTime();
            // Steps frame by frame so that time running out during the wait is noticed at once.
            // The attempt's total advances together with this wait.
            for (float t = 0; t < look && !attemptOver(controller); t += frameTime, played += frameTime)
                step();
            if (attemptOver(controller))
                break;
            // With mistakes at 0 the first test fails and no random number is drawn.
            if (options.mistakes > 0 && choices.value() < options.mistakes)
                if (SceneObject* wrong = wrongPressArea()) {
                    e().pressObject(wrong);
                    step();
                    // The frame after a wrong press can end the attempt, so the state is read
                    // again before a copy is chosen.
                    if (attemptOver(controller))
                        break;
                }
            SceneObject* copy = hiddenCopy(controller);
            if (!copy)
                return stuck("world " + std::to_string(a.world) + " level " + std::to_string(a.level) +
                             " has nothing left to find but has not ended");
            e().pressObject(copy);
            step();
        }
        step();
        // Time up decides the result, so an attempt with time up and all copies found counts as
        // lost.
        a.won = !asBool(field(controller, "timeUpOn"));
        // The time left can fall a little below zero on the last frame. Clamping it keeps the
        // seconds played within the total, so 60 total and -0.01 left give 60.
        a.seconds =
            asFloat(field(controller, "totalTime")) - std::max(0.0f, asFloat(field(controller, "timeLeft")));
        if (a.won) {
            a.stars = asInt(field(controller, "starsWon"));
            a.points = asInt(statics(GeneralSettings::typeName, "currentPoints"));
            a.coins = asInt(statics(GeneralSettings::typeName, "currentGold"));
        }
        // Must run before the win routine stores the new stars, because the report compares this
        // result with the stars stored so far.
        report(a);
        // The count was just updated by the report, and a win would have reset it to 0.
        if (lossesInARow >= maxLossesInARow)
            return stuck("world " + std::to_string(a.world) + " level " + std::to_string(a.level) +
                         " was lost " + std::to_string(lossesInARow) + " times in a row");
        if (options.levels > 0 && attempts >= options.levels) {
            // Let the win routine store the stars before the summary counts them.
            wait(1.0f);
            return finish(AutoplayResult::Finished, "attempt limit reached");
        }
        return leave(a);
    }

    // An active, interactable button bound to `op` (with an argument other than 0 for the relay).
    SceneObject* control(std::string_view op) {
        for (auto& [o, c] : allOfType(Button::typeName)) {
            auto* b = static_cast<Button*>(c);
            // Buttons on a panel that is still waking up are skipped, which is what lets the
            // caller poll until one is ready.
            if (!b->interactable || !b->enabled())
                continue;
            for (const Binding& binding : b->onClick) {
                if (binding.op == op)
                    return o;
                // One message serves both choices on the result panel, and its argument tells them
                // apart: 0 restarts and any other integer goes on. An argument that is not an
                // integer matches neither.
                if (binding.op == HOGGameController::resultChoiceMessage) {
                    const int* mode = std::get_if<int>(&binding.arg);
                    if ((op == HOGGameController::nextLevelMessage && mode && *mode != 0) ||
                        (op == HOGGameController::restartLevelMessage && mode && *mode == 0))
                        return o;
                }
            }
        }
        return nullptr;
    }

    std::optional<AutoplayResult> leave(const Attempt& a) {
        // The win routine stores the stars half a second in; the panel's buttons wake after its stars.
        std::string_view op =
            a.won ? HOGGameController::nextLevelMessage : HOGGameController::restartLevelMessage;
        SceneObject* way = nullptr;
        // Looks for the button on every frame for up to 20 game seconds and keeps the one found
        // for the click below.
        bool ready = stepUntil(
            [&] {
                way = control(op);
                return way != nullptr;
            },
            20);
        if (!ready)
            return stuck(std::string(a.won ? "the win panel" : "the loss panel") + " has no way on");
        // The last level of a world is left out, since going on from it is how the next gate or
        // the end notice is reached.
        if (a.won && a.level < levelsPerWorld) {
            // Going on only when the next level is what the plan wants; otherwise back to the menu's picker.
            std::optional<Target> next = plan();
            // After winning world 1 level 4 the bot goes on only if the plan says level 5. If it
            // says level 9, or nothing at all, the bot goes back to the menu, which plans again.
            // Without a way back it still goes on.
            if (!next || !(*next == Target{a.world, a.level + 1}))
                if (SceneObject* back = control(HOGGameController::backToMainMessage))
                    way = back;
        }
        std::string before = scene();
        e().clickUi(way);
        // A restart or the next level loads the same scene name again, so a changed name alone
        // would miss it. A pending load or a notice window counts as well.
        bool moved =
            stepUntil([&] { return e().sceneLoadPending() || scene() != before || notice() != nullptr; }, 3);
        if (!moved)
            return stuck("the panel's control led nowhere");
        // A notice stands in place of a scene change and has to be answered before the run can go
        // on.
        if (SceneObject* window = notice())
            return gate(window);
        step();
        return std::nullopt;
    }

    // Returns the first active window of either kind, looking for the next-world one first.
    SceneObject* notice() {
        for (std::string_view type : {NextWorldScript::typeName, TryAgainScript::typeName})
            for (auto& [o, c] : allOfType(type))
                return o;
        return nullptr;
    }

    // Answers a notice and returns to the menu. The end notice finishes the run with its OK left
    // unpressed.
    std::optional<AutoplayResult> gate(SceneObject* window) {
        bool next = window->component(NextWorldScript::typeName) != nullptr;
        Component* c = window->component(next ? NextWorldScript::typeName : TryAgainScript::typeName);
        wait(0.3f);
        if (next) {
            SceneObject* textObject = refOf(c, "text");
            Component* t = textObject ? textObject->component(Text::typeName) : nullptr;
            json shown = field(t, "text");
            // The end notice uses the same window as a passed gate and differs only in its text,
            // so the text is compared with the game's own string.
            if (shown == statics(GeneralSettings::typeName, "toBeContinued")) {
                endNotice = true;
                return finish(AutoplayResult::Finished, "the end notice of the last world");
            }
            // The world just left plus one, so a gate out of world 1 is listed as world 2.
            gatesPassed.push_back(asInt(statics(GeneralSettings::typeName, "worldNumber")) + 1);
        } else {
            ++tryAgain;
        }
        SceneObject* ok = refOf(c, "buttonOk");
        if (!ok || !e().clickUi(ok))
            return stuck(std::string(next ? "the next-world" : "the try-again") +
                         " window's OK takes no click");
        // Waits until no load is pending too, so the menu stage does not begin while a scene is
        // still being loaded.
        if (!stepUntil([&] { return scene() == menuScene && !e().sceneLoadPending(); }, 3))
            return stuck("the notice's OK did not lead to the menu");
        return std::nullopt;
    }

    // --- reporting ---
    void report(const Attempt& a) {
        ++attempts;
        int key = a.world * 100 + a.level;
        // World and level fall back to 0 when they cannot be read, so they are checked before
        // being used as indexes. The -1 then keeps the attempt out of the fruitless count.
        int before = a.world >= 1 && a.world <= worldCount && a.level >= 1 && a.level <= levelsPerWorld
                         ? worldStars(a.world)[static_cast<std::size_t>(a.level - 1)]
                         : -1;
        // Winning 2 stars where 2 are stored counts as fruitless, while 3 over 2 or a first star
        // over 0 does not. Losses are not counted here.
        if (a.won && before >= 0 && a.stars <= before)
            ++fruitless[key];
        lossesInARow = a.won ? 0 : lossesInARow + 1;
        if (a.won) {
            ++wins;
            // A set, so a level won several times counts once among the levels won but each time
            // among the wins.
            won.insert(a.world * 100 + a.level);
        } else {
            ++losses;
        }
        std::ostringstream secs;
        secs.setf(std::ios::fixed);
        secs.precision(1);
        secs << a.seconds;
        if (options.json) {
            out << json{{"attempt", attempts}, {"world", a.world},
                        {"level", a.level},    {"result", a.won ? "won" : "lost"},
                        {"stars", a.stars},    {"points", a.points},
                        {"coins", a.coins},    {"seconds", std::round(a.seconds * 10) / 10}}
                       .dump()
                << '\n';
        } else {
            out << "attempt " << attempts << ": world " << a.world << " level " << a.level << " "
                << (a.won ? "won" : "lost") << ", " << a.stars << " stars, " << a.points << " points, "
                << a.coins << " coins, " << secs.str() << " s\n";
        }
        // Lets a reader follow a long run attempt by attempt.
        out.flush();
    }

    // The reason goes to the error stream and also into the summary, so both readers get it.
    AutoplayResult stuck(const std::string& why) {
        err << "autoplay stuck: " << why << '\n';
        return finish(AutoplayResult::Stuck, why);
    }

    // Prints the summary from the game's stored state, so it must run while the game is still
    // booted.
    AutoplayResult finish(AutoplayResult result, const std::string& why) {
        std::vector<long long> stars;
        for (int w = 1; w <= worldCount; ++w) {
            long long sum = 0;
            for (int s : worldStars(w))
                sum += std::max(0, s);
            stars.push_back(sum);
        }
        int coins = asInt(statics(GeneralSettings::typeName, "totalCoins"));
        if (options.json) {
            out << json{{"summary",
                         {{"result", result == AutoplayResult::Finished ? "finished" : "stuck"},
                          {"reason", why},
                          {"attempts", attempts},
                          {"levelsWon", won.size()},
                          {"wins", wins},
                          {"losses", losses},
                          {"gatesPassed", gatesPassed},
                          {"tryAgain", tryAgain},
                          {"endNotice", endNotice},
                          {"stars", stars},
                          {"coins", coins},
                          {"gameSeconds", std::round(e().time().time)}}}}
                       .dump()
                << '\n';
        } else {
            out << "summary: " << (result == AutoplayResult::Finished ? "finished" : "stuck") << " (" << why
                << "); " << attempts << " attempts, " << won.size() << " of " << worldCount * levelsPerWorld
                << " levels won (" << wins << " wins, " << losses << " losses); world gates passed:";
            if (gatesPassed.empty())
                out << " none";
            for (int g : gatesPassed)
                out << " world " << g;
            out << "; try-again notices: " << tryAgain
                << "; end notice: " << (endNotice ? "reached" : "not reached") << "; stars " << stars[0]
                << "/81 " << stars[1] << "/81 " << stars[2] << "/81; coins " << coins << "; game time "
                << static_cast<long long>(e().time().time) << " s\n";
        }
        out.flush();
        return result;
    }

    Game& game;
    const AutoplayOptions& options;
    std::ostream& out;
    std::ostream& err;
    // Supplies the reaction times, the mistakes and the choice of copy, so the order of its calls
    // shapes the whole run.
    Random choices;
    int attempts = 0, wins = 0, losses = 0, tryAgain = 0;
    std::set<int> won;
    std::vector<int> gatesPassed;
    bool endNotice = false;
    std::map<int, int> fruitless; ///< Replays of a level (world x 100 + level) that earned no more stars.
    int outOfReach = 0;           ///< A world whose stars replays could not raise any further.
    // Reset by any win.
    int lossesInARow = 0;
    static constexpr int maxFruitlessReplays = 3;
    static constexpr int maxLossesInARow = 20;
};

} // namespace

AutoplayResult runAutoplay(const AutoplayOptions& options, std::ostream& out, std::ostream& err) {
    // The game gets only a plain pointer to the store, so the store is owned here and declared
    // before the game in order to be destroyed after it. The same holds for the host below.
    std::unique_ptr<PrefsStore> prefs;
    if (options.prefsDir.empty()) {
        prefs = std::make_unique<MemoryPrefsStore>();
    } else {
        std::string error;
        prefs = SqlitePrefsStore::open(SqlitePrefsStore::fileIn(options.prefsDir), error);
        if (!prefs) {
            err << error << '\n';
            return AutoplayResult::BadSetup;
        }
    }
    RecordingHost host;
    Game game;
    BootOptions boot;
    // The game gets the seed as given, while the bot derives its own from it.
    boot.seed = options.seed;
    boot.dataDir = options.dataDir;
    std::string error;
    if (!game.boot(boot, prefs.get(), &host, nullptr, error)) {
        err << error << '\n';
        return AutoplayResult::BadSetup;
    }
    Bot bot(game, options, out, err);
    AutoplayResult result = bot.run();
    // Progress that was not kept must not pass for a good run.
    bool saved = game.engine().prefs().save();
    int failed = game.engine().prefs().failedSaves();
    game.shutdown();
    // A single failed save during the run is enough, even if the last one worked, and it overrides
    // a finished or stuck result.
    if (!saved || failed > 0) {
        err << "autoplay: " << SqlitePrefsStore::fileIn(options.prefsDir) << ": " << failed
            << " saves failed; the progress was not kept\n";
        return AutoplayResult::NotSaved;
    }
    return result;
}

} // namespace reef
