#pragma once
// The host stand-in as a replay shows it: it takes the game's calls and keeps its banner and full-screen
// shows as in the session, while its notices stay unsent, since the recording delivers the ones the session
// got.
#include "StandInHost.hpp"

namespace reef::desktop {

class ReplayHost : public NativeHost {
public:
    void call(const std::string& method, const std::vector<HostArg>& args) override {
        shown.call(method, args);
    }
    void tick(HostMessageSink&, double gameTime) override { shown.tick(unsent, gameTime); }
    void attach(HostMessageSink&, double gameTime) override { shown.attach(unsent, gameTime); }
    bool bannerShown() const override { return shown.bannerShown(); }
    std::string overlay() const override { return shown.overlay(); }
    float overlaySecondsLeft() const override { return shown.overlaySecondsLeft(); }

private:
    struct Unsent : HostMessageSink {
        void postHostMessage(HostMessage) override {}
    };
    Unsent unsent;
    StandInHost shown;
};

} // namespace reef::desktop
