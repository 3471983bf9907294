#pragma once
#include "platform/App.hpp"

#include <vector>

namespace reef::desktop {

/// The desktop app: web addresses open in the system browser through xdg-open, started directly (no
/// shell, so nothing in the address is ever run as a command).
class DesktopApp : public App {
public:
    /// Collects browser launchers that have finished (called once a frame; cheap when there are none).
    void reap();

protected:
    bool launch(const std::string& url) override;

private:
    std::vector<int> running;
};

} // namespace reef::desktop
