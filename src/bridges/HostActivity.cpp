/*
 * Turns each static call into a named call on the native host. Every method pairs one of the
 * header's name constants with its arguments and hands them to callActivity, which finds the
 * running engine and forwards them. Nothing is returned or caught here, so failures travel
 * straight to the caller.
 */
#include "bridges/HostActivity.hpp"

#include "platform/Engine.hpp"
#include "platform/NativeHost.hpp"

#include <utility>
#include <vector>

namespace reef {

namespace {

// Leaving args out sends an empty list, which is how the methods without parameters call it.
void callActivity(std::string_view method, std::vector<HostArg> args = {}) {
    Engine* engine = Engine::current();
    // Without a running engine there is no activity to reach, which is the same failure as a missing host.
    if (!engine)
        throw HostError("no engine to reach the native host for " + std::string(method));
    engine->callHost(std::string(method), std::move(args));
}

} // namespace

// The rating travels as a number, while the ids and action names below travel as strings.
void HostActivity::RateApp(int stars) {
    callActivity(rateAppMethod, {stars});
}
void HostActivity::DontRateApp() {
    callActivity(dontRateAppMethod);
}
void HostActivity::HintForFlurry(const std::string& userId) {
    callActivity(hintForFlurryMethod, {userId});
}
void HostActivity::showBanner(const std::string& action) {
    callActivity(showBannerMethod, {action});
}
// Sends the same method name as the overload above, so only the empty argument list tells the host
// which form was meant.
void HostActivity::showBanner() {
    callActivity(showBannerMethod);
}
void HostActivity::hideBanner() {
    callActivity(hideBannerMethod);
}
void HostActivity::startAction(const std::string& action) {
    callActivity(startActionMethod, {action});
}
void HostActivity::isActionLoaded(const std::string& action) {
    callActivity(isActionLoadedMethod, {action});
}
void HostActivity::isVideoReady(const std::string& adId) {
    callActivity(isVideoReadyMethod, {adId});
}
void HostActivity::IsInterstitialReady(const std::string& adId) {
    callActivity(isInterstitialReadyMethod, {adId});
}
void HostActivity::ShowTavorindCMSInterstitial(const std::string& adId) {
    callActivity(showInterstitialMethod, {adId});
}
// The host receives the arguments by position, so the option must stay ahead of the field.
void HostActivity::getValueFromServer(const std::string& optionId, const std::string& fieldId) {
    callActivity(getValueFromServerMethod, {optionId, fieldId});
}
void HostActivity::getValue(const std::string& optionName, const std::string& valueName) {
    callActivity(getValueMethod, {optionName, valueName});
}
void HostActivity::getCurrentTimeFromServer() {
    callActivity(getCurrentTimeMethod);
}

} // namespace reef
