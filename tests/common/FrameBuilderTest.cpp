// The frame description of scripted states of the shipped game, checked without any renderer.
#include "FrameBuilder.hpp"
#include "StandInHost.hpp"
#include "level/HOGGameController.hpp"
#include "progress/SceneNames.hpp"

#include "game/Driver.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Camera.hpp"
#include "platform/Canvas.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/Text.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace reef::draw {
namespace {

using nlohmann::json;

// Gives every kind of drawing command one rectangle, so the checks need not know the kinds. A kind
// that is neither text nor particles must have a `rect` member, or this does not compile.
Rect boundsOf(const Command& c) {
    return std::visit(
        [](const auto& w) -> Rect {
            using T = std::decay_t<decltype(w)>;
            if constexpr (std::is_same_v<T, Text>) {
                return w.box;
            } else if constexpr (std::is_same_v<T, Particles>) {
                // The limits start inverted so that the first particle sets all four. An empty
                // list would keep x0 at 1e9 with a negative width, a rectangle that overlaps no
                // screen.
                float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
                for (const Particle& p : w.items) {
                    x0 = std::min(x0, p.x - p.size / 2);
                    y0 = std::min(y0, p.y - p.size / 2);
                    x1 = std::max(x1, p.x + p.size / 2);
                    y1 = std::max(y1, p.y + p.size / 2);
                }
                return {x0, y0, x1 - x0, y1 - y0};
            } else {
                return w.rect;
            }
        },
        c.what);
}

// `slack` widens `out` by that many pixels on every side, to absorb rounding: with the default of
// 1, a left edge at 99.5 still counts as inside a rectangle that starts at 100.
bool inside(const Rect& in, const Rect& out, float slack = 1) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.w <= out.x + out.w + slack &&
           in.y + in.h <= out.y + out.h + slack;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: one from 0 to
// 10 and one from 10 to 20 are apart.
bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

::testing::Message show(const Rect& r) {
    return ::testing::Message() << "(" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << ")";
}

// Drives the game through the same JSON commands as the command-line driver, then has the builder
// describe the engine's current state as a list of commands and press areas. The usual order is
// play(), which boots and runs a script, then build(), then checks on the frame it returns.
class FrameTest : public ::testing::Test {
protected:
    // Runs once, before the suite's first fixture is made, so every test's builder is handed art
    // tables that are already loaded.
    static void SetUpTestSuite() {
        std::string error;
        ASSERT_TRUE(atlas.load(REEF_ART_DIR "/atlas.json", error)) << error;
        ASSERT_TRUE(metrics.load(REEF_ART_DIR "/text-metrics.json", error)) << error;
    }

    /// Boots the shipped game at w x h with the host stand-in and runs `commands`.
    void play(int w, int h, const std::vector<json>& commands) {
        // Starting with a boot lets a test call play() again on the same driver, for another
        // window size or another script.
        run({{"cmd", "boot"}, {"seed", 1}, {"host", StandInHost::driverName}, {"screen", {w, h}}});
        for (const json& c : commands)
            run(c);
    }
    void run(const json& c) {
        json a = driver.handle(c);
        // An answer without "ok" counts as a failure. The assertion is fatal only to this
        // function; the test that called it runs on, so later checks may fail as a result.
        ASSERT_TRUE(a.value("ok", false)) << c.dump() << " -> " << a.dump();
    }
    Engine& engine() { return driver.game().engine(); }
    const Frame& build() { return builder.build(engine()); }
    // The last frame built, without building again; after a step it still describes the older
    // state until build() is called.
    const Frame& frame() const { return builder.frame(); }

    /// An element's rectangle on the canvas in output pixels from the top-left, as the frame is laid out.
    Rect uiRect(const SceneObject& o) {
        ScreenRect r;
        EXPECT_TRUE(Canvas::screenRect(o, r)) << o.name;
        const ScreenFit& fit = engine().screenFit();
        // Screen coordinates count upwards from the bottom, so the element's top edge is r.y +
        // r.h. The fit moves that corner into the window, and the subtraction turns it over: in a
        // window 1280 high, a top edge at 1200 becomes 80 from the top.
        Vec2 corner = fit.toWindow({r.x, r.y + r.h});
        return {corner.x, static_cast<float>(fit.windowHeight) - corner.y, r.w, r.h};
    }
    SceneObject& at(const std::string& path) {
        SceneObject* o = engine().findByPath(path);
        // Throws, since a function that returns a reference has nothing to return here and the
        // fatal assertions work only in void functions. GoogleTest reports the exception as a
        // failure of the test.
        if (!o)
            throw std::runtime_error("no object at " + path);
        return *o;
    }

    /// What must hold in every frame: nothing is drawn wholly off screen, every cell is the atlas's,
    /// every text is there, fits its box, and sits in its element's rectangle (within two pixels: the
    /// rasteriser's widths differ a little from the font's advances).
    void everyFrameHolds(const Frame& f) {
        Rect screen{0, 0, static_cast<float>(f.width), static_cast<float>(f.height)};
        // Without this an empty frame would pass, as the loop below would check nothing.
        ASSERT_FALSE(f.commands.empty());
        for (const Command& c : f.commands) {
            Rect r = boundsOf(c);
            // Some commands belong to no scene object, the advert's cover for one, so `source` may
            // be null.
            SCOPED_TRACE(c.source ? c.source->name.str() : std::string("(no object)"));
            EXPECT_TRUE(overlaps(r, screen)) << "drawn off screen at " << show(r);
            if (const auto* s = std::get_if<Sprite>(&c.what)) {
                // Cells are indexes into the atlas; -1 is what a failed lookup by name gives, and
                // it has to be caught before a renderer uses it.
                EXPECT_GE(s->cell, 0);
                EXPECT_LT(s->cell, static_cast<int>(atlas.cells().size()));
            }
            if (const auto* p = std::get_if<Particles>(&c.what)) {
                EXPECT_FALSE(p->items.empty());
            }
            const auto* t = std::get_if<Text>(&c.what);
            if (!t)
                continue;
            EXPECT_FALSE(t->text.empty());
            EXPECT_LE(metrics.width(t->text, t->size, t->bold), t->box.w + 2)
                << t->text << " in " << show(t->box);
            // Only text under a canvas has an element rectangle to compare with; text placed in
            // the world stops at the checks above.
            if (c.source && Canvas::canvasOf(*c.source)) {
                Rect e = uiRect(*c.source);
                // Across, the whole box must stay within the element, give or take two pixels.
                // Down, only the box's middle must, so a line's box may be taller than its
                // element.
                EXPECT_TRUE(t->box.x >= e.x - 2 && t->box.x + t->box.w <= e.x + e.w + 2 &&
                            t->box.y + t->box.h / 2 >= e.y && t->box.y + t->box.h / 2 <= e.y + e.h)
                    << t->text << " at " << show(t->box) << " outside its element " << show(e);
            }
        }
    }

    /// The commands drawn for `o`.
    std::vector<const Command*> from(const Frame& f, const SceneObject& o) {
        // Matches the object itself and not its children; use under() where the drawing may come
        // from a child. The pointers lead into `f`, so they are good only while that frame stands
        // unchanged.
        std::vector<const Command*> out;
        for (const Command& c : f.commands)
            if (c.source == &o)
                out.push_back(&c);
        return out;
    }
    /// The commands drawn for `o` and everything under it.
    std::vector<const Command*> under(const Frame& f, const SceneObject& o) {
        std::vector<const Command*> out;
        for (const Command& c : f.commands)
            for (const SceneObject* s = c.source; s; s = s->parent())
                if (s == &o) {
                    out.push_back(&c);
                    break;
                }
        return out;
    }
    // Looks inside one command at a time. A sentence broken over several lines is drawn by several
    // commands, so search for a part that stays on one line.
    bool hasText(const Frame& f, const std::string& text) {
        return std::any_of(f.commands.begin(), f.commands.end(), [&](const Command& c) {
            const auto* t = std::get_if<Text>(&c.what);
            return t && t->text.find(text) != std::string::npos;
        });
    }

    /// The UI texts of `f` whose last line the builder's own breaking left holding one word alone:
    /// "text: word" for each. Texts with emoji in them are left out (their lines come in pieces).
    std::vector<std::string> lonelyLastWords(const Frame& f) {
        // First the drawn lines are gathered by object, then each object's lines are matched
        // against the text its component holds, to tell the builder's breaks from those written in
        // the text.
        std::map<const SceneObject*, std::vector<std::string>> lines;
        // The map is sorted by address, which can change from run to run; `order` keeps the
        // objects as they were first drawn, so reports come in a steady order.
        std::vector<const SceneObject*> order, emoji;
        for (const Command& c : f.commands) {
            if (!c.source || !c.source->get<reef::Text>())
                continue;
            // A sprite whose object has a text component is taken for an emoji within that text.
            if (std::holds_alternative<Sprite>(c.what))
                emoji.push_back(c.source);
            if (const auto* t = std::get_if<Text>(&c.what)) {
                if (!lines.count(c.source))
                    order.push_back(c.source);
                lines[c.source].push_back(t->text);
            }
        }
        std::vector<std::string> out;
        for (const SceneObject* o : order) {
            if (std::find(emoji.begin(), emoji.end(), o) != emoji.end())
                continue;
            const std::string& text = o->get<reef::Text>()->text;
            const std::vector<std::string>& drawn = lines[o];
            std::size_t next = 0, start = 0;
            // Each written line takes the drawn lines that spell it, joined at the breaks made.
            while (start <= text.size()) {
                std::size_t nl = std::min(text.find('\n', start), text.size());
                std::string written = text.substr(start, nl - start), joined;
                std::size_t taken = 0;
                // Suppose the text is "Well done\nfind the crab" and the lines drawn are "Well
                // done", "find the" and "crab". The first written line takes one drawn line, the
                // second takes two, and its last is a single word, so "find the crab: crab" is
                // reported. An empty written line takes none.
                while (!written.empty() && joined != written && next < drawn.size()) {
                    // A break swallows the space it falls on, so one is put back between pieces
                    // but not before the first.
                    joined += (taken++ ? " " : "") + drawn[next++];
                }
                EXPECT_EQ(joined, written) << "the lines drawn for " << o->path() << " do not spell its text";
                // A written line drawn whole has taken == 1 and is never reported, even if it is a
                // single word: that break, if there is one, stands in the text itself.
                if (taken > 1 && drawn[next - 1].find(' ') == std::string::npos)
                    out.push_back(written + ": " + drawn[next - 1]);
                start = nl + 1;
            }
        }
        return out;
    }

    static inline Atlas atlas;
    static inline TextMetrics metrics;
    // Declared after the static tables and made anew for each test, so no game state passes from
    // one test to the next.
    Driver driver{{}, StandInHost::make};
    FrameBuilder builder{atlas, metrics};
};

// Steps before the click let the menu come up, and steps after it let the picker settle. Other
// scripts copy this list and add to it.
const std::vector<json> toPicker = {{{"cmd", "step"}, {"frames", 60}},
                                    {{"cmd", "click"}, {"path", "Canvas/MainPage/ButtonStart"}},
                                    {{"cmd", "step"}, {"frames", 60}}};

// Goes on from the picker into the first level. The 300 frames are far more than a click needs;
// the task-window case further down waits only 20 to see what comes before.
std::vector<json> toLevel() {
    std::vector<json> c = toPicker;
    c.push_back(
        {{"cmd", "click"}, {"path", "Canvas/LevelPicker/WorldsHolder/World1/Page/Grid/Level01/Button"}});
    c.push_back({{"cmd", "step"}, {"frames", 300}});
    return c;
}

// Compares two separate outputs of the builder, the drawing commands and the press areas, which
// have to agree for a button to react where the player sees it.
TEST_F(FrameTest, TheMainMenuShowsItsTitleAndButtonsWhereTheyArePressed) {
    play(720, 1280, {{{"cmd", "step"}, {"frames", 60}}});
    const Frame& f = build();
    everyFrameHolds(f);
    EXPECT_TRUE(hasText(f, "REEF HUNT"));
    EXPECT_TRUE(hasText(f, "PLAY"));
    const SceneObject& start = at("Canvas/MainPage/ButtonStart");
    // Found by the object's address, not by name or path, since many buttons may share a name.
    auto press =
        std::find_if(f.presses.begin(), f.presses.end(), [&](const Press& p) { return p.object == &start; });
    ASSERT_NE(press, f.presses.end());
    EXPECT_TRUE(press->ui);
    // Takes the button's own drawing only; its label and other children are not held to the press
    // area.
    for (const Command* c : from(f, start))
        EXPECT_TRUE(inside(boundsOf(*c), press->rect)) << "the button is drawn where it is pressed";
}

TEST_F(FrameTest, ThePickerShowsEveryLevelButtonOfWorldOne) {
    play(720, 1280, toPicker);
    const Frame& f = build();
    everyFrameHolds(f);
    const SceneObject& grid = at("Canvas/LevelPicker/WorldsHolder/World1/Page/Grid");
    ASSERT_FALSE(grid.children().empty());
    for (const SceneObject* level : grid.children()) {
        SCOPED_TRACE(level->name);
        // Goes through under(), because a level's picture may be drawn by its children and not by
        // the grid entry itself.
        EXPECT_FALSE(under(f, *level).empty());
    }
}

TEST_F(FrameTest, ALevelShowsTheTargetInTheCaptionAndEveryHiddenCopyInThePlayArea) {
    // A phone's screen in CSS pixels and the canvas's own reference size.
    const std::pair<int, int> sizes[] = {{720, 1280}, {390, 844}};
    for (auto [w, h] : sizes) {
        // Each size boots the game again, and the trace names the size in every failure below.
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        play(w, h, toLevel());
        const Frame& f = build();
        everyFrameHolds(f);

        // The hidden copies: every one drawn, inside the play area between the edge markers.
        Camera* cam = engine().mainCamera();
        // Window pixels from the top-left: the game sits where the engine's ScreenFit puts it.
        const ScreenFit& fit = engine().screenFit();
        // Three steps from the world to the frame's coordinates: the camera projects to screen
        // pixels, the fit places them in the window, and the subtraction makes y count from the
        // top as the frame's rectangles do.
        auto toWindow = [&](Vec3 world) {
            Vec2 s = fit.toWindow(cam->worldToScreen(world));
            return Vec2{s.x, static_cast<float>(fit.windowHeight) - s.y};
        };
        auto toScreen = [&](const char* path) { return toWindow(at(path).transform.position()); };
        Vec2 top = toScreen("GCIcons/PlayArea/edgeTop"), bottom = toScreen("GCIcons/PlayArea/edgeBottom");
        Vec2 left = toScreen("GCIcons/PlayArea/edgeLeft"), right = toScreen("GCIcons/PlayArea/edgeRight");
        // The four markers are points, one on each side, so only one coordinate of each is used.
        // The checks below catch an area that is empty or turned inside out.
        Rect area{left.x, top.y, right.x - left.x, bottom.y - top.y};
        ASSERT_GT(area.w, 0);
        ASSERT_GT(area.h, 0);
        int target = -1, copies = 0;
        // A std::function because the walk calls itself. Its fatal assertions leave only the
        // current call, not the test.
        std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
            // Copies already found, or switched off with any of their parents, are passed over;
            // what remains is what the player can still look for.
            if (const auto* hidden = o.get<HOGhiddenObject>();
                hidden && hidden->isHidden && o.activeInHierarchy()) {
                ++copies;
                std::vector<const Command*> drawn = under(f, o);
                ASSERT_FALSE(drawn.empty()) << o.name;
                // Where the camera puts the copy, give or take its clips' wiggle.
                Vec2 at = toWindow(o.transform.position());
                for (const Command* c : drawn) {
                    Rect r = boundsOf(*c);
                    // A copy's centre lies in the play area; its picture may reach half its size past it.
                    Rect reach{area.x - r.w / 2, area.y - r.h / 2, area.w + r.w, area.h + r.h};
                    EXPECT_TRUE(inside(r, reach, 2))
                        << o.name << " at " << show(r) << " outside " << show(area);
                    // The tolerance is half the picture's own size, so the copy's position has to
                    // fall within what is drawn for it.
                    EXPECT_NEAR(r.x + r.w / 2, at.x, r.w / 2) << o.name;
                    EXPECT_NEAR(r.y + r.h / 2, at.y, r.h / 2) << o.name;
                    // Keeps the cell of the last sprite met. The caption check below thus relies
                    // on the hidden copies sharing one picture.
                    if (const auto* s = std::get_if<Sprite>(&c->what))
                        target = s->cell;
                }
                // Nothing below a hidden copy is walked: under() has already taken in its
                // children's drawing.
                return;
            }
            for (const SceneObject* k : o.children())
                walk(*k);
        };
        walk(at("GCIcons"));
        ASSERT_GT(copies, 0);

        // The caption names the target with its picture, inside the caption's bar.
        std::vector<const Command*> bar = from(f, at("TopBar/Base"));
        ASSERT_EQ(bar.size(), 1u);
        // Fails if no copy was drawn as a sprite; without it the search below would look for cell
        // -1.
        ASSERT_GE(target, 0);
        Rect box = boundsOf(*bar[0]);
        EXPECT_TRUE(std::any_of(f.commands.begin(), f.commands.end(),
                                [&](const Command& c) {
                                    const auto* s = std::get_if<Sprite>(&c.what);
                                    return s && s->cell == target && inside(s->rect, box);
                                }))
            << "the caption bar " << show(box) << " shows the target's picture";
    }
}

TEST_F(FrameTest, TheWinPanelShowsTheResultAndItsButtonsOverTheLevel) {
    play(720, 1280, toLevel());
    // Press every hidden copy as the player would.
    std::vector<const SceneObject*> targets;
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        if (const auto* hidden = o.get<HOGhiddenObject>();
            hidden && hidden->isHidden && o.activeInHierarchy())
            targets.push_back(&o);
        for (const SceneObject* k : o.children())
            walk(*k);
    };
    walk(at("GCIcons"));
    ASSERT_FALSE(targets.empty());
    for (const SceneObject* t : targets) {
        // The driver names the n-th child of a name as Name[n].
        const auto& siblings = t->parent()->children();
        // Counts the siblings of the same name that stand before `t`, which gives an index from
        // zero. Among the children Crab, Fish, Crab the last has one Crab before it, so it is
        // pressed as Crab[1].
        long n = std::count_if(siblings.begin(), std::find(siblings.begin(), siblings.end(), t),
                               [&](const SceneObject* o) { return o->name == t->name; });
        // The path is fixed up to edgeTop, so the copies have to be children of that marker;
        // anywhere else the driver would find no such object and run() would fail.
        run({{"cmd", "press"},
             {"path", "GCIcons/PlayArea/edgeTop/" + t->name + "[" + std::to_string(n) + "]"}});
    }
    // Time for the game to notice the last find and bring up the panel before the frame is built.
    run({{"cmd", "step"}, {"frames", 300}});
    const Frame& f = build();
    everyFrameHolds(f);
    const SceneObject& panel = at("Canvas/WinnerPanel");
    ASSERT_TRUE(panel.activeInHierarchy());
    EXPECT_FALSE(from(f, at("Canvas/WinnerPanel/Window/CoinsText")).empty());
    EXPECT_FALSE(from(f, at("Canvas/WinnerPanel/Window/ButtonNext")).empty());
    // The panel lies over the level: its window is drawn after every hidden copy.
    auto index = [&](const SceneObject& o) {
        for (std::size_t i = 0; i < f.commands.size(); ++i)
            if (f.commands[i].source == &o)
                return static_cast<long>(i);
        return -1L;
    };
    EXPECT_GT(index(at("Canvas/WinnerPanel/Window")), index(at("GCIcons/Background")));
}

TEST_F(FrameTest, NoTextBreaksBeforeItsLastWordAlone) {
    auto click = [](const std::string& path) { return json{{"cmd", "click"}, {"path", path}}; };
    // Put between clicks as well as after them, so that each panel is up before the next click
    // looks for a button in it.
    const json settle = {{"cmd", "step"}, {"frames", 60}};
    std::vector<json> level = toPicker;
    level.push_back(click("Canvas/LevelPicker/WorldsHolder/World1/Page/Grid/Level01/Button"));
    // Only 20 frames, not the 300 of toLevel(), to build the frame while the task window is still
    // up.
    level.push_back({{"cmd", "step"}, {"frames", 20}});
    std::vector<json> lost = toLevel();
    // Sets the clock almost to zero in place of waiting for it to run down; the 300 frames after
    // it give the loss panel time to appear.
    lost.push_back({{"cmd", "set"},
                    {"path", HOGGameController::controllerName},
                    {"component", "HOGGameController"},
                    {"field", "timeLeft"},
                    {"value", 0.05}});
    lost.push_back({{"cmd", "step"}, {"frames", 300}});
    // Turns the picker to the second world's page and presses a level there, which brings up the
    // notice because that world is still locked.
    std::vector<json> lockedWorld = toPicker;
    for (const char* path : {"Canvas/LevelPicker/ButtonRight",
                             "Canvas/LevelPicker/WorldsHolder/World2/Page/Grid/Level01/Button"}) {
        lockedWorld.push_back(click(path));
        lockedWorld.push_back(settle);
    }
    struct Case {
        const char* name;
        std::vector<json> commands;
        const char* shown; ///< What must be on screen for the case to mean anything.
    };
    const Case cases[] = {
        {"how to play", {settle, click("Canvas/MainPage/ButtonInfo"), settle}, "Canvas/Info"},
        {"the exit question", {settle, click("Canvas/MainPage/ButtonExit"), settle}, "Canvas/Exit"},
        {"the reset question",
         {settle, click("Canvas/MainPage/ButtonSettings"), settle,
          click("Canvas/Settings/Window/ButtonReset"), settle},
         "Canvas/Settings/Window/ResetQuestion"},
        {"the locked-world notice", lockedWorld, "Canvas/NoStars"},
        {"the task window", level, "Canvas/QuestPanel"},
        {"the loss panel", lost, "Canvas/LoserPanel"},
    };
    // The phone's smallest window rounds the font sizes differently from the canvas's own size.
    for (std::pair<int, int> size : {std::pair{720, 1280}, std::pair{360, 640}})
        for (const Case& c : cases) {
            // Names both the case and the window's width, as each case runs at two sizes.
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(size.first));
            play(size.first, size.second, c.commands);
            ASSERT_TRUE(at(c.shown).activeInHierarchy());
            // Compared with an empty list rather than tested for emptiness, so a failure prints
            // the texts and words concerned.
            EXPECT_EQ(lonelyLastWords(build()), std::vector<std::string>{});
        }
}

TEST_F(FrameTest, APressOnALockedLevelOfAnOpenWorldPulsesThatLevelsLock) {
    play(720, 1280, toPicker);
    const std::string grid = "Canvas/LevelPicker/WorldsHolder/World1/Page/Grid/";
    const SceneObject& pressed = at(grid + "Level02/Button");
    // Reads the frame built last, so build() has to come before each use. The rectangle is
    // returned by value and stays good after the next build. If nothing was drawn an empty one is
    // returned, because the check above it does not stop the test.
    auto lockOf = [&](const char* level) -> Rect {
        std::vector<const Command*> drawn = from(frame(), at(grid + level + "/Button/LockLevel"));
        EXPECT_EQ(drawn.size(), 1u) << level;
        return drawn.empty() ? Rect{} : boundsOf(*drawn[0]);
    };
    build();
    const Rect rest = lockOf("Level02"), other = lockOf("Level03");
    auto press = std::find_if(frame().presses.begin(), frame().presses.end(),
                              [&](const Press& p) { return p.object == &pressed; });
    ASSERT_NE(press, frame().presses.end());
    // Taps by coordinates at the middle of the press area, so the game's own hit test decides what
    // is pressed; the answer names the object it found, which has to be the button and not the
    // lock over it.
    json hit = driver.handle(
        {{"cmd", "tap"}, {"x", press->rect.x + press->rect.w / 2}, {"y", press->rect.y + press->rect.h / 2}});
    ASSERT_EQ(hit.value("hit", std::string()), pressed.path()) << hit.dump();

    // Few enough frames to catch the lock in the middle of its pulse.
    run({{"cmd", "step"}, {"frames", 6}});
    build();
    Rect swollen = lockOf("Level02");
    // At least 15 percent wider: a lock 40 pixels wide at rest has to measure more than 46 here.
    EXPECT_GT(swollen.w, rest.w * 1.15f) << show(rest) << " -> " << show(swollen);
    EXPECT_NEAR(swollen.x + swollen.w / 2, rest.x + rest.w / 2, 1) << "the lock swells about its middle";
    EXPECT_NEAR(swollen.y + swollen.h / 2, rest.y + rest.h / 2, 1);
    EXPECT_EQ(lockOf("Level03"), other) << "only the pressed level's lock moves";

    run({{"cmd", "step"}, {"frames", 60}});
    build();
    // Compared exactly, so the pulse has to end on the starting size and place and leave no small
    // remainder behind.
    EXPECT_EQ(lockOf("Level02"), rest) << "the lock comes back to rest";
    // The level button does what it did before: the world is open, so no notice and no level.
    EXPECT_EQ(engine().activeSceneName(), SceneNames::mainMenu);
    EXPECT_FALSE(at("Canvas/NoStars").activeInHierarchy());
}

TEST_F(FrameTest, APickerTileShowsThreeEmptyStarSlotsWithTheWonStarsOverThem) {
    // The first three levels get two, no and three stars, which covers a part-filled, an empty and
    // a full row. The remaining entries keep -1.
    std::vector<int> stars(27, -1);
    stars[0] = 2;
    stars[1] = 0;
    stars[2] = 3;
    // The stars are set first and the menu loaded again afterwards, so that the picker is made
    // from the new values; only then do the clicks of toPicker follow.
    std::vector<json> commands = {
        {{"cmd", "step"}, {"frames", 30}},
        {{"cmd", "set"}, {"class", "GeneralSettings"}, {"field", "World1Stars"}, {"value", stars}},
        {{"cmd", "load"}, {"scene", SceneNames::mainMenu}}};
    commands.insert(commands.end(), toPicker.begin(), toPicker.end());
    play(720, 1280, commands);
    const Frame& f = build();
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        const SceneObject& group = at("Canvas/LevelPicker/WorldsHolder/World1/Page/Grid/Level0" +
                                      std::to_string(level) + "/Button/EmptyStars");
        // The button's first command is taken as the tile. at(0) throws if the button drew
        // nothing, and the pointer leads into the frame, so it outlives the temporary list.
        const Rect tile = boundsOf(*from(f, *group.parent()).at(0));
        std::vector<std::pair<std::size_t, Rect>> slots, won;
        // Keeps each command's index beside its rectangle, because the order of drawing is checked
        // further down.
        for (std::size_t i = 0; i < f.commands.size(); ++i) {
            const Command& c = f.commands[i];
            if (!c.source || c.source->parent() != &group)
                continue;
            // Only the name tells them apart: children whose names begin with "Star" are won
            // stars, and the group's other children are the empty slots.
            bool isStar = c.source->name.rfind("Star", 0) == 0;
            (isStar ? won : slots).push_back({i, boundsOf(c)});
        }
        ASSERT_EQ(slots.size(), 3u) << "three empty slots";
        // Together with the check above, this keeps slots[k] within range below, as no level here
        // has more than three stars.
        ASSERT_EQ(won.size(), static_cast<std::size_t>(stars[static_cast<std::size_t>(level - 1)]));
        for (const auto& slot : slots) {
            // Readable: each slot about a quarter of the tile wide, inside it, clear of the others.
            const Rect& r = slot.second;
            // For a tile 120 pixels wide, a slot has to be at least 30.
            EXPECT_GE(r.w, tile.w * 0.25f) << show(r) << " in the tile " << show(tile);
            EXPECT_TRUE(inside(r, tile)) << show(r) << " in the tile " << show(tile);
        }
        // Compares neighbours in drawing order. Writing k + 1 < size avoids the unsigned wrap that
        // size - 1 would give on an empty list.
        for (std::size_t k = 0; k + 1 < slots.size(); ++k)
            EXPECT_FALSE(overlaps(slots[k].second, slots[k + 1].second)) << "slots " << k << " and " << k + 1;
        // The k-th won star lies over the k-th slot, drawn after it.
        for (std::size_t k = 0; k < won.size(); ++k) {
            // Pairing by k works only if slots and stars are both drawn in the same order along
            // the row.
            const Rect& s = slots[k].second;
            const Rect& w = won[k].second;
            EXPECT_GT(won[k].first, slots[k].first) << k;
            EXPECT_NEAR(w.x + w.w / 2, s.x + s.w / 2, 1) << k;
            EXPECT_NEAR(w.y + w.h / 2, s.y + s.h / 2, 1) << k;
            EXPECT_GE(w.w, s.w * 0.8f) << k;
        }
    }
}

TEST_F(FrameTest, AnAdvertCoversEverythingWithItsCountdownUntilItCloses) {
    play(720, 1280, {{{"cmd", "step"}, {"frames", 60}}});
    engine().callHost("startAction", {std::string(StandInHost::videoAction)});
    run({{"cmd", "step"}, {"frames", 2}});
    const Frame& f = build();
    everyFrameHolds(f);
    // The cover comes after everything the game draws, then its title and seconds left.
    auto cover = std::find_if(f.commands.begin(), f.commands.end(), [&](const Command& c) {
        const auto* fill = std::get_if<Fill>(&c.what);
        // Three things mark the cover: it belongs to no scene object, it fills exactly the 720 by
        // 1280 window, and it is nearly opaque. A full-screen fill of the game's own has a source
        // and is passed over.
        return !c.source && fill && fill->rect == Rect{0, 0, 720, 1280} && fill->colour.a > 0.9f;
    });
    ASSERT_NE(cover, f.commands.end());
    for (auto it = cover + 1; it != f.commands.end(); ++it)
        EXPECT_EQ(it->source, nullptr) << "the game draws nothing over the advert";
    EXPECT_TRUE(hasText(f, "Rewarded video"));
    // Two frames in, hardly any time has gone, so the countdown still shows its full three
    // seconds.
    EXPECT_TRUE(hasText(f, "3 s"));

    // Four seconds at 60 frames each, enough to outlast the three-second countdown and let the
    // advert close by itself.
    run({{"cmd", "step"}, {"frames", 4 * 60}});
    const Frame& after = build();
    EXPECT_FALSE(hasText(after, "Rewarded video"));
}

} // namespace
} // namespace reef::draw
