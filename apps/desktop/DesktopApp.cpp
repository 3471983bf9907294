#include "DesktopApp.hpp"

#include "platform/Log.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <vector>

extern char** environ;

namespace reef::desktop {

bool DesktopApp::launch(const std::string& url) {
    std::string program = "xdg-open";
    std::vector<char*> argv{program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        Log::write("Could not start xdg-open: " + std::string(std::strerror(rc)));
        return false;
    }
    // xdg-open hands the address to the browser and exits soon; it is reaped later, never waited for.
    running.push_back(pid);
    return true;
}

void DesktopApp::reap() {
    for (auto it = running.begin(); it != running.end();) {
        int status = 0;
        if (waitpid(*it, &status, WNOHANG) != 0)
            it = running.erase(it);
        else
            ++it;
    }
}

} // namespace reef::desktop
