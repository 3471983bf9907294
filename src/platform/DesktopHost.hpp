#pragma once
#include "platform/NativeHost.hpp"

namespace reef {

/// The desktop stand-in for the native host: every call succeeds; it keeps the banner flag that front
/// ends draw and simulates the ad service's answers.
class DesktopHost : public NativeHost {
public:
    void call(const std::string& method, const std::vector<HostArg>& args) override;
    void attach(HostMessageSink& sink, double gameTime) override;
    void tick(HostMessageSink& sink, double gameTime) override;
    bool bannerShown() const override { return banner; }

private:
    bool banner = false;
};

} // namespace reef
