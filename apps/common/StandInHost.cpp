#include "StandInHost.hpp"

#include <utility>
#include <variant>

namespace reef {

namespace {

constexpr const char* bridgeObject = "TavorindCMS";

/// The first argument as text ("" when there is none or it is a number).
std::string firstText(const std::vector<HostArg>& args) {
    if (args.empty())
        return {};
    const auto* text = std::get_if<std::string>(&args.front());
    return text ? *text : std::string();
}

} // namespace

std::unique_ptr<NativeHost> StandInHost::make(const std::string& kind) {
    if (kind != driverName)
        return nullptr;
    return std::make_unique<StandInHost>();
}

void StandInHost::call(const std::string& method, const std::vector<HostArg>& args) {
    if (method == "showBanner") {
        banner = true;
    } else if (method == "hideBanner") {
        banner = false;
    } else if (method == "RateApp" || method == "HintForFlurry") {
        records.push_back({method, args});
    } else if (method == "isActionLoaded") {
        // Answers wait for the next tick: calls come mid-frame, where the host has no sink.
        loadQuestions.push_back(firstText(args));
    } else if (method == "startAction") {
        const std::string action = firstText(args);
        if (!action.empty() && showing == Show::None && requested == Show::None)
            requested = action == videoAction ? Show::Video : Show::Advert;
    }
}

void StandInHost::post(HostMessageSink& sink, std::string object, std::string method, std::string arg) {
    HostMessage m{std::move(object), std::move(method), std::move(arg)};
    // A window front end never takes the answers; keep only the recent ones.
    if (posted.size() >= 256)
        posted.erase(posted.begin(), posted.begin() + 128);
    posted.push_back(m);
    sink.postHostMessage(std::move(m));
}

void StandInHost::attach(HostMessageSink& sink, double gameTime) {
    lastTime = gameTime;
    post(sink, "GeneralSettings", "HasInternetConnection", "YES");
    post(sink, bridgeObject, "onCMSReady", "true");
}

void StandInHost::tick(HostMessageSink& sink, double gameTime) {
    lastTime = gameTime;
    if (showing != Show::None && gameTime >= showEnd) {
        if (showing == Show::Video) {
            post(sink, bridgeObject, "VideoADAlert", "Ended");
            post(sink, bridgeObject, "RewardFinished", rewardAmount);
        }
        post(sink, bridgeObject, "TurnOnUserInteraction");
        showing = Show::None;
    }

    std::vector<std::string> questions;
    questions.swap(loadQuestions);
    for (const std::string& action : questions) {
        // One full-screen show at a time: a video asked for while another shows is not ready.
        const bool ready = action == videoAction && showing == Show::None && requested == Show::None;
        post(sink, bridgeObject, "isActionLoadedResult",
             std::string(ready ? "Ready#" : "NotReady#") + action);
        if (ready)
            requested = Show::Video;
    }

    if (requested != Show::None && showing == Show::None) {
        showing = requested;
        requested = Show::None;
        post(sink, bridgeObject, "TurnOffUserInteraction");
        if (showing == Show::Video) {
            post(sink, bridgeObject, "VideoADAlert", "Started");
            showEnd = gameTime + videoSeconds;
        } else {
            showEnd = gameTime + advertSeconds;
        }
    }
}

std::vector<HostMessage> StandInHost::takeAnswers() {
    std::vector<HostMessage> out;
    out.swap(posted);
    return out;
}

std::string StandInHost::overlay() const {
    switch (showing) {
    case Show::Video:
        return "Rewarded video";
    case Show::Advert:
        return "Advert";
    default:
        return {};
    }
}

float StandInHost::overlaySecondsLeft() const {
    if (showing == Show::None)
        return 0;
    const double left = showEnd - lastTime;
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

} // namespace reef
