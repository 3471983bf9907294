#pragma once
#include "platform/Behaviour.hpp"
#include "platform/ClassWideDefaults.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// The game's side of the ad and content service the native host runs: requests go out as host calls,
/// the host's notices come back as messages by name to the "TavorindCMS" object. The notices are outside
/// input: a malformed one changes nothing.
class TavorindCMS : public BehaviourOf<TavorindCMS> {
public:
    static constexpr std::string_view typeName = "TavorindCMS";
    /// The bridge's object takes the type's name when it wakes (awake).
    static constexpr std::string_view objectName = typeName;
    /// Logged when a host call fails.
    static constexpr std::string_view hostErrorLine = "Error Contacting Android!";
    /// Pattern of the server time notice.
    static constexpr std::string_view timePattern = "dd.MM.yyyy HH:mm:ss";

    // Requests other behaviours send by name.
    static constexpr std::string_view showBannerMessage = "ShowBanner";
    static constexpr std::string_view hideBannerMessage = "HideBanner";
    static constexpr std::string_view startActionMessage = "StartCMSAction";

    // The host's notices (operations below), and the words they carry.
    static constexpr std::string_view readyNotice = "onCMSReady";
    static constexpr std::string_view valueNotice = "ValueFromServer";
    static constexpr std::string_view bannerNotice = "BannerAlert";
    static constexpr std::string_view rewardNotice = "RewardFinished";
    static constexpr std::string_view actionLoadedNotice = "isActionLoadedResult";
    static constexpr std::string_view timeNotice = "CurrentTime";
    static constexpr std::string_view videoNotice = "VideoADAlert";
    static constexpr std::string_view interstitialNotice = "InterstitialStatus";
    static constexpr std::string_view valueByIdsNotice = "ReturnedValueFromServer";
    static constexpr std::string_view lockInputNotice = "TurnOffUserInteraction";
    static constexpr std::string_view unlockInputNotice = "TurnOnUserInteraction";
    /// onCMSReady's text for an initialised service.
    static constexpr std::string_view serviceUp = "true";
    /// onCMSReady's text for a service that failed to start.
    static constexpr std::string_view serviceDown = "false";
    /// The state of a ready banner, video, action or advert.
    static constexpr std::string_view readyState = "Ready";
    /// The state of a video, action or advert that is not ready.
    static constexpr std::string_view notReadyState = "NotReady";
    /// VideoADAlert's states while a video shows.
    static constexpr std::string_view videoStarted = "Started";
    static constexpr std::string_view videoEnded = "Ended";
    /// The separator between a notice's parts ("Ready#action").
    static constexpr char noticeSeparator = '#';

    /// The operations the native host may call: the ad and content service's notices and the input lock.
    static constexpr std::string_view hostNotices[] = {
        readyNotice, valueNotice,        bannerNotice,     rewardNotice,    actionLoadedNotice, timeNotice,
        videoNotice, interstitialNotice, valueByIdsNotice, lockInputNotice, unlockInputNotice};

    /// Keep the bridge's object alive across scene loads.
    bool transferObjectsBetweenScenes = true;

    /// The object of the instance that Instance() answers (empty until found).
    static inline ObjectRef instance;
    /// The service reported that it is initialised.
    static inline bool cmsReady = false;
    /// The service reported that a banner is ready.
    static inline bool bannerReady = false;

    void reflect(Reflector& r) override;
    static void reflectStatics(Reflector& r);
    /// Restores every class-wide field to its initial value.
    static void resetStatics() { defaults.restore(); }
    static std::vector<MessageEntry> messages();
    /// The operations of other behaviours this one sends by name.
    static std::vector<SentMessage> messagesSent();

    /// Creation: takes the class name as the object's name and survives scene loads when asked to.
    void awake() override;

    /// The bridge: the remembered one, else the first in the loaded scenes (nullptr when there is none).
    static TavorindCMS* Instance();
    /// Writes a line to the debug log.
    void Logger(const std::string& text);

    // --- requests to the host ---
    /// Shows the banner advert of `actionName`.
    void ShowBanner(std::string actionName);
    /// Shows the banner advert with the host's own action (`ID` is not sent).
    void ShowBanner(int ID);
    /// Hides the banner advert.
    void HideBanner();
    /// Starts a configured action (a full-screen advert, a video) by name.
    void StartCMSAction(std::string actionName);
    /// Asks whether an action is loaded; the answer comes as isActionLoadedResult.
    void IsActionLoaded(std::string actionName);
    /// Asks for a named value of an option; the answer comes as ValueFromServer.
    void GetValueFromServer(const std::string& optionName, const std::string& valueName);
    /// Asks for the server's time; the answer comes as CurrentTime.
    void GetCurrentTimeFromServer();
    /// Asks whether video advert `ID` is ready.
    void IsVideoReady(int ID);
    /// Asks whether full-screen advert `ID` is ready; the answer comes as InterstitialStatus.
    void IsInterstitialReady(int ID);
    /// Shows full-screen advert `ID`.
    void ShowTavorindCMSInterstial(int ID);
    /// Asks for a field of an option by ids; the answer comes as ReturnedValueFromServer.
    void GetValueFromServerWithValues(int option_ID, int field_ID);
    /// Asks for the field of SetOptionID / SetFieldID; nothing is sent until both were set.
    void GetValueFromServer();
    /// Remembers the option id for GetValueFromServer().
    void SetOptionID(int option_ID);
    /// Remembers the field id for GetValueFromServer().
    void SetFieldID(int field_ID);
    /// Kept for scene bindings; does nothing.
    void ShowVideoAd(int ID);

    // --- notices from the host ---
    /// "true" or "false": whether the service is initialised.
    void onCMSReady(std::string ready);
    /// "option#field#value": a value read by name.
    void ValueFromServer(std::string message);
    /// "Ready" or "Unavailable".
    void BannerAlert(std::string status);
    /// A rewarded video ended: credits the video coins and stores them.
    void RewardFinished(std::string amount);
    /// "Ready#action" or "NotReady#action".
    void isActionLoadedResult(std::string message);
    /// The server time as "dd.MM.yyyy HH:mm:ss".
    void CurrentTime(std::string time);
    /// "Ready", "NotReady", "Started", "Ended" or "Reward".
    void VideoADAlert(std::string status);
    /// "Ready#id" or "NotReady#id".
    void InterstitialStatus(std::string message);
    /// "value#optionID#fieldID": a value read by ids.
    void ReturnedValueFromServer(std::string message);
    /// The host shows something full-screen: lock user input.
    void TurnOffUserInteraction();
    /// The host is done: unlock user input.
    void TurnOnUserInteraction();

    /// The last status line built by a request or notice.
    const std::string& status() const { return statusText; }

private:
    /// Runs one host call; a failure logs the fixed line and is swallowed.
    template <class Call> void contactHost(Call&& call);

    std::string statusText;
    std::string optionID;
    std::string fieldID;

private:
    static const ClassWideDefaults defaults;
};

} // namespace reef
