/*
 * Carries the game's requests to the native host and turns the host's text notices into status
 * lines, ready flags, a coin credit and the input lock. Requests and notices alike enter by name
 * through the table in messages(). A request first writes statusText and then makes its
 * HostActivity call inside contactHost, so a failing host never interrupts the caller. Answers
 * come back as separate messages; those with several parts pass noticeParts before any part is
 * read. The ready flags and the remembered instance are class-wide, while the status line and the
 * two remembered ids belong to one bridge object.
 */
#include "bridges/TavorindCMS.hpp"

#include "bridges/HostActivity.hpp"
#include "bridges/Input.hpp"
#include "menus/MainMenuPopupManagerScript.hpp"
#include "platform/DateTime.hpp"
#include "platform/Engine.hpp"
#include "platform/Log.hpp"
#include "platform/NativeHost.hpp"
#include "progress/GeneralSettings.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <variant>

namespace reef {

// After the header's initialisers, so these are the values every reset goes back to.
const ClassWideDefaults TavorindCMS::defaults{&TavorindCMS::reflectStatics};

namespace {

/// Splits a notice at every "#" (no escaping); "" gives one empty part.
std::vector<std::string> splitNotice(const std::string& text) {
    std::vector<std::string> parts;
    std::string::size_type begin = 0;
    for (;;) {
        const auto hash = text.find(TavorindCMS::noticeSeparator, begin);
        // "Ready#7" finds the separator at 5, stores "Ready", moves `begin` to 6 and then stores
        // the rest, "7". A trailing "#" leaves `begin` at the text's length, where substr is still
        // valid and gives an empty last part.
        if (hash == std::string::npos) {
            parts.push_back(text.substr(begin));
            return parts;
        }
        parts.push_back(text.substr(begin, hash - begin));
        begin = hash + 1;
    }
}

/// The parts of a multi-part notice, or nothing when it is empty or has fewer than `needed` parts.
std::optional<std::vector<std::string>> noticeParts(const std::string& text, std::size_t needed) {
    if (text.empty())
        return std::nullopt;
    auto parts = splitNotice(text);
    // Callers index the parts without a further check, so `needed` must be at least their highest
    // index plus one. Surplus parts are kept and ignored: "Ready#a#b" read with two needed parts
    // still gives the name "a".
    if (parts.size() < needed)
        return std::nullopt;
    return parts;
}

} // namespace

void TavorindCMS::reflect(Reflector& r) {
    r("statusText", statusText);
    r("optionID", optionID);
    r("fieldID", fieldID);
    r("transferObjectsBetweenScenes", transferObjectsBetweenScenes);
}

// `defaults` is built from this list, so a class-wide field left out here would keep its old value
// through resetStatics.
void TavorindCMS::reflectStatics(Reflector& r) {
    r("instance", instance);
    r("cmsReady", cmsReady);
    r("bannerReady", bannerReady);
}

// Binds message names to methods for both directions. The cast on GetValueFromServer selects the
// overload without parameters, which works from the ids remembered by SetOptionID and SetFieldID;
// the overload taking two names and GetValueFromServerWithValues have no entry and need a direct
// call.
std::vector<MessageEntry> TavorindCMS::messages() {
    using T = TavorindCMS;
    return {
        // One name for both banner requests: a number picks the one that sends no action.
        MessageEntry{showBannerMessage,
                     [](Component& self, const MessageArg& arg) {
                         auto& bridge = static_cast<T&>(self);
                         // get_if gives null instead of throwing when the argument holds another
                         // type, so anything but an int goes on to be converted to an action name.
                         if (const int* id = std::get_if<int>(&arg))
                             bridge.ShowBanner(*id);
                         else
                             bridge.ShowBanner(detail::convertArg<std::string>(arg));
                     }},
        message<&T::HideBanner>(hideBannerMessage),
        message<&T::StartCMSAction>(startActionMessage),
        message<&T::IsActionLoaded>("IsActionLoaded"),
        message<&T::GetCurrentTimeFromServer>("GetCurrentTimeFromServer"),
        message<&T::IsVideoReady>("IsVideoReady"),
        message<&T::IsInterstitialReady>("IsInterstitialReady"),
        message<&T::ShowTavorindCMSInterstial>("ShowTavorindCMSInterstial"),
        message<static_cast<void (T::*)()>(&T::GetValueFromServer)>("GetValueFromServer"),
        message<&T::SetOptionID>("SetOptionID"),
        message<&T::SetFieldID>("SetFieldID"),
        message<&T::ShowVideoAd>("ShowVideoAd"),
        message<&T::Logger>("Logger"),
        message<&T::onCMSReady>(readyNotice),
        message<&T::ValueFromServer>(valueNotice),
        message<&T::BannerAlert>(bannerNotice),
        message<&T::RewardFinished>(rewardNotice),
        message<&T::isActionLoadedResult>(actionLoadedNotice),
        message<&T::CurrentTime>(timeNotice),
        message<&T::VideoADAlert>(videoNotice),
        message<&T::InterstitialStatus>(interstitialNotice),
        message<&T::ReturnedValueFromServer>(valueByIdsNotice),
        message<&T::TurnOffUserInteraction>(lockInputNotice),
        message<&T::TurnOnUserInteraction>(unlockInputNotice),
    };
}

// Declares the one message RewardFinished sends to the popup manager; keep the two in step.
std::vector<SentMessage> TavorindCMS::messagesSent() {
    return {sentTo<MainMenuPopupManagerScript>(MainMenuPopupManagerScript::showShopNoticeMessage)};
}

void TavorindCMS::awake() {
    // Other code finds the bridge by this name, whatever the scene called the object.
    object().name = std::string(typeName);
    if (transferObjectsBetweenScenes)
        engine().dontDestroyOnLoad(&object());
}

// Remembers the scene object rather than the component, so the bridge is looked up on it at every
// call. If that object or its bridge is gone, the search runs again through the current engine, as
// a static method has no object of its own to ask.
TavorindCMS* TavorindCMS::Instance() {
    if (SceneObject* holder = instance.get())
        if (auto* bridge = holder->get<TavorindCMS>())
            return bridge;
    Engine* engine = Engine::current();
    if (!engine)
        return nullptr;
    TavorindCMS* found = engine->findObjectOfType<TavorindCMS>();
    // A failed search stores an empty reference, which makes the next call search again.
    instance = found ? ObjectRef(&found->object()) : ObjectRef();
    return found;
}

void TavorindCMS::Logger(const std::string& text) {
    Log::write(text);
}

// Runs the call before returning, which is why the requests may pass lambdas that capture their
// arguments and local strings by reference. On failure only the log gets the error line;
// statusText still describes the request.
template <class Call> void TavorindCMS::contactHost(Call&& call) {
    try {
        call();
    } catch (...) {
        // The service is optional: without the host the game simply goes on without adverts.
        Logger(std::string(hostErrorLine));
    }
}

void TavorindCMS::ShowBanner(std::string actionName) {
    statusText = "Kliknut je ShowBanner";
    Logger(statusText);
    contactHost([&] { HostActivity::showBanner(actionName); });
}

// The parameter only selects this overload; the host is called without an argument and picks its
// own action.
void TavorindCMS::ShowBanner(int ID) {
    (void)ID;
    statusText = "Kliknut je ShowBanner";
    contactHost([] { HostActivity::showBanner(); });
}

void TavorindCMS::HideBanner() {
    statusText = "Kliknut je HideBanner";
    Logger(statusText);
    contactHost([] { HostActivity::hideBanner(); });
}

void TavorindCMS::StartCMSAction(std::string actionName) {
    statusText = "Kliknut je StartCMSAction za " + actionName;
    Logger(statusText);
    contactHost([&] { HostActivity::startAction(actionName); });
}

void TavorindCMS::IsActionLoaded(std::string actionName) {
    statusText = "Kliknut je isActionLoaded za ID " + actionName;
    Logger(statusText);
    contactHost([&] { HostActivity::isActionLoaded(actionName); });
}

// Looks the value up by names, so both strings go to the host unchanged, unlike the requests by
// id, which turn numbers into text first.
void TavorindCMS::GetValueFromServer(const std::string& optionName, const std::string& valueName) {
    statusText =
        "Kliknut je GetValueFromServer sa optionName-om: : " + optionName + " valueName-om: " + valueName;
    Logger(statusText);
    contactHost([&] { HostActivity::getValue(optionName, valueName); });
}

void TavorindCMS::GetCurrentTimeFromServer() {
    statusText = "Kliknuto je GetCurrentTimeFromServer";
    Logger(statusText);
    contactHost([] { HostActivity::getCurrentTimeFromServer(); });
}

void TavorindCMS::IsVideoReady(int ID) {
    // The host call takes the id as text, so 7 is sent as "7"; the same string completes the
    // status line.
    const std::string id = std::to_string(ID);
    statusText = "Kliknut je isVideoReady za ID " + id;
    contactHost([&] { HostActivity::isVideoReady(id); });
}

void TavorindCMS::IsInterstitialReady(int ID) {
    const std::string id = std::to_string(ID);
    statusText = "Kliknut je IsInterstitialReady za ID " + id;
    contactHost([&] { HostActivity::IsInterstitialReady(id); });
}

void TavorindCMS::ShowTavorindCMSInterstial(int ID) {
    const std::string id = std::to_string(ID);
    statusText = "Kliknut je ShowInterstial/VideoAd sa ID-jem: " + id;
    contactHost([&] { HostActivity::ShowTavorindCMSInterstitial(id); });
}

// Takes both ids from the caller and leaves the remembered optionID and fieldID untouched.
void TavorindCMS::GetValueFromServerWithValues(int option_ID, int field_ID) {
    const std::string option = std::to_string(option_ID);
    const std::string field = std::to_string(field_ID);
    statusText = "Kliknut je GetValueFromServer sa optionID-jem: " + option + " , i fieldID-jem: " + field;
    contactHost([&] { HostActivity::getValueFromServer(option, field); });
}

void TavorindCMS::GetValueFromServer() {
    // Empty means never set: std::to_string always gives at least one digit, so an id of 0 is kept
    // as "0" and passes. A refused request leaves statusText as it was.
    if (optionID.empty() || fieldID.empty()) {
        Logger("TavorindCMS: GetValueFromServer needs SetOptionID and SetFieldID first");
        return;
    }
    statusText =
        "Kliknut je GetValueFromServer sa optionID-jem: " + optionID + " , i fieldID-jem: " + fieldID;
    contactHost([&] { HostActivity::getValueFromServer(optionID, fieldID); });
}

void TavorindCMS::SetOptionID(int option_ID) {
    optionID = std::to_string(option_ID);
}

void TavorindCMS::SetFieldID(int field_ID) {
    fieldID = std::to_string(field_ID);
}

void TavorindCMS::ShowVideoAd(int ID) {
    (void)ID;
}

// The match is exact, so a text such as "True" changes neither the flag nor the status, and the
// previous status line is logged again.
void TavorindCMS::onCMSReady(std::string ready) {
    if (ready == serviceUp) {
        cmsReady = true;
        statusText = "CMS je inicijalizovan :)";
    } else if (ready == serviceDown) {
        cmsReady = false;
        statusText = "Doslo je do greske, CMS jos uvek nije inicijalizovan!";
    }
    Logger(statusText);
}

// The value comes last here: "shop#price#5" reports option shop, field price and value 5.
// ReturnedValueFromServer expects it first.
void TavorindCMS::ValueFromServer(std::string message) {
    const auto parts = noticeParts(message, 3);
    if (!parts)
        return;
    statusText = "Procitana vrednost za option:" + (*parts)[0] + " i field:" + (*parts)[1] +
                 " sa servera je: " + (*parts)[2];
    Logger(statusText);
}

void TavorindCMS::BannerAlert(std::string status) {
    if (status == readyState) {
        bannerReady = true;
        statusText = "Banner ready!";
    } else if (status == "Unavailable") {
        statusText = "Banner unavailable!";
    }
    Logger(statusText);
}

// Credits the coins in memory, then stores them, and only then tells the popup manager, so the
// credit does not depend on a popup being there. `amount` reaches the status text only.
void TavorindCMS::RewardFinished(std::string amount) {
    statusText = "Reward finnished ";
    if (!amount.empty())
        statusText += "Nagrade : " + amount;
    Logger(statusText);
    // The credit is the game's own price for a video, whatever amount the service names.
    // A damaged store can hold any total; the sum saturates instead of overflowing.
    const long long total = static_cast<long long>(GeneralSettings::totalCoins) +
                            static_cast<long long>(GeneralSettings::coinsForVideo);
    // With a total of 2147483600 and a price of 100 the sum is 2147483700, which is clamped to
    // 2147483647; after the clamp the cast to int cannot change the value.
    GeneralSettings::totalCoins = static_cast<int>(
        std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    PrefsStore& store = engine().prefs();
    store.setInt(GeneralSettings::totalCoinsKey, GeneralSettings::totalCoins);
    // Must follow setInt, so that the saved store already holds the new total.
    store.save();
    // A scene without the popup manager gives null here, and the reward then passes without a
    // notice.
    if (SceneObject* popups = engine().find(MainMenuPopupManagerScript::objectName))
        popups->sendMessage(MainMenuPopupManagerScript::showShopNoticeMessage, MessageArg{2});
}

// The state comes first: "Ready#shop" reports shop as available. Any other state word keeps the
// previous status line, which is logged again.
void TavorindCMS::isActionLoadedResult(std::string message) {
    const auto parts = noticeParts(message, 2);
    if (!parts)
        return;
    const std::string& state = (*parts)[0];
    const std::string& name = (*parts)[1];
    if (state == readyState)
        statusText = "Action sa imenom: " + name + " je dostupan";
    else if (state == notReadyState)
        statusText = "Action sa imenom: " + name + " nije dostupan";
    Logger(statusText);
}

void TavorindCMS::CurrentTime(std::string time) {
    // A text that does not fit the pattern gives no value, and the notice ends without touching
    // the status or the log.
    const auto parsed = DateTime::parseExact(time, timePattern);
    if (!parsed)
        return;
    statusText = "Trenutno vreme na serveru je: " + parsed->toDisplayString();
    Logger(statusText);
}

// Only the status text follows these words. "Reward" credits nothing here; the coins are added by
// RewardFinished, a notice of its own.
void TavorindCMS::VideoADAlert(std::string status) {
    if (status == readyState)
        statusText = "VIDEO IS READY";
    else if (status == notReadyState)
        statusText = "Video nije dostupan";
    else if (status == videoStarted)
        statusText = "VIDEO AD STARTED";
    else if (status == videoEnded)
        statusText = "VIDEO AD ENDED";
    else if (status == "Reward")
        statusText = "Dobio si nagradu od XXX coin-a";
    Logger(statusText);
}

// Same layout as isActionLoadedResult, with the advert's id in the second part; the id stays text
// and is not checked to be a number.
void TavorindCMS::InterstitialStatus(std::string message) {
    const auto parts = noticeParts(message, 2);
    if (!parts)
        return;
    const std::string& state = (*parts)[0];
    const std::string& id = (*parts)[1];
    if (state == readyState)
        statusText = "Interstitial sa ID-jem: " + id + " je dostupan";
    else if (state == notReadyState)
        statusText = "Interstitial sa ID-jem: " + id + " nije dostupan";
    Logger(statusText);
}

// Recognises three pairs of option and field, compared as text. "5#10#83" gives value 5 for option
// 10 and field 83 and takes the first branch; a pair not listed leaves the status line unchanged.
void TavorindCMS::ReturnedValueFromServer(std::string message) {
    const auto parts = noticeParts(message, 3);
    if (!parts)
        return;
    const std::string& value = (*parts)[0];
    const std::string& option = (*parts)[1];
    const std::string& field = (*parts)[2];
    if (option == "10" && field == "83")
        statusText = "Procitana vrednost 1 sa servera je: " + value + " , za optionID: " + option +
                     " , za fieldID: " + field;
    else if (option == "10" && field == "102")
        statusText = "Procitana vrednost 2 sa servera je: " + value + " , za optionID: " + option +
                     " , za fieldID: " + field;
    else if (option == "12" && field == "100")
        statusText = value + " , optionID: " + option + " , fieldID: " + field;
}

// The lock lives in Input's class-wide state, so it holds for the whole game and not just for this
// bridge. The log line bypasses statusText, which keeps the last request or notice.
void TavorindCMS::TurnOffUserInteraction() {
    Logger("TurnOffUserInteraction");
    Input::TurnOffUserInteraction();
}

void TavorindCMS::TurnOnUserInteraction() {
    Logger("TurnOnUserInteraction");
    Input::TurnOnUserInteraction();
}

} // namespace reef
