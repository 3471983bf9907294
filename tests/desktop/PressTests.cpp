// Taps where the drawing shows a control land on that control, also after a clip has moved its window.
#include "Shots.hpp"

#include "menus/MainMenuPopupManagerScript.hpp"
#include "progress/GeneralSettings.hpp"
#include "progress/SceneNames.hpp"

#include <functional>

namespace reef::desktop::test {
namespace {

using nlohmann::json;

constexpr int W = 540, H = 960;

/// The shipped main menu, tapped where the drawing puts its controls.
struct DrawnMenu {
    // The 90 frames let the menu come to rest before the first tap.
    DrawnMenu() { shot.boot("", W, H, {{{"cmd", "step"}, {"frames", 90}}}, 1); }
    /// Draws the frame and taps the middle of the picture drawn for the control at `path`.
    void tapDrawn(const std::string& path) {
        // Drawing afresh makes the rectangles match where the controls are now, after any clip
        // that ran since the last draw.
        shot.draw();
        const SceneObject* target = &shot.at(path);
        const draw::Rect* drawn = nullptr;
        // The first sprite or fill that comes from the control gives the rectangle. Its later
        // commands, and commands of other kinds, are passed over.
        for (const draw::Command& c : shot.view().drawer().frame().commands)
            if (c.source == target && !drawn) {
                if (const auto* s = std::get_if<draw::Sprite>(&c.what))
                    drawn = &s->rect;
                else if (const auto* f = std::get_if<draw::Fill>(&c.what))
                    drawn = &f->rect;
            }
        // A failed assertion leaves only this helper, not the test that called it, so the caller
        // goes on to its next tap or check.
        ASSERT_NE(drawn, nullptr) << path << " is not drawn";
        // A rectangle at x 100 that is 80 wide is tapped at x 140. The answer must name this very
        // control, so another one lying on top and taking the tap fails the test.
        json answer =
            shot.run({{"cmd", "tap"}, {"x", drawn->x + drawn->w / 2}, {"y", drawn->y + drawn->h / 2}});
        EXPECT_EQ(answer.value("hit", json()), json(path)) << "the tap at the drawn " << path;
        shot.step(60); // any clip it starts has ended
    }
    MainMenuPopupManagerScript& popups() {
        return *shot.at("MainMenuPopupManager").get<MainMenuPopupManagerScript>();
    }
    Shot shot;
};

TEST(PressTest, TheResetQuestionAnswersWhereItIsDrawnOnceItHasSlidIn) {
    const std::string window = "Canvas/Settings/Window/";
    struct Case {
        const char* name;
        std::string control;
        // Runs after the last tap and its 60 frames, so it sees the menu at rest.
        std::function<void(DrawnMenu&)> check;
    };
    // All three controls are tapped while the question is open, so the last case also covers
    // closing the settings from under it. Only YES may change the stars.
    const Case cases[] = {
        {"YES resets the progress", window + "ResetQuestion/ButtonYes",
         [](DrawnMenu&) { EXPECT_EQ(GeneralSettings::World1Stars.at(0), 0); }},
        {"NO closes the question", window + "ResetQuestion/ButtonNo",
         [](DrawnMenu& m) {
             EXPECT_FALSE(m.popups().resetOn);
             EXPECT_TRUE(m.popups().settingsOn);
             EXPECT_EQ(GeneralSettings::World1Stars.at(0), 3);
         }},
        {"CLOSE closes the settings", window + "ButtonClose",
         [](DrawnMenu& m) {
             EXPECT_FALSE(m.popups().settingsOn);
             EXPECT_FALSE(m.shot.at("Canvas/Settings").activeInHierarchy());
             EXPECT_EQ(GeneralSettings::World1Stars.at(0), 3);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrawnMenu menu;
        ASSERT_EQ(menu.shot.engine().activeSceneName(), SceneNames::mainMenu);
        // The stars are static and outlive each menu, so every case sets them again, after the
        // boot. Without this the 0 left by YES would reach the NO case, which expects 3.
        GeneralSettings::World1Stars.at(0) = 3;
        menu.tapDrawn("Canvas/MainPage/ButtonSettings");
        menu.tapDrawn(window + "ButtonReset");
        // The question has to be open before its buttons can be tapped, so a case stops here if it
        // is not.
        ASSERT_TRUE(menu.popups().resetOn);
        menu.tapDrawn(c.control);
        c.check(menu);
    }
}

} // namespace
} // namespace reef::desktop::test
