/*
 * Keeps the menu's pages and popups as flags that decide what a call or the back key may do. open
 * and close tie a flag to a clip and to the popup's active state: opening switches the object on
 * at once, while closing plays the out clip and leaves the switching off to a coroutine, whose id
 * waits in pendingOff so that a reopening can cancel it. The reset question and the shop notice
 * are only flagged and animated. start sets the first page, the texts and the exit button.
 */
#include "menus/MainMenuPopupManagerScript.hpp"

#include "bridges/Input.hpp"
#include "bridges/TavorindCMS.hpp"
#include "menus/MenuManager.hpp"
#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"
#include "sound/SoundManagerScript.hpp"

#include <string>

namespace reef {

namespace {

// A missing holder or Text is passed over, so a menu that lacks one of its texts still starts.
void setText(const ObjectRef& holder, const std::string& value) {
    if (holder)
        if (Text* t = holder->get<Text>())
            t->text = value;
}

void playClip(const ObjectRef& holder, std::string_view clip) {
    if (holder)
        if (Animation* a = holder->get<Animation>())
            a->play(clip);
}

// A missing object, Animation or clip gives 0. close then waits zero seconds and still switches
// the popup off, instead of leaving it up.
float clipLength(const ObjectRef& holder, std::string_view clip) {
    if (holder)
        if (Animation* a = holder->get<Animation>())
            if (ClipRef c = a->getClip(clip))
                return c->length;
    return 0;
}

} // namespace

void MainMenuPopupManagerScript::reflect(Reflector& r) {
    r("mainOn", mainOn);
    r("levelsOn", levelsOn);
    r("shopOn", shopOn);
    r("infoOn", infoOn);
    r("settingsOn", settingsOn);
    r("resetOn", resetOn);
    r("exitOn", exitOn);
    r("noStarsOn", noStarsOn);
    r("noInternetOn", noInternetOn);
    r("shopNoticeOn", shopNoticeOn);
    r("MainMenu", MainMenu);
    r("Settings", Settings);
    r("Info", Info);
    r("Exit", Exit);
    r("NoStars", NoStars);
    r("NoInternet", NoInternet);
    r("ShopNotice", ShopNotice);
    r("ResetText", ResetText);
    r("NoStarsText", NoStarsText);
    r("NoInternetText", NoInternetText);
    r("ExitButton", ExitButton);
    r("privacyPolicyUrl", privacyPolicyUrl);
}

std::vector<MessageEntry> MainMenuPopupManagerScript::messages() {
    using M = MainMenuPopupManagerScript;
    // WaitForAnim takes two arguments, so it cannot be bound by name.
    return {message<&M::showInfo>("showInfo"),
            message<&M::closeInfo>("closeInfo"),
            message<&M::showSettings>("showSettings"),
            message<&M::closeSettings>("closeSettings"),
            message<&M::showReset>("showReset"),
            message<&M::closeReset>("closeReset"),
            message<&M::showExit>("showExit"),
            message<&M::closeExit>("closeExit"),
            message<&M::showNoStars>("showNoStars"),
            message<&M::closeNoStars>("closeNoStars"),
            message<&M::showNoInternet>("showNoInternet"),
            message<&M::closeNoInternet>("closeNoInternet"),
            message<&M::showShopNotice>(showShopNoticeMessage),
            message<&M::closeShopNotice>("closeShopNotice"),
            message<&M::setMainOn>("setMainOn"),
            message<&M::setLevelsOn>("setLevelsOn"),
            message<&M::setShopOn>("setShopOn"),
            message<&M::setAllToFalse>("setAllToFalse"),
            message<&M::AppQuit>("AppQuit"),
            message<&M::ResetProgress>("ResetProgress"),
            message<&M::WatchVideo>("WatchVideo"),
            message<&M::NoVideo>("NoVideo"),
            message<&M::OpenPrivacyPolicy>("OpenPrivacyPolicy")};
}

void MainMenuPopupManagerScript::start() {
    if (auto* bridge = engine().find<TavorindCMS>(TavorindCMS::objectName))
        bridge->ShowBanner(GeneralSettings::cms_banner_action);
    SoundManagerScript::playMusic();
    // The page flags are cleared first, so that exactly one of them is set afterwards.
    setAllToFalse();
    if (GeneralSettings::loadLevelPicker != 0)
        levelsOn = true;
    else
        mainOn = true;
    setText(ResetText, GeneralSettings::resetText);
    setText(NoStarsText, GeneralSettings::lockedWorld);
    setText(NoInternetText, GeneralSettings::noInternetConnection);
    if (ExitButton)
        if (Button* b = ExitButton->get<Button>()) {
            // The listener holds the engine's address and not this object, so the press does not
            // depend on this script still being there.
            Engine* e = &engine();
            b->addListener([e] { e->app().quit(); });
        }
    if (GeneralSettings::restart)
        GeneralSettings::restart = false;
}

// One key press closes one thing, the innermost first. On the main page with settings and the
// reset question up, the first press closes the question, the second closes the settings and the
// third opens the exit popup.
void MainMenuPopupManagerScript::update() {
    if (!Input::GetKeyDown(backKey))
        return;
    if (mainOn) {
        if (infoOn)
            closeInfo();
        else if (settingsOn) {
            if (resetOn)
                closeReset();
            else
                closeSettings();
        } else if (exitOn)
            closeExit();
        else if (noInternetOn)
            closeNoInternet();
        else
            showExit();
    } else if (levelsOn) {
        if (noStarsOn)
            closeNoStars();
        else {
            // The flags are changed here, as showMainPage only turns the visible page. From now on
            // the back key follows the main page's branch.
            mainOn = true;
            levelsOn = false;
            showMainPage();
        }
    } else if (shopOn) {
        if (shopNoticeOn)
            closeShopNotice();
        else {
            shopOn = false;
            mainOn = true;
            showMainPage();
        }
    }
}

void MainMenuPopupManagerScript::showMainPage() {
    if (auto* manager = engine().find<MenuManager>(MenuManager::objectName))
        manager->ShowMenu(MainMenu.get());
}

// Does nothing while the flag is set, so a repeated call does not start the clip again. The flag
// is set even when the popup reference is empty.
void MainMenuPopupManagerScript::open(const ObjectRef& popup, bool& flag, std::string_view clip) {
    if (flag)
        return;
    if (popup) {
        // A popup reopened during its out clip still has a routine waiting to switch it off. With
        // a clip of 0.5 seconds and a reopening after 0.2, that routine would hide the open popup
        // 0.3 seconds later, so it is stopped here. WaitForAnim does not erase its entry, so the
        // id found may also belong to a wait that has already ended.
        if (auto pending = pendingOff.ids.find(popup.get()); pending != pendingOff.ids.end()) {
            stopRoutine(pending->second);
            pendingOff.ids.erase(pending);
        }
        // Comes before the clip is played, because an earlier close has left the object inactive.
        popup->setActive(true);
    }
    playClip(popup, clip);
    flag = true;
}

// The flag falls at once, while the popup is still moving out. The back key therefore already goes
// to what lies beneath, and the popup can be opened again before its clip ends.
void MainMenuPopupManagerScript::close(const ObjectRef& popup, bool& flag, std::string_view clip) {
    if (!flag)
        return;
    playClip(popup, clip);
    flag = false;
    std::uint64_t id = startRoutine(WaitForAnim(clipLength(popup, clip), popup));
    // An id of 0 means that no routine was started, so there is nothing to cancel later.
    if (popup && id != 0)
        pendingOff.ids[popup.get()] = id;
}

void MainMenuPopupManagerScript::showInfo() {
    open(Info, infoOn, "InfoIn");
}
void MainMenuPopupManagerScript::closeInfo() {
    close(Info, infoOn, "InfoOut");
}
void MainMenuPopupManagerScript::showSettings() {
    open(Settings, settingsOn, "SettingsIn");
}

void MainMenuPopupManagerScript::closeSettings() {
    if (!settingsOn)
        return;
    // The reset question goes with the settings popup; only the popup's own clip plays.
    resetOn = false;
    close(Settings, settingsOn, "SettingsOut");
}

void MainMenuPopupManagerScript::showReset() {
    if (!settingsOn || resetOn)
        return;
    // The question is part of the settings popup, so its clips play on that object and nothing is
    // switched on or off. The clip ending in Out belongs to showing the question, the one ending
    // in In to closing it.
    playClip(Settings, "SettingsResetOut");
    resetOn = true;
}

void MainMenuPopupManagerScript::closeReset() {
    if (!settingsOn || !resetOn)
        return;
    playClip(Settings, "SettingsResetIn");
    resetOn = false;
}

void MainMenuPopupManagerScript::showExit() {
    open(Exit, exitOn, "ExitIn");
}
void MainMenuPopupManagerScript::closeExit() {
    close(Exit, exitOn, "ExitOut");
}
void MainMenuPopupManagerScript::showNoStars() {
    // NoInternet and ShopNotice use the same two clip names; each is looked up in the Animation of
    // its own object.
    open(NoStars, noStarsOn, "PopUpNextWorldIn");
}
void MainMenuPopupManagerScript::closeNoStars() {
    close(NoStars, noStarsOn, "PopUpNextWorldOut");
}
void MainMenuPopupManagerScript::showNoInternet() {
    open(NoInternet, noInternetOn, "PopUpNextWorldIn");
}
void MainMenuPopupManagerScript::closeNoInternet() {
    close(NoInternet, noInternetOn, "PopUpNextWorldOut");
}

// Works only while the shop is up, so a message that comes after the player has left it is
// dropped. Mode 1 writes the text for no video, and mode 2 the one for a finished video: with
// coinsForVideo at 20 it ends in "20 coins.". With another mode the notice still opens, with the
// text it had before.
void MainMenuPopupManagerScript::showShopNotice(int mode) {
    if (!shopOn || shopNoticeOn)
        return;
    ObjectRef message = ShopNotice ? ObjectRef(ShopNotice->findChild(shopNoticeTextPath)) : ObjectRef();
    if (mode == 1)
        setText(message, GeneralSettings::noVideo);
    else if (mode == 2)
        setText(message,
                GeneralSettings::videoFinished + std::to_string(GeneralSettings::coinsForVideo) + " coins.");
    playClip(ShopNotice, "PopUpNextWorldIn");
    shopNoticeOn = true;
}

void MainMenuPopupManagerScript::closeShopNotice() {
    if (!shopOn || !shopNoticeOn)
        return;
    playClip(ShopNotice, "PopUpNextWorldOut");
    shopNoticeOn = false;
}

void MainMenuPopupManagerScript::setAllToFalse() {
    mainOn = levelsOn = shopOn = false;
    infoOn = settingsOn = resetOn = exitOn = noStarsOn = false;
    shopNoticeOn = false;
}

void MainMenuPopupManagerScript::AppQuit() {
    engine().app().quit();
}

void MainMenuPopupManagerScript::ResetProgress() {
    // The reset is done by the live settings object; without one the request is only logged and
    // the progress stays as it is.
    if (auto* settings = engine().find<GeneralSettings>(GeneralSettings::objectName)) {
        settings->ResetProgress();
        return;
    }
    Log::write("MainMenuPopupManagerScript: no GeneralSettings to reset");
}

void MainMenuPopupManagerScript::WatchVideo() {
    // Without a bridge nothing happens here, not even a notice; NoVideo is the separate message
    // that opens it.
    if (TavorindCMS* bridge = TavorindCMS::Instance())
        bridge->IsActionLoaded(GeneralSettings::cms_video_reward);
}

void MainMenuPopupManagerScript::NoVideo() {
    showShopNotice(1);
}

void MainMenuPopupManagerScript::OpenPrivacyPolicy() {
    // The address is a reflected field and not a constant, so it is checked before it is handed
    // on. One that fails is logged and not opened.
    if (!App::isWebAddress(privacyPolicyUrl)) {
        Log::write(
            "MainMenuPopupManagerScript: the privacy policy address is not an http or https address: \"" +
            privacyPolicyUrl + "\"");
        return;
    }
    engine().app().openUrl(privacyPolicyUrl);
}

// The reference is taken by value because the coroutine goes on after close has returned; a
// reference parameter could dangle after the wait. It is tested again afterwards, as the popup may
// be gone by then.
Routine MainMenuPopupManagerScript::WaitForAnim(float time, ObjectRef objectDisable) {
    co_await WaitForSeconds{time};
    if (objectDisable)
        objectDisable->setActive(false);
}

} // namespace reef
