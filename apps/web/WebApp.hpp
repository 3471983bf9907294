#pragma once
#include "platform/App.hpp"

namespace reef::web {

/// The app in a browser tab: a web address opens in a new tab (the base class lets only http and https
/// through); quitting is not something a page does, so it is only recorded.
class WebApp : public App {
protected:
    bool launch(const std::string& url) override;
};

} // namespace reef::web
