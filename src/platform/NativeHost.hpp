#pragma once
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace reef {

/// An argument of a native host call: int or string.
using HostArg = std::variant<int, std::string>;

/// Thrown by a host call that failed (no host, or the host refused).
struct HostError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// A message from the native host to a scene object: (object name, method, one string).
struct HostMessage {
    std::string object;
    std::string method;
    std::string arg;
};

/// Where host stand-ins post their answers; the engine delivers them at the start of the next frame.
class HostMessageSink {
public:
    virtual ~HostMessageSink() = default;
    virtual void postHostMessage(HostMessage m) = 0;
};

/// The app's native side: methods called by name, which may throw HostError.
class NativeHost {
public:
    virtual ~NativeHost() = default;
    /// Calls the host method `method` with `args`; throws HostError on failure.
    virtual void call(const std::string& method, const std::vector<HostArg>& args) = 0;
    /// Called at the start of every frame with the game time, so stand-ins can answer later.
    virtual void tick(HostMessageSink&, double /*gameTime*/) {}
    /// Called once when the engine boots with this host.
    virtual void attach(HostMessageSink&, double /*gameTime*/) {}
    /// True while the host shows a banner advert (front ends draw it).
    virtual bool bannerShown() const { return false; }
    /// What the host shows full-screen right now ("" for nothing), with seconds left.
    virtual std::string overlay() const { return {}; }
    virtual float overlaySecondsLeft() const { return 0; }
    /// The messages this host has sent since the last take (stand-ins that answer keep them for tools).
    virtual std::vector<HostMessage> takeAnswers() { return {}; }
};

/// No host at all: every call fails, as on a machine without the native side.
class NoHost : public NativeHost {
public:
    void call(const std::string& method, const std::vector<HostArg>&) override {
        throw HostError("no native host for " + method);
    }
};

/// A host where every call succeeds and nothing answers.
class RecordingHost : public NativeHost {
public:
    void call(const std::string&, const std::vector<HostArg>&) override {}
};

} // namespace reef
