#pragma once
#include "platform/NativeHost.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// The front ends' stand-in for the native host: every call succeeds; it keeps the banner flag that the
/// frame shows and simulates the ad service's answers. A rewarded video (3 s of game time) or a full-screen
/// advert (2 s) holds the input lock while it shows.
class StandInHost : public NativeHost {
public:
    /// What a driver's boot calls this host.
    static constexpr const char* driverName = "desktop";
    /// A new stand-in for the driver's `host` name `driverName`, else null.
    static std::unique_ptr<NativeHost> make(const std::string& kind);

    /// The service's rewarded-video action.
    static constexpr const char* videoAction = "cms_video_reward";
    /// Seconds of game time a rewarded video runs.
    static constexpr double videoSeconds = 3.0;
    /// Seconds of game time a full-screen advert shows.
    static constexpr double advertSeconds = 2.0;

    /// One call the host keeps for itself (rating and analytics).
    struct Record {
        std::string method;
        std::vector<HostArg> args;
    };

    void call(const std::string& method, const std::vector<HostArg>& args) override;
    void attach(HostMessageSink& sink, double gameTime) override;
    void tick(HostMessageSink& sink, double gameTime) override;
    bool bannerShown() const override { return banner; }
    /// "Rewarded video" or "Advert" while one shows, else "".
    std::string overlay() const override;
    /// Seconds of game time until the shown video or advert closes.
    float overlaySecondsLeft() const override;

    /// The "RateApp" and "HintForFlurry" calls received, in order.
    const std::vector<Record>& recorded() const { return records; }
    /// The messages posted since the last take, in order.
    std::vector<HostMessage> takeAnswers() override;
    /// The amount text sent with "RewardFinished".
    std::string rewardAmount = "500";

private:
    enum class Show { None, Video, Advert };
    void post(HostMessageSink& sink, std::string_view object, std::string_view method, std::string arg = {});

    bool banner = false;
    std::vector<std::string> loadQuestions; ///< Actions asked about, answered at the next tick.
    Show requested = Show::None;            ///< A full-screen show to start at the next tick.
    Show showing = Show::None;
    double showEnd = 0;
    double lastTime = 0;
    std::vector<Record> records;
    std::vector<HostMessage> posted;
};

} // namespace reef
