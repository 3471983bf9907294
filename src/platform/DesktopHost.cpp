/*
 * Turns two method names into the banner flag; a call with another name is accepted and changes
 * nothing.
 */
#include "platform/DesktopHost.hpp"

namespace reef {

void DesktopHost::call(const std::string& method, const std::vector<HostArg>&) {
    if (method == "showBanner")
        banner = true;
    else if (method == "hideBanner")
        banner = false;
}

void DesktopHost::attach(HostMessageSink&, double) {}
void DesktopHost::tick(HostMessageSink&, double) {}

} // namespace reef
