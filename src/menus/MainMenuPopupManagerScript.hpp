#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Routine.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace reef {

class SceneObject;

/// The main menu's popups (information, settings with the reset question, exit, locked world, no internet,
/// the shop's notice) and page flags; gives the back key its meaning and offers the menu's one-line actions.
/// Lives on the scene object "MainMenuPopupManager".
class MainMenuPopupManagerScript : public BehaviourOf<MainMenuPopupManagerScript> {
public:
    static constexpr std::string_view typeName = "MainMenuPopupManagerScript";
    /// The scene object it lives on.
    static constexpr std::string_view objectName = "MainMenuPopupManager";
    /// Opens the shop's notice with a message number (2: a video's coins were credited).
    static constexpr std::string_view showShopNoticeMessage = "showShopNotice";

    /// Key code of the device's back key.
    static constexpr int backKey = 27;
    /// Child path of the shop notice's message text.
    static constexpr std::string_view shopNoticeTextPath = "PopUpNextWorld/TextNextWorld";

    // Page and popup flags; all false until the scene starts.
    bool mainOn = false;       ///< The main page is shown.
    bool levelsOn = false;     ///< The level picker is shown.
    bool shopOn = false;       ///< The shop page is shown.
    bool infoOn = false;       ///< The information popup is open.
    bool settingsOn = false;   ///< The settings popup is open.
    bool resetOn = false;      ///< The settings popup shows the reset question.
    bool exitOn = false;       ///< The exit question is open.
    bool noStarsOn = false;    ///< The locked-world notice is open.
    bool noInternetOn = false; ///< The no-internet notice is open.
    bool shopNoticeOn = false; ///< The shop page's notice is open.

    ObjectRef MainMenu;       ///< The main page, handed to the menu manager when going back.
    ObjectRef Settings;       ///< Settings popup; also plays the reset question's clips.
    ObjectRef Info;           ///< Information popup.
    ObjectRef Exit;           ///< Exit question.
    ObjectRef NoStars;        ///< Locked-world notice.
    ObjectRef NoInternet;     ///< No-internet notice.
    ObjectRef ShopNotice;     ///< The shop page's notice.
    ObjectRef ResetText;      ///< UI text of the reset question.
    ObjectRef NoStarsText;    ///< UI text of the locked-world notice.
    ObjectRef NoInternetText; ///< UI text of the no-internet notice.
    ObjectRef ExitButton;     ///< UI button that quits the game.
    /// Web address of the privacy policy; only http and https addresses are opened.
    std::string privacyPolicyUrl;

    void reflect(Reflector& r) override;
    static std::vector<MessageEntry> messages();

    /// Scene start: banner, music, flags from the requested page, texts, the exit button.
    void start() override;
    /// Watches the back key.
    void update() override;

    /// Opens the information popup ("InfoIn"); ignored while open.
    void showInfo();
    /// Closes the information popup ("InfoOut") and switches it off after the clip.
    void closeInfo();
    /// Opens the settings popup ("SettingsIn").
    void showSettings();
    /// Closes the settings popup ("SettingsOut"), the reset question with it.
    void closeSettings();
    /// Shows the reset question ("SettingsResetOut") while the settings popup is open.
    void showReset();
    /// Hides the reset question ("SettingsResetIn").
    void closeReset();
    /// Opens the exit question ("ExitIn").
    void showExit();
    /// Closes the exit question ("ExitOut").
    void closeExit();
    /// Opens the locked-world notice ("PopUpNextWorldIn").
    void showNoStars();
    /// Closes the locked-world notice ("PopUpNextWorldOut").
    void closeNoStars();
    /// Opens the no-internet notice ("PopUpNextWorldIn").
    void showNoInternet();
    /// Closes the no-internet notice ("PopUpNextWorldOut").
    void closeNoInternet();
    /// Shows the shop notice while the shop page is shown: mode 1 no video, 2 video reward, else the
    /// message as it is.
    void showShopNotice(int mode);
    /// Hides the shop notice; the object stays active.
    void closeShopNotice();

    /// Sets the main page flag.
    void setMainOn(bool on) { mainOn = on; }
    /// Sets the level picker flag.
    void setLevelsOn(bool on) { levelsOn = on; }
    /// Sets the shop page flag.
    void setShopOn(bool on) { shopOn = on; }
    /// Clears every flag except noInternetOn.
    void setAllToFalse();

    /// Quits the application.
    void AppQuit();
    /// Wipes the stored progress through the progress holder, which reloads the main menu.
    void ResetProgress();
    /// Asks the ad bridge whether the rewarded video is loaded; the answer comes back through the bridge.
    void WatchVideo();
    /// Tells the player there is no video (the shop notice, mode 1).
    void NoVideo();
    /// Opens the privacy policy in the system browser.
    void OpenPrivacyPolicy();
    /// Waits `time` seconds, then deactivates `objectDisable`.
    Routine WaitForAnim(float time, ObjectRef objectDisable);

private:
    void open(const ObjectRef& popup, bool& flag, std::string_view clip);
    void close(const ObjectRef& popup, bool& flag, std::string_view clip);
    void showMainPage();

    /// The deactivation still waiting for each closed popup's clip to play out; a popup opened again in
    /// that time drops it, so the reopened popup is not switched off under the player. The ids name this
    /// behaviour's own routines, so they are neither reflected nor passed on to a copy.
    struct PendingOff {
        std::map<const SceneObject*, std::uint64_t> ids;
        PendingOff() = default;
        PendingOff(const PendingOff&) {}
        PendingOff& operator=(const PendingOff&) {
            ids.clear();
            return *this;
        }
    };
    PendingOff pendingOff;
};

} // namespace reef
