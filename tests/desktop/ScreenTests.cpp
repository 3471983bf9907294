// The shipped game's screens, drawn off-screen at the window's default size: each check would catch a
// screen that is blank, or a picture, text or control drawn away from where the scene puts it.
#include "Input.hpp"
#include "Mixer.hpp"
#include "Shots.hpp"

#include "level/HOGGameController.hpp"
#include "platform/SpriteRenderer.hpp"
#include "progress/SceneNames.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

namespace reef::desktop::test {
namespace {

using nlohmann::json;

// Boots a game through JSON driver commands, steps frames until a screen has settled, then
// compares the pixels an object adds to the picture with the rectangle or position the scene gives
// it. ScreenTest holds the game and the shared checks, and MousePlay adds clicks sent as window
// events. boot() has to come before any drawing, as it opens the picture at its end. Time advances
// by stepped frames rather than by a real clock, so waits are frame counts. W and H fix the
// picture size that the fixture's pixel arithmetic relies on.
constexpr int W = 540, H = 960;

// Each inner pair starts with a string, so nlohmann builds an object from the braces, not an array
// of arrays.
json step(int frames) {
    return {{"cmd", "step"}, {"frames", frames}};
}
json setStatic(const char* field, const json& value) {
    // Addresses a static field by class name, where commands for a scene component name a path and
    // a component instead.
    return {{"cmd", "set"}, {"class", "GeneralSettings"}, {"field", field}, {"value", value}};
}

// Its checks return void because the ASSERT_ macros leave the enclosing function with a bare
// return. Such a return ends the helper, and the calling test carries on after it.
class ScreenTest : public ::testing::Test {
protected:
    /// The main menu after the start-up scene has opened it.
    void bootMenu() {
        shot.boot("", W, H, {step(90)}, 1);
        ASSERT_EQ(shot.engine().activeSceneName(), SceneNames::mainMenu);
    }
    /// A level of a world, once its task window has closed and the clock runs.
    void bootLevel(int world, int level) {
        // The world and level numbers are set before the load command, so the level scene finds
        // them already in place when it starts.
        shot.boot("", W, H,
                  {step(30),
                   setStatic("worldNumber", world),
                   setStatic("levelNumber", level),
                   {{"cmd", "load"}, {"scene", SceneNames::level}},
                   step(2)},
                  1);
        ASSERT_EQ(shot.engine().activeSceneName(), SceneNames::level);
        // Waits frame by frame for at most 1200 frames, which is 20 seconds at 1/60 each, so a
        // level that stays paused fails below instead of hanging. A missing field reads as null,
        // which ends the loop at once and fails the same assertion.
        for (int i = 0; i < 1200 && controller("isPaused") == json(true); ++i)
            shot.step(1);
        ASSERT_EQ(controller("isPaused"), json(false)) << "the level never started";
        shot.step(90); // the copies' entrances are over
    }
    // Goes through run(), which already records a failure if the driver refuses the command; an
    // answer without a value becomes null and so equals neither true nor false.
    json controller(const char* field) {
        return shot
            .run({{"cmd", "get"},
                  {"path", HOGGameController::controllerName},
                  {"component", "HOGGameController"},
                  {"field", field}})
            .value("value", json());
    }
    /// The level's copies of sea objects: hidden ones (to find) or decoys.
    std::vector<SceneObject*> copies(bool hidden) {
        // Walks the whole tree from every root, going on below objects that don't qualify
        // themselves. The list holds plain pointers to the engine's objects, so use it before
        // stepping on, or copy out what is needed first.
        std::vector<SceneObject*> out;
        std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
            if (o.activeInHierarchy() && o.component("HOGhiddenObject") &&
                o.name.find("(Clone)") != std::string::npos) {
                json v = shot.run({{"cmd", "get"},
                                   {"path", o.path()},
                                   {"component", "HOGhiddenObject"},
                                   {"field", "isHidden"}});
                // An answer without a value counts as not hidden, which puts that copy among the
                // decoys.
                if (v.value("value", false) == hidden)
                    out.push_back(&o);
            }
            for (SceneObject* c : o.children())
                walk(*c);
        };
        for (SceneObject* r : shot.engine().roots())
            walk(*r);
        return out;
    }
    /// The play area's box in picture pixels, from its four edge markers.
    SDL_FRect playArea() {
        // Picture y grows downwards, so the top edge has the smaller y and bottom minus top gives
        // a positive height.
        float top = shot.toPicture(shot.at("GCIcons/PlayArea/edgeTop").transform.position()).y;
        float bottom = shot.toPicture(shot.at("GCIcons/PlayArea/edgeBottom").transform.position()).y;
        float left = shot.toPicture(shot.at("GCIcons/PlayArea/edgeLeft").transform.position()).x;
        float right = shot.toPicture(shot.at("GCIcons/PlayArea/edgeRight").transform.position()).x;
        return {left, top, right - left, bottom - top};
    }
    /// Checks that a UI element with a picture or text is drawn, inside its own rectangle.
    void expectDrawnInside(const std::string& path, float slack = 2) {
        SCOPED_TRACE(path);
        SDL_FRect r = shot.uiRect(path);
        // footprint() draws the picture twice, with and without the object, so the box covers
        // pixels the object really changes. An object that is inactive or fully covered gives an
        // empty box.
        Box b = footprint(shot, path);
        ASSERT_FALSE(b.empty()) << "nothing drawn";
        // Slack widens the rectangle on all four sides: with x from 100 to 200 and a slack of 2,
        // drawn pixels from 98 to 202 still pass.
        EXPECT_TRUE(b.inside(r.x, r.y, r.x + r.w, r.y + r.h, slack))
            << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << " outside " << r.x << "," << r.y << " "
            << r.w << " x " << r.h;
    }
    /// Checks that every hidden copy is drawn, around its own position and inside the play area.
    void expectHiddenCopiesInPlayArea() {
        std::vector<SceneObject*> hidden = copies(true);
        // Comparing with the controller's own count keeps the loop below from passing over a copy
        // that the walk did not find.
        ASSERT_EQ(static_cast<int>(hidden.size()), controller("numberOfHiddenObjects").get<int>());
        SDL_FRect area = playArea();
        // Pixels per world unit: orthographicSize is half the height of the view, so a size of 5
        // would give 960 / 10 = 96.
        const float ppu = static_cast<float>(H) / (2 * shot.engine().mainCamera()->orthographicSize);
        for (SceneObject* o : hidden) {
            SCOPED_TRACE(o->path());
            SDL_FPoint c = shot.toPicture(o->transform.position());
            EXPECT_TRUE(c.x >= area.x && c.x <= area.x + area.w && c.y >= area.y && c.y <= area.y + area.h);
            Box b = footprint(shot, o->path());
            ASSERT_FALSE(b.empty()) << "a hidden copy is not drawn";
            // Within the copy's own sprite box around its position (it may turn, so its diagonal).
            float half = 0;
            // Half the diagonal bounds the sprite at any turn: a box of 3 by 4 units has a
            // diagonal of 5, so at 96 pixels per unit half is 240. With no SpriteRenderer it stays
            // 0, and the drawing must then lie within the default slack of its centre.
            if (auto* sr = o->getInChildren<SpriteRenderer>())
                half = std::hypot(sr->boundsSize().x, sr->boundsSize().y) / 2 * ppu;
            EXPECT_TRUE(b.inside(c.x - half, c.y - half, c.x + half, c.y + half))
                << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << " around " << c.x << "," << c.y
                << " half " << half;
            // Only the copy's centre has to lie in the play area, so its drawing may reach past an
            // edge by up to half.
            EXPECT_TRUE(
                b.inside(area.x - half, area.y - half, area.x + area.w + half, area.y + area.h + half));
        }
    }
    /// The result of `path`'s Text, or "".
    std::string textOf(const std::string& path) {
        // An answer without a value gives the empty string, which callers treat as missing text.
        return shot.run({{"cmd", "get"}, {"path", path}, {"component", "Text"}, {"field", "text"}})
            .value("value", std::string());
    }
    // gtest builds a new fixture for each test, so every test drives its own Shot and must boot it
    // first.
    Shot shot;
};

TEST_F(ScreenTest, MainMenu) {
    bootMenu();
    Pixels p = shot.draw();
    EXPECT_GT(colours(p), 300u);
    expectDrawnInside("Canvas/MainPage/Title", 8);
    expectDrawnInside("Canvas/MainPage/ButtonStart");
    expectDrawnInside("Canvas/MainPage/ButtonStart/Text");
}

// Music off must read as off at a glance, as the crossed speaker does for sound: a different picture,
// not the same note a little darker.
TEST_F(ScreenTest, TheMusicSwitchOffIsADifferentPictureFromOn) {
    bootMenu();
    const std::string button = "Canvas/MainPage/Footer/ButtonMusic";
    SDL_FRect r = shot.uiRect(button);
    // Turns the button's rectangle into a row-by-row mask of pixels that stand out from the
    // background, ignoring how bright they are. Both calls use the same rectangle, so equal
    // indexes in the two masks mean the same pixel.
    auto shape = [&]() {
        Pixels p = shot.draw();
        // The background colour is sampled one pixel in from the corner, so the button's picture
        // must leave that spot uncovered.
        std::uint32_t sea = at(p, W, static_cast<int>(r.x) + 1, static_cast<int>(r.y) + 1);
        std::vector<bool> mask;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w); ++x)
                mask.push_back(channelGap(at(p, W, x, y), sea) > 24);
        return mask;
    };
    std::vector<bool> on = shape();
    shot.run({{"cmd", "click"}, {"path", button}});
    shot.step(30);
    ASSERT_EQ(
        shot.run({{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", "musicOn"}}).value("value", json()),
        json(0));
    std::vector<bool> off = shape();
    // Counts the pixels drawn in either picture and those drawn in just one. If 100 are drawn in
    // either and 20 in just one, the share is 0.2 and the test fails; a merely darker note keeps
    // its outline and comes out near 0.
    std::size_t either = 0, one = 0;
    for (std::size_t i = 0; i < on.size(); ++i) {
        either += on[i] || off[i];
        one += on[i] != off[i];
    }
    // Has to stop the test here, because the share below divides by this count.
    ASSERT_GT(either, 0u) << "nothing drawn";
    EXPECT_GT(static_cast<double>(one) / static_cast<double>(either), 0.3)
        << "the off picture has the on picture's outline";
}

TEST_F(ScreenTest, LevelPickerOfWorldOneOnAFreshStore) {
    bootMenu();
    shot.run({{"cmd", "click"}, {"path", "Canvas/MainPage/ButtonStart"}});
    shot.step(90);
    const std::string grid = "Canvas/LevelPicker/WorldsHolder/World1/Page/Grid/";
    EXPECT_GT(colours(shot.draw()), 300u);
    expectDrawnInside("Canvas/LevelPicker/WorldName", 8);
    // The first level is open and shows its number; every other one shows its lock instead.
    expectDrawnInside(grid + "Level01/Button/TextLevel");
    // An empty footprint still proves that the object exists, since at() throws for an unknown
    // path.
    EXPECT_TRUE(footprint(shot, grid + "Level01/Button/LockLevel").empty());
    for (int level = 2; level <= 27; ++level) {
        char name[24]; // room for any int, so the optimiser sees no truncation
        // Two digits with a leading zero match the scene's object names: 2 becomes Level02.
        std::snprintf(name, sizeof name, "Level%02d", level);
        expectDrawnInside(grid + name + "/Button/LockLevel");
        EXPECT_TRUE(footprint(shot, grid + name + "/Button/TextLevel").empty()) << name;
    }
}

TEST_F(ScreenTest, ALevelOfWorldOneInPlay) {
    bootLevel(1, 1);
    EXPECT_GT(colours(shot.draw()), 1000u);
    expectHiddenCopiesInPlayArea();
    EXPECT_FALSE(copies(false).empty());
    expectDrawnInside("Canvas/HUD/TopLeft/TimerText");
    expectDrawnInside("Canvas/HUD/TopRight/CoinsText");
    expectDrawnInside("Canvas/HUD/TopRight/HintButton/HintCoins");
    // The caption and the picture of what to find, in the top bar where the scene puts them.
    const float ppu = static_cast<float>(H) / (2 * shot.engine().mainCamera()->orthographicSize);
    struct Near {
        const char* path;
        float dx, dy; // world units the drawing's centre may lie from the object's position
    };
    for (Near n :
         {Near{"TopBar/Base/FindObjectText", 1.5f, 0.4f}, Near{"ObjectForInstance/HiddenIcon", 0.4f, 0.4f}}) {
        SCOPED_TRACE(n.path);
        SDL_FPoint c = shot.toPicture(shot.at(n.path).transform.position());
        Box b = footprint(shot, n.path);
        ASSERT_FALSE(b.empty()) << "nothing drawn";
        // The tolerance is scaled from world units to pixels: at 96 pixels per unit, 1.5 allows
        // 144 pixels either way.
        EXPECT_NEAR((b.x0 + b.x1) / 2.0f, c.x, n.dx * ppu);
        EXPECT_NEAR((b.y0 + b.y1) / 2.0f, c.y, n.dy * ppu);
    }
    for (const char* star : {"Star1", "Star2", "Star3"})
        expectDrawnInside(std::string("Canvas/HUD/TopLeft/") + star);
}

TEST_F(ScreenTest, TheDensestLevelOfWorldThreeInPlay) {
    bootLevel(3, 27);
    expectHiddenCopiesInPlayArea();
    EXPECT_GT(copies(false).size(), 20u);
}

TEST_F(ScreenTest, ALevelWithTheHintMarkerShown) {
    bootLevel(1, 1);
    shot.run({{"cmd", "click"}, {"path", "Canvas/HUD/TopRight/HintButton"}});
    shot.step(30);
    SceneObject* marker = shot.engine().find("FindObject(Clone)");
    ASSERT_NE(marker, nullptr) << "no hint marker";
    // The marker sits on one of the hidden copies and is drawn over it.
    SceneObject* nearest = nullptr;
    float best = 1e9f;
    for (SceneObject* o : copies(true)) {
        Vec3 d = o->transform.position() - marker->transform.position();
        // Depth is left out, so a marker placed in front of its copy still measures as close to
        // it.
        float dist = std::hypot(d.x, d.y);
        if (dist < best) {
            best = dist;
            nearest = o;
        }
    }
    ASSERT_NE(nearest, nullptr);
    EXPECT_LT(best, 0.5f);
    Box b = footprint(shot, marker->path());
    ASSERT_FALSE(b.empty()) << "the marker is not drawn";
    SDL_FPoint c = shot.toPicture(nearest->transform.position());
    // Being near in world units is not enough: the marker's drawn pixels must also span the copy's
    // centre.
    EXPECT_TRUE(b.x0 <= c.x && b.x1 >= c.x && b.y0 <= c.y && b.y1 >= c.y)
        << b.x0 << "," << b.y0 << " - " << b.x1 << "," << b.y1 << " misses " << c.x << "," << c.y;
}

TEST_F(ScreenTest, TheWinPanel) {
    bootLevel(1, 1);
    // The list is built once before the first press, so a copy that stops being hidden does not
    // disturb the loop.
    for (SceneObject* o : copies(true))
        shot.run({{"cmd", "press"}, {"path", o->path()}});
    shot.step(300);
    ASSERT_TRUE(shot.at("Canvas/WinnerPanel").activeInHierarchy());
    for (const char* t : {"WorldText", "LevelText", "PointsText", "CoinsText"}) {
        std::string path = std::string("Canvas/WinnerPanel/Window/") + t;
        EXPECT_FALSE(textOf(path).empty()) << path;
        expectDrawnInside(path, 8);
    }
    expectDrawnInside("Canvas/WinnerPanel/Window/ButtonNext/Text");
    expectDrawnInside("Canvas/WinnerPanel/Window/Star1");
}

TEST_F(ScreenTest, TheLossPanel) {
    bootLevel(1, 1);
    // Cuts the remaining time short once the level is running; the 300 frames that follow last
    // five seconds, enough for the clock to run out and the panel to open.
    shot.run({{"cmd", "set"},
              {"path", HOGGameController::controllerName},
              {"component", "HOGGameController"},
              {"field", "timeLeft"},
              {"value", 0.5}});
    shot.step(300);
    ASSERT_TRUE(shot.at("Canvas/LoserPanel").activeInHierarchy());
    EXPECT_FALSE(shot.at("Canvas/WinnerPanel").activeInHierarchy());
    expectDrawnInside("Canvas/LoserPanel/Window/Title", 8);
    expectDrawnInside("Canvas/LoserPanel/Window/ButtonRestart/Text");
}

} // namespace
} // namespace reef::desktop::test

namespace reef::desktop::test {
namespace {

// SDL_Event is a union, so the coordinates must go into the member that matches the type: motion
// for moves, button for presses and releases.
SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event ev{};
    ev.type = type;
    if (type == SDL_MOUSEMOTION) {
        ev.motion.x = x;
        ev.motion.y = y;
    } else {
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
    }
    return ev;
}

TEST(WindowInput, AClickOnAButtonWhereItIsDrawnPressesItAndEscapeIsTheBackKey) {
    Shot shot;
    shot.boot("", 540, 960, {{{"cmd", "step"}, {"frames", 90}}}, 1);
    ASSERT_EQ(shot.engine().activeSceneName(), SceneNames::mainMenu);
    // A window of half the pixels' size in points, as on a high-density screen.
    SDL_FRect r = shot.uiRect("Canvas/MainPage/ButtonStart");
    // The rectangle is in pixels but mouse events carry points, so the centre is halved: pixel
    // (270, 700) becomes point (135, 350). handle() gets both sizes and has to scale it back for
    // the click to land.
    int x = static_cast<int>((r.x + r.w / 2) / 2), y = static_cast<int>((r.y + r.h / 2) / 2);
    InputFeed feed;
    Engine& e = shot.engine();
    EXPECT_TRUE(feed.handle(mouse(SDL_MOUSEBUTTONDOWN, x, y), e, 540, 960, 270, 480));
    // A frame runs between press and release, so that the engine sees the button down before it
    // goes up.
    shot.step(1);
    EXPECT_TRUE(feed.handle(mouse(SDL_MOUSEBUTTONUP, x, y), e, 540, 960, 270, 480));
    shot.step(90);
    EXPECT_TRUE(shot.at("Canvas/LevelPicker").activeInHierarchy());

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    feed.handle(key, e, 540, 960, 270, 480);
    shot.step(1);
    // 27 is the engine's key code for Escape; keyDown is checked in the frame after the press, and
    // key must be false once the release has been stepped.
    EXPECT_TRUE(e.input().keyDown(27));
    key.type = SDL_KEYUP;
    feed.handle(key, e, 540, 960, 270, 480);
    shot.step(1);
    EXPECT_FALSE(e.input().key(27));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // A false result is how the feed tells its caller to end the loop, while the mouse events
    // above return true.
    EXPECT_FALSE(feed.handle(quit, e, 540, 960, 270, 480));
}

class MousePlay : public ScreenTest {
protected:
    /// A left click at a picture point, through the window's input path.
    void clickAt(float x, float y) {
        Engine& e = shot.engine();
        // Window and picture sizes are passed as equal, so picture pixels serve directly as mouse
        // coordinates here, with fractions cut off.
        feed.handle(mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(x), static_cast<int>(y)), e, W, H, W, H);
        shot.step(2);
        feed.handle(mouse(SDL_MOUSEBUTTONUP, static_cast<int>(x), static_cast<int>(y)), e, W, H, W, H);
        shot.step(2);
    }
    void clickOn(const std::string& path) {
        SDL_FRect r = shot.uiRect(path);
        clickAt(r.x + r.w / 2, r.y + r.h / 2);
    }
    InputFeed feed;
};

TEST_F(MousePlay, FromTheMenuIntoALevelFindingEveryCopyWithTheMouseAndOnToTheNext) {
    bootMenu();
    clickOn("Canvas/MainPage/ButtonStart");
    shot.step(60);
    clickOn("Canvas/LevelPicker/WorldsHolder/World1/Page/Grid/Level01/Button");
    for (int i = 0; i < 120 && shot.engine().activeSceneName() != SceneNames::level; ++i)
        shot.step(1);
    ASSERT_EQ(shot.engine().activeSceneName(), SceneNames::level);
    for (int i = 0; i < 1200 && controller("isPaused") == json(true); ++i)
        shot.step(1);
    shot.step(90);
    std::vector<SceneObject*> hidden = copies(true);
    ASSERT_FALSE(hidden.empty());
    // Positions are copied out before the first click, because finding a copy may change or remove
    // the object behind its pointer.
    std::vector<SDL_FPoint> spots;
    for (SceneObject* o : hidden)
        spots.push_back(shot.toPicture(o->transform.position()));
    // Discards the sounds queued on the way here, so the events taken after the clicks come from
    // the finds and not from the menu.
    shot.engine().takeAudioEvents();
    for (SDL_FPoint p : spots)
        clickAt(p.x, p.y);
    EXPECT_EQ(controller("foundObjects"), json(static_cast<int>(spots.size())));
    // The finds are heard: the game's sound events become tones.
    std::vector<AudioEvent> events = shot.engine().takeAudioEvents();
    bool findSound = false;
    for (const AudioEvent& ev : events)
        findSound = findSound || (ev.clip && ev.clip->name == "levelFind");
    EXPECT_TRUE(findSound);
    Mixer mixer;
    std::string error;
    ASSERT_TRUE(mixer.load(std::string(REEF_DATA_DIR) + "/sounds.json", error)) << error;
    mixer.handle(events);
    // The buffer starts as zeros, so a mixer that adds nothing leaves a peak of 0 and fails the
    // check.
    std::vector<float> out(4410);
    mixer.mix(out.data(), static_cast<int>(out.size()));
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.01f);
    shot.step(300);
    ASSERT_TRUE(shot.at("Canvas/WinnerPanel").activeInHierarchy());
    clickOn("Canvas/WinnerPanel/Window/ButtonNext");
    shot.step(120);
    EXPECT_EQ(shot.engine().activeSceneName(), SceneNames::level);
    json level = shot.run({{"cmd", "get"}, {"class", "GeneralSettings"}, {"field", "levelNumber"}})
                     .value("value", json());
    EXPECT_EQ(level, json(2));
}

} // namespace
} // namespace reef::desktop::test
