/*
 * Plays the native side of the host bridge. call sets the banner flag at once, but only queues
 * load questions and show requests; tick then acts on them by game time. Each tick first ends a
 * show whose time is up, then answers the questions, then starts a requested show, so one show can
 * end and the next begin in the same tick. Messages go to the sink, and a copy is kept for
 * takeAnswers.
 */
#include "StandInHost.hpp"

#include "bridges/HostActivity.hpp"
#include "bridges/TavorindCMS.hpp"
#include "progress/GeneralSettings.hpp"

#include <utility>
#include <variant>

namespace reef {

namespace {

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
    if (method == HostActivity::showBannerMethod) {
        banner = true;
    } else if (method == HostActivity::hideBannerMethod) {
        banner = false;
    } else if (method == HostActivity::rateAppMethod || method == HostActivity::hintForFlurryMethod) {
        records.push_back({method, args});
    } else if (method == HostActivity::isActionLoadedMethod) {
        // Answers wait for the next tick: calls come mid-frame, where the host has no sink.
        loadQuestions.push_back(firstText(args));
    } else if (method == HostActivity::startActionMethod) {
        // A request with no action text is dropped, as is one made while another show is running
        // or waiting. Any text other than videoAction gives an advert.
        const std::string action = firstText(args);
        if (!action.empty() && showing == Show::None && requested == Show::None)
            requested = action == videoAction ? Show::Video : Show::Advert;
    }
}

// Sends a message and keeps a copy. With 256 already kept, the oldest 128 go first, so the list
// then holds 129.
void StandInHost::post(HostMessageSink& sink, std::string_view object, std::string_view method,
                       std::string arg) {
    HostMessage m{std::string(object), std::string(method), std::move(arg)};
    // A window front end never takes the answers; keep only the recent ones.
    if (posted.size() >= 256)
        posted.erase(posted.begin(), posted.begin() + 128);
    // Copied, because the next line moves m into the sink.
    posted.push_back(m);
    sink.postHostMessage(std::move(m));
}

void StandInHost::attach(HostMessageSink& sink, double gameTime) {
    lastTime = gameTime;
    post(sink, GeneralSettings::objectName, GeneralSettings::internetNotice,
         std::string(GeneralSettings::internetYes));
    post(sink, TavorindCMS::objectName, TavorindCMS::readyNotice, std::string(TavorindCMS::serviceUp));
}

void StandInHost::tick(HostMessageSink& sink, double gameTime) {
    lastTime = gameTime;
    // A video started at 10.0 has its end at 13.0 and closes on the first tick at or after that.
    // Its end and the reward are posted before the input is unlocked, and showing is cleared so
    // that the steps below find the screen free.
    if (showing != Show::None && gameTime >= showEnd) {
        if (showing == Show::Video) {
            post(sink, TavorindCMS::objectName, TavorindCMS::videoNotice,
                 std::string(TavorindCMS::videoEnded));
            post(sink, TavorindCMS::objectName, TavorindCMS::rewardNotice, rewardAmount);
        }
        post(sink, TavorindCMS::objectName, TavorindCMS::unlockInputNotice);
        showing = Show::None;
    }

    // The queue is emptied before any answer is posted, so a question arriving during the loop
    // waits for the next tick and cannot disturb the iteration.
    std::vector<std::string> questions;
    questions.swap(loadQuestions);
    for (const std::string& action : questions) {
        // One full-screen show at a time: a video asked for while another shows is not ready.
        const bool ready = action == videoAction && showing == Show::None && requested == Show::None;
        post(sink, TavorindCMS::objectName, TavorindCMS::actionLoadedNotice,
             std::string(ready ? TavorindCMS::readyState : TavorindCMS::notReadyState) +
                 TavorindCMS::noticeSeparator + action);
        // A ready answer also books the video, which starts further down in this same tick. A
        // second video question in the batch then finds requested set and is told it is not ready.
        if (ready)
            requested = Show::Video;
    }

    if (requested != Show::None && showing == Show::None) {
        showing = requested;
        requested = Show::None;
        // The lock goes out before the notice that the video has started; the unlock comes when
        // the show ends.
        post(sink, TavorindCMS::objectName, TavorindCMS::lockInputNotice);
        if (showing == Show::Video) {
            post(sink, TavorindCMS::objectName, TavorindCMS::videoNotice,
                 std::string(TavorindCMS::videoStarted));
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
    // Counted from the time of the last tick or attach, so the value stands still between ticks.
    // An end already passed gives 0, not a negative number.
    const double left = showEnd - lastTime;
    return left > 0 ? static_cast<float>(left) : 0.0f;
}

} // namespace reef
