// Every screen of the shipped game at the window shapes players use, checked from what the drawing
// reports: the game's controls and texts lie inside the game's part of the window, above the banner, and
// no two controls overlap. Only what is drawn above the topmost full-screen cover (a popup's dim) counts.
#include "Shots.hpp"

#include "level/HOGGameController.hpp"
#include "platform/Button.hpp"
#include "progress/SceneNames.hpp"

#include <cmath>
#include <functional>
#include <string>
#include <variant>

namespace reef::desktop::test {
namespace {

using nlohmann::json;

// A window's width and height in pixels, the parameter each Layout test is run with.
struct WindowSize {
    int w, h;
};

// Gives names such as "540x960". GoogleTest accepts only letters, digits and underscores in a
// parameter name, hence the plain x.
std::string sizeName(const ::testing::TestParamInfo<WindowSize>& p) {
    return std::to_string(p.param.w) + "x" + std::to_string(p.param.h);
}

json step(int frames) {
    return {{"cmd", "step"}, {"frames", frames}};
}
json click(const std::string& path) {
    return {{"cmd", "click"}, {"path", path}};
}
// Sets a static field of GeneralSettings. The tests do this before they load the level scene, so
// that the scene starts with these values.
json setStatic(const char* field, const json& value) {
    return {{"cmd", "set"}, {"class", "GeneralSettings"}, {"field", field}, {"value", value}};
}

/// One drawn thing of a frame, in window pixels: a picture (an image or sprite), a run of text, or one of
/// the host's plain fills (no scene object).
struct Drawn {
    enum class Kind { Picture, Text, Host } kind;
    // Null for what the host draws, so code that follows the parents has to cope with null.
    const SceneObject* object;
    SDL_FRect rect;
};

// Keeps the order of the frame's commands, which is the order of painting: a later entry lies on
// top of an earlier one. Commands that are neither text, fill nor sprite are left out.
std::vector<Drawn> drawnOf(const draw::Frame& frame) {
    std::vector<Drawn> out;
    for (const draw::Command& c : frame.commands) {
        draw::Rect r;
        bool text = false;
        if (const auto* t = std::get_if<draw::Text>(&c.what)) {
            // This is the box the text is laid out in, which can be wider than its letters; the
            // coin counter test measures the letters themselves.
            r = t->box;
            text = true;
        } else if (const auto* f = std::get_if<draw::Fill>(&c.what)) {
            r = f->rect;
        } else if (const auto* sp = std::get_if<draw::Sprite>(&c.what)) {
            r = sp->rect;
            // An emoji inside a text is part of the text.
            text = c.source && (c.source->component("Text") || c.source->component("TextMesh"));
        } else {
            continue;
        }
        // The missing source is tested first, so the host's own text counts as Host and never as
        // Text.
        Drawn::Kind kind = !c.source ? Drawn::Kind::Host : text ? Drawn::Kind::Text : Drawn::Kind::Picture;
        out.push_back({kind, c.source, {r.x, r.y, r.w, r.h}});
    }
    return out;
}

// An object counts as its own ancestor here. The overlap check relies on that to skip two pictures
// drawn by the same object.
bool isAncestor(const SceneObject* a, const SceneObject* b) {
    for (const SceneObject* o = b; o; o = o->parent())
        if (o == a)
            return true;
    return false;
}

// Finds the nearest object, starting with the given one, that carries an enabled Button. A
// disabled Button is passed over and the search goes on upwards; null comes back when there is
// none, or when the argument is null.
const SceneObject* controlOf(const SceneObject* o) {
    for (; o; o = o->parent())
        if (const auto* b = o->get<Button>(); b && b->enabled())
            return o;
    return nullptr;
}

// Edges that touch or cross by no more than the slack do not count. With the slack of 1 and one
// rectangle spanning x 0 to 100, a neighbour starting at 99 is clear (99 + 1 is not below 100),
// while one starting at 98 overlaps.
bool overlap(const SDL_FRect& a, const SDL_FRect& b, float slack = 1) {
    return a.x + slack < b.x + b.w && b.x + slack < a.x + a.w && a.y + slack < b.y + b.h &&
           b.y + slack < a.y + a.h;
}

std::string describe(const Drawn& d) {
    char buf[96];
    std::snprintf(buf, sizeof buf, " at %.0f,%.0f %.0f x %.0f", d.rect.x, d.rect.y, d.rect.w, d.rect.h);
    return (d.object ? d.object->path() : std::string("(host)")) + buf;
}

class Layout : public ::testing::TestWithParam<WindowSize> {
protected:
    void boot(const std::vector<json>& commands, int frames = 1) {
        shot.boot("", GetParam().w, GetParam().h, commands, frames);
    }
    // Ninety frames take the game from start-up to the main menu. A failed assertion in a helper
    // like this ends the helper only, not the test that called it.
    void bootMenu() {
        boot({step(90)});
        ASSERT_EQ(shot.engine().activeSceneName(), SceneNames::mainMenu);
    }
    // Reads one field of the level's controller. A reply without a value gives JSON null, which
    // equals neither true nor false.
    json controller(const char* field) {
        return shot
            .run({{"cmd", "get"},
                  {"path", HOGGameController::controllerName},
                  {"component", "HOGGameController"},
                  {"field", field}})
            .value("value", json());
    }
    /// A level of a world once its task window has closed, entered through the picker's way in.
    void bootLevel(int world, int level) {
        // The world and level numbers must be set before the scene is loaded, since they choose
        // what it shows.
        boot({step(30),
              setStatic("worldNumber", world),
              setStatic("levelNumber", level),
              {{"cmd", "load"}, {"scene", SceneNames::level}},
              step(2)});
        ASSERT_EQ(shot.engine().activeSceneName(), SceneNames::level);
        waitForPlay();
    }
    void waitForPlay() {
        // Steps one frame at a time, for 1200 at most, while the controller says it is paused. A
        // null reply also ends the loop, and the assertion after it then fails.
        for (int i = 0; i < 1200 && controller("isPaused") == json(true); ++i)
            shot.step(1);
        ASSERT_EQ(controller("isPaused"), json(false)) << "the level never started";
        shot.step(90);
    }
    // Wins the level by pressing every object still to be found. It walks the whole scene tree and
    // picks active clones that have the HOGhiddenObject component and whose isHidden is true.
    void findEveryCopy() {
        // A std::function rather than a plain lambda, because the walk has to call itself by name.
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            if (o.activeInHierarchy() && o.component("HOGhiddenObject") &&
                o.name.find("(Clone)") != std::string::npos &&
                shot.run({{"cmd", "get"},
                          {"path", o.path()},
                          {"component", "HOGhiddenObject"},
                          {"field", "isHidden"}})
                    .value("value", false))
                shot.run({{"cmd", "press"}, {"path", o.path()}});
            for (SceneObject* c : o.children())
                walk(*c);
        };
        for (SceneObject* r : shot.engine().roots())
            walk(*r);
        // Leaves time for the finds to play out and the win panel to open, which the callers then
        // assert.
        shot.step(300);
    }

    /// Draws the frame and checks the rule on it.
    void expectLaidOut() {
        // The frame read below is the one recorded by this drawing, so the draw has to come first.
        shot.draw();
        const ScreenFit& fit = shot.engine().screenFit();
        // The fit measures y from the bottom of the window, while drawn rectangles count from the
        // top. In a window 2400 high, a game area 1920 high with y 100 starts at 2400 - 100 - 1920
        // = 380 from the top.
        SDL_FRect view{static_cast<float>(fit.x), static_cast<float>(fit.windowHeight - fit.y - fit.height),
                       static_cast<float>(fit.width), static_cast<float>(fit.height)};
        std::vector<Drawn> drawn = drawnOf(shot.view().drawer().frame());
        // Only a picture can be a cover, so a full-screen fill by the host hides nothing from the
        // check. One pixel of tolerance on each side allows for rounding.
        auto covers = [&](const Drawn& d) {
            return d.kind == Drawn::Kind::Picture && d.rect.x <= view.x + 1 && d.rect.y <= view.y + 1 &&
                   d.rect.x + d.rect.w >= view.x + view.w - 1 && d.rect.y + d.rect.h >= view.y + view.h - 1;
        };
        // The banner: the host's strip across the bottom of the game.
        auto isBanner = [&](const Drawn& d) {
            // Recognised by shape alone: as wide as the game, resting on its bottom edge and less
            // than a quarter of its height. The height limit keeps a full-screen host fill from
            // passing as a banner.
            return d.kind == Drawn::Kind::Host && std::fabs(d.rect.x - view.x) < 1 &&
                   std::fabs(d.rect.w - view.w) < 1 && std::fabs(d.rect.y + d.rect.h - view.y - view.h) < 1 &&
                   d.rect.h < view.h / 4;
        };
        // Index of the first thing above the topmost cover. If entry 5 is the last one that covers
        // the view, top becomes 6 and entries 0 to 5 are ignored; without a cover it stays 0 and
        // everything counts. The banner is looked for in the whole list, whichever side of the
        // cover it is on.
        std::size_t top = 0;
        const Drawn* banner = nullptr;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            if (covers(drawn[i]))
                top = i + 1;
            if (isBanner(drawn[i]))
                banner = &drawn[i];
        }
        std::vector<const Drawn*> controls, texts;
        for (std::size_t i = top; i < drawn.size(); ++i) {
            const Drawn& d = drawn[i];
            if (d.kind == Drawn::Kind::Text)
                texts.push_back(&d);
            // True only when the object drawn carries the enabled Button itself. An icon inside a
            // button is not a control of its own.
            if (d.kind == Drawn::Kind::Picture && controlOf(d.object) == d.object)
                controls.push_back(&d);
        }
        // Without this, a blank screen would pass, as the loops below would have nothing to check.
        ASSERT_FALSE(controls.empty()) << "no control drawn";
        for (const std::vector<const Drawn*>* list : {&controls, &texts})
            for (const Drawn* d : *list) {
                const SDL_FRect& r = d->rect;
                EXPECT_TRUE(r.x >= view.x - 1 && r.y >= view.y - 1 && r.x + r.w <= view.x + view.w + 1 &&
                            r.y + r.h <= view.y + view.h + 1)
                    << describe(*d) << " is not fully on the screen";
                if (banner) {
                    EXPECT_LE(r.y + r.h, banner->rect.y + 1) << describe(*d) << " is under the banner";
                }
            }
        // Each pair is compared once. A control nested in another one is meant to lie over it, so
        // pairs related as ancestor and descendant are skipped, whichever of the two was drawn
        // first.
        for (std::size_t i = 0; i < controls.size(); ++i)
            for (std::size_t j = i + 1; j < controls.size(); ++j)
                if (!isAncestor(controls[i]->object, controls[j]->object) &&
                    !isAncestor(controls[j]->object, controls[i]->object)) {
                    EXPECT_FALSE(overlap(controls[i]->rect, controls[j]->rect))
                        << describe(*controls[i]) << " overlaps " << describe(*controls[j]);
                }
        // A text belongs to the control it sits in; it must keep clear of every other one.
        for (const Drawn* t : texts)
            for (const Drawn* c : controls)
                if (controlOf(t->object) != c->object) {
                    // A text outside any control has a null owner, so it is compared with every
                    // control.
                    EXPECT_FALSE(overlap(t->rect, c->rect)) << describe(*t) << " overlaps " << describe(*c);
                }
    }

    Shot shot;
};

TEST_P(Layout, MainMenu) {
    bootMenu();
    expectLaidOut();
}

TEST_P(Layout, LevelPicker) {
    bootMenu();
    shot.run(click("Canvas/MainPage/ButtonStart"));
    shot.step(90);
    expectLaidOut();
}

TEST_P(Layout, SettingsWithTheResetQuestion) {
    bootMenu();
    shot.run(click("Canvas/MainPage/ButtonSettings"));
    shot.step(60);
    shot.run(click("Canvas/Settings/Window/ButtonReset"));
    shot.step(60);
    // Confirms that both clicks worked; otherwise the layout of some other screen would be
    // measured and could pass.
    ASSERT_TRUE(shot.at("Canvas/Settings/Window/ResetQuestion").activeInHierarchy());
    expectLaidOut();
}

TEST_P(Layout, ShopWithItsNotice) {
    bootMenu();
    shot.run(click("Canvas/MainPage/ButtonShop"));
    shot.step(60);
    shot.run(click("Canvas/Shop/ButtonWatchVideo"));
    // The notice opens only after the rewarded video has run its three seconds, hence the long
    // wait.
    shot.step(300);
    ASSERT_TRUE(shot.at("Canvas/Shop/ShopNotice/PopUpNextWorld").activeInHierarchy());
    expectLaidOut();
}

TEST_P(Layout, AWorldThreeLevelInPlayAfterNext) {
    // The win shows the banner and the next level keeps it.
    bootLevel(3, 1);
    findEveryCopy();
    ASSERT_TRUE(shot.at("Canvas/WinnerPanel").activeInHierarchy());
    shot.run(click("Canvas/WinnerPanel/Window/ButtonNext"));
    shot.step(10);
    ASSERT_EQ(shot.engine().activeSceneName(), SceneNames::level);
    waitForPlay();
    // The rule about the banner applies only when one is drawn, so the test first makes sure that
    // it is showing.
    ASSERT_TRUE(shot.engine().host().bannerShown());
    expectLaidOut();
}

TEST_P(Layout, PausePanel) {
    bootLevel(1, 1);
    shot.run(click("Canvas/HUD/Bottom/PauseButton"));
    shot.step(60);
    ASSERT_TRUE(shot.at("Canvas/PausePanel").activeInHierarchy());
    expectLaidOut();
}

TEST_P(Layout, WinPanel) {
    bootLevel(1, 1);
    findEveryCopy();
    ASSERT_TRUE(shot.at("Canvas/WinnerPanel").activeInHierarchy());
    expectLaidOut();
}

TEST_P(Layout, LossPanel) {
    bootLevel(1, 1);
    // Cuts the clock to half a second instead of waiting for a whole level to run out. The 300
    // frames after it cover the loss and the panel's opening.
    shot.run({{"cmd", "set"},
              {"path", HOGGameController::controllerName},
              {"component", "HOGGameController"},
              {"field", "timeLeft"},
              {"value", 0.5}});
    shot.step(300);
    ASSERT_TRUE(shot.at("Canvas/LoserPanel").activeInHierarchy());
    expectLaidOut();
}

// Each Layout test runs once per size. The shapes are 9:16 at three scales, then 9:20, 3:4, 4:3
// and 16:9, so both upright and wide windows are covered.
INSTANTIATE_TEST_SUITE_P(Windows, Layout,
                         ::testing::Values(WindowSize{360, 640}, WindowSize{540, 960}, WindowSize{1080, 1920},
                                           WindowSize{1080, 2400}, WindowSize{768, 1024},
                                           WindowSize{1440, 1080}, WindowSize{1920, 1080}),
                         sizeName);

// Dragging the window's corner mid-level: the very next frame shows the sea background across the
// game's whole width, and a tap lands on the control drawn under it.
TEST(WindowResize, TheNextFrameRefitsTheBackgroundAndTheControls) {
    Shot shot;
    shot.boot("", 540, 960,
              {step(30),
               setStatic("worldNumber", 1),
               setStatic("levelNumber", 1),
               {{"cmd", "load"}, {"scene", SceneNames::level}},
               step(400)});
    ASSERT_EQ(shot.engine().activeSceneName(), SceneNames::level);
    // The same running level goes through all three sizes, so each resize starts from the shape
    // before it: wide, then tall, then small.
    for (WindowSize size : {WindowSize{1920, 1080}, WindowSize{1080, 2400}, WindowSize{360, 640}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        shot.resize(size.w, size.h);
        // Drawn with no step in between, so the refit has to be complete in the first frame after
        // the resize.
        shot.draw();
        const ScreenFit& fit = shot.engine().screenFit();
        const SceneObject* background = &shot.at("GCIcons/Background");
        std::vector<Drawn> drawn = drawnOf(shot.view().drawer().frame());
        const Drawn* sea = nullptr;
        for (const Drawn& d : drawn)
            if (d.object == background)
                sea = &d;
        ASSERT_NE(sea, nullptr) << "the background is not drawn";
        EXPECT_NEAR(sea->rect.x, fit.x, 1);
        EXPECT_NEAR(sea->rect.w, fit.width, 2);

        // Read after the resize, so the tap goes to where the control is now.
        SDL_FRect hint = shot.uiRect("Canvas/HUD/TopRight/HintButton");
        json hit = shot.run({{"cmd", "tap"}, {"x", hint.x + hint.w / 2}, {"y", hint.y + hint.h / 2}});
        // Calling rfind with position 0 tests for a prefix, so a hit on a child of the hint
        // control counts as well.
        EXPECT_EQ(hit.value("hit", std::string()).rfind("Canvas/HUD/TopRight/HintButton", 0), 0u) << hit;
        shot.step(2);
    }
}

// The coin counter sits between the coin and the hint control for every count up to seven digits.
TEST(CoinCounter, UpToSevenDigitsFitBetweenTheCoinAndTheHintControl) {
    // One, four, five and seven digits. Each count boots its own game, because the total is set
    // before the level loads.
    for (int coins : {0, 2050, 99999, 1234567, 9999999}) {
        SCOPED_TRACE(coins);
        Shot shot;
        shot.boot("", 540, 960,
                  {step(30),
                   setStatic("totalCoins", coins),
                   setStatic("worldNumber", 1),
                   setStatic("levelNumber", 1),
                   {{"cmd", "load"}, {"scene", SceneNames::level}},
                   step(400)});
        shot.draw();
        const SceneObject* counter = &shot.at("Canvas/HUD/TopRight/CoinsText");
        const SceneObject* coin = &shot.at("Canvas/HUD/TopRight/CoinIcon");
        const SceneObject* hint = &shot.at("Canvas/HUD/TopRight/HintButton");
        SDL_FRect coinRect{}, hintRect{};
        // Starts inside out, so that the first piece of text sets both ends.
        float left = 1e9f, right = -1e9f;
        std::string shown;
        for (const draw::Command& c : shot.view().drawer().frame().commands) {
            if (const auto* t = std::get_if<draw::Text>(&c.what); t && c.source == counter) {
                // Where the line's ink runs: its measured width from the aligned edge.
                float w = shot.view().drawer().measure(t->text, t->size, t->bold);
                // Places the ink within the box. With a box at x 100, 200 wide, and ink 60 wide,
                // it starts at 100 when left-aligned, at 100 + 200 - 60 = 240 when right-aligned,
                // and at 100 + 140 / 2 = 170 when centred.
                float x = t->align == draw::Align::Left    ? t->box.x
                          : t->align == draw::Align::Right ? t->box.x + t->box.w - w
                                                           : t->box.x + (t->box.w - w) / 2;
                left = std::min(left, x);
                right = std::max(right, x + w);
                // Joins the pieces in case the counter is drawn by more than one command. If it is
                // not drawn at all, this stays empty and the comparison with the count fails.
                shown += t->text;
            }
            // Wraps the single command in a frame of its own, so that drawnOf sorts it by the same
            // rules as elsewhere.
            for (const Drawn& d : drawnOf({0, 0, {c}, {}}))
                if (d.kind == Drawn::Kind::Picture) {
                    if (d.object == coin)
                        coinRect = d.rect;
                    if (d.object == hint)
                        hintRect = d.rect;
                }
        }
        EXPECT_EQ(shown, std::to_string(coins));
        EXPECT_GE(left, coinRect.x + coinRect.w) << "the counter runs into the coin";
        EXPECT_LE(right, hintRect.x) << "the counter runs under the hint control";
    }
}

// A popup's dim covers the whole game while its window pops in or slides, and a tap where a control under
// it is drawn lands on the popup, not on the control.
TEST(Popups, TheDimCoversTheScreenThroughTheClipsAndTakesEveryPressBehindIt) {
    struct Case {
        const char* name;
        bool level;
        std::vector<json> open; ///< Each followed by a check of the dim a few frames later.
        // The object whose own picture is the dim, not the window inside it.
        const char* popup;
        const char* under; ///< A control drawn under the popup.
    };
    const Case cases[] = {
        {.name = "settings with the reset question",
         .level = false,
         .open = {click("Canvas/MainPage/ButtonSettings"), click("Canvas/Settings/Window/ButtonReset")},
         .popup = "Canvas/Settings",
         .under = "Canvas/MainPage/ButtonStart"},
        {.name = "the shop's notice",
         .level = false,
         .open = {click("Canvas/MainPage/ButtonShop"), click("Canvas/Shop/ButtonWatchVideo")},
         .popup = "Canvas/Shop/ShopNotice",
         .under = "Canvas/Shop/ButtonWatchVideo"},
        {.name = "the loss panel",
         .level = true,
         .open = {{{"cmd", "set"},
                   {"path", HOGGameController::controllerName},
                   {"component", "HOGGameController"},
                   {"field", "timeLeft"},
                   {"value", 0.05}}},
         .popup = "Canvas/LoserPanel",
         .under = "Canvas/HUD/TopRight/HintButton"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shot shot;
        if (c.level)
            shot.boot("", 540, 960,
                      {step(30),
                       setStatic("worldNumber", 1),
                       setStatic("levelNumber", 1),
                       {{"cmd", "load"}, {"scene", SceneNames::level}},
                       step(400)});
        else
            shot.boot("", 540, 960, {step(90)});
        // Taken before the popup opens, while the control is in plain view; the tap at the end
        // aims at this place.
        SDL_FRect under = shot.uiRect(c.under);
        const SceneObject* popup = &shot.at(c.popup);
        for (const json& command : c.open) {
            shot.run(command);
            // Mid-clip, and once it has settled (the shop's video runs three seconds first).
            for (int frames : {4, 300}) {
                // The waits add up: the checks come 4 and then 304 frames after the command.
                shot.step(frames);
                shot.draw();
                if (!popup->activeInHierarchy())
                    continue;
                std::vector<Drawn> drawn = drawnOf(shot.view().drawer().frame());
                const Drawn* dim = nullptr;
                // Keeps the first thing drawn by the popup object itself; what its children draw
                // has other sources.
                for (const Drawn& d : drawn)
                    if (d.object == popup && !dim)
                        dim = &d;
                // The shop's notice stays hidden until the video has paid.
                if (!dim && (frames < 300 || &command != &c.open.back()))
                    continue;
                // Reached without a dim only after the last command's long wait. Earlier, a popup
                // that is active but does not draw its dim yet is let through.
                ASSERT_NE(dim, nullptr) << "no dim drawn after " << frames << " frames";
                EXPECT_TRUE(dim->rect.x <= 0 && dim->rect.y <= 0 && dim->rect.x + dim->rect.w >= 540 &&
                            dim->rect.y + dim->rect.h >= 960)
                    << describe(*dim) << " after " << frames << " frames";
            }
        }
        // Nothing has stepped since the last drawing, so an active popup here also proves that the
        // final dim check was not skipped.
        ASSERT_TRUE(popup->activeInHierarchy());
        json hit = shot.run({{"cmd", "tap"}, {"x", under.x + under.w / 2}, {"y", under.y + under.h / 2}});
        // The hit must be the popup or something inside it. Any path that does not begin with the
        // popup's, such as that of the control beneath, fails.
        EXPECT_EQ(hit.value("hit", std::string()).rfind(c.popup, 0), 0u) << hit;
    }
}

} // namespace
} // namespace reef::desktop::test
