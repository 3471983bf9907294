#include "bridges/HostActivity.hpp"

#include "platform/Engine.hpp"
#include "platform/NativeHost.hpp"

#include <utility>
#include <vector>

namespace reef {

namespace {

void callActivity(const std::string& method, std::vector<HostArg> args = {}) {
    Engine* engine = Engine::current();
    // Without a running engine there is no activity to reach, which is the same failure as a missing host.
    if (!engine)
        throw HostError("no engine to reach the native host for " + method);
    engine->callHost(method, std::move(args));
}

} // namespace

void HostActivity::RateApp(int stars) {
    callActivity("RateApp", {stars});
}
void HostActivity::DontRateApp() {
    callActivity("DontRateApp");
}
void HostActivity::HintForFlurry(const std::string& userId) {
    callActivity("HintForFlurry", {userId});
}
void HostActivity::showBanner(const std::string& action) {
    callActivity("showBanner", {action});
}
void HostActivity::showBanner() {
    callActivity("showBanner");
}
void HostActivity::hideBanner() {
    callActivity("hideBanner");
}
void HostActivity::startAction(const std::string& action) {
    callActivity("startAction", {action});
}
void HostActivity::isActionLoaded(const std::string& action) {
    callActivity("isActionLoaded", {action});
}
void HostActivity::isVideoReady(const std::string& adId) {
    callActivity("isVideoReady", {adId});
}
void HostActivity::IsInterstitialReady(const std::string& adId) {
    callActivity("IsInterstitialReady", {adId});
}
void HostActivity::ShowTavorindCMSInterstitial(const std::string& adId) {
    callActivity("ShowTavorindCMSInterstitial", {adId});
}
void HostActivity::getValueFromServer(const std::string& optionId, const std::string& fieldId) {
    callActivity("getValueFromServer", {optionId, fieldId});
}
void HostActivity::getValue(const std::string& optionName, const std::string& valueName) {
    callActivity("getValue", {optionName, valueName});
}
void HostActivity::getCurrentTimeFromServer() {
    callActivity("getCurrentTimeFromServer");
}

} // namespace reef
