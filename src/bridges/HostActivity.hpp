#pragma once
#include <string>
#include <string_view>

namespace reef {

/// The methods of the native host's activity, called by name through the engine. Each throws when the
/// host cannot be reached or fails (HostError, or whatever the host raised); callers catch any of it and
/// log their own line.
class HostActivity {
public:
    // The activity's method names, as the host and its stand-ins know them.
    static constexpr std::string_view rateAppMethod = "RateApp";
    static constexpr std::string_view dontRateAppMethod = "DontRateApp";
    static constexpr std::string_view hintForFlurryMethod = "HintForFlurry";
    static constexpr std::string_view showBannerMethod = "showBanner";
    static constexpr std::string_view hideBannerMethod = "hideBanner";
    static constexpr std::string_view startActionMethod = "startAction";
    static constexpr std::string_view isActionLoadedMethod = "isActionLoaded";
    static constexpr std::string_view isVideoReadyMethod = "isVideoReady";
    static constexpr std::string_view isInterstitialReadyMethod = "IsInterstitialReady";
    static constexpr std::string_view showInterstitialMethod = "ShowTavorindCMSInterstitial";
    static constexpr std::string_view getValueFromServerMethod = "getValueFromServer";
    static constexpr std::string_view getValueMethod = "getValue";
    static constexpr std::string_view getCurrentTimeMethod = "getCurrentTimeFromServer";

    /// Opens the store's rating screen with the player's rating.
    static void RateApp(int stars);
    /// Tells the host the player declined to rate.
    static void DontRateApp();
    /// Sends the hint analytics event with the user id.
    static void HintForFlurry(const std::string& userId);
    /// Shows the banner advert for an action name.
    static void showBanner(const std::string& action);
    /// Shows the banner advert with the host's own action.
    static void showBanner();
    /// Hides the banner advert.
    static void hideBanner();
    /// Starts an ad service action by name.
    static void startAction(const std::string& action);
    /// Asks whether an action is loaded; the answer comes later as a message.
    static void isActionLoaded(const std::string& action);
    /// Asks whether a rewarded video is ready; `adId` in decimal.
    static void isVideoReady(const std::string& adId);
    /// Asks whether a full-screen advert is ready; `adId` in decimal.
    static void IsInterstitialReady(const std::string& adId);
    /// Shows a full-screen advert; `adId` in decimal.
    static void ShowTavorindCMSInterstitial(const std::string& adId);
    /// Asks the server for a field of an option; the answer comes later as a message.
    static void getValueFromServer(const std::string& optionId, const std::string& fieldId);
    /// Asks for a named value of an option; the answer comes later as a message.
    static void getValue(const std::string& optionName, const std::string& valueName);
    /// Asks for the server's current time; the answer comes later as a message.
    static void getCurrentTimeFromServer();
};

} // namespace reef
