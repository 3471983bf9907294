#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// The application: quitting and opening web addresses. Front ends give their own opener.
class App {
public:
    virtual ~App() = default;
    /// Asks the app to quit after this frame.
    void quit() { quitFlag = true; }
    bool quitRequested() const { return quitFlag; }
    /// Opens `url` in the system browser; only http and https addresses are opened. Returns whether
    /// it was handed on.
    bool openUrl(std::string_view url);
    /// Addresses handed on so far (the stand-in only records them).
    const std::vector<std::string>& openedUrls() const { return opened; }
    /// True for an http:// or https:// address without spaces or control characters.
    static bool isWebAddress(std::string_view url);

protected:
    /// Starts the browser without a shell; the stand-in does nothing.
    virtual bool launch(const std::string&) { return true; }

private:
    bool quitFlag = false;
    std::vector<std::string> opened;
};

} // namespace reef
