#pragma once
// Records a play session as JSON lines of driver commands, so that `reefhunt-sim replay` (or `drive`)
// plays it again exactly: the boot (seed, screen, the store as it was), then every frame's time with the
// host notices and raw input it delivered, the presses and clicks tools made, and every few seconds the
// digest of the state the session had, so that a replay can say where it first went another way.
#include "game/Game.hpp"
#include "platform/FrameObserver.hpp"
#include "platform/ScreenFit.hpp"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>
#include <vector>

namespace reef {

/// Writes a session of one booted game (or several, one boot line each) to a stream.
class Recorder : public FrameObserver {
public:
    /// Records into `out`, with a digest line every `digestSeconds` of game time.
    explicit Recorder(std::ostream& out, float digestSeconds = 2.0f);
    ~Recorder() override;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    /// The boot line that restarts a session: `store` is the store as the game found it (nullptr: a fresh
    /// store in memory); `hostAnswers` is false for a session without a host (its calls fail). Notices
    /// from a host are recorded as delivered, so the replay's host only has to take calls.
    static nlohmann::json bootLine(const BootOptions& options, const PrefsStore* store, bool hostAnswers);
    /// Starts recording `game`, just booted from `boot` (from bootLine). Ends any earlier recording first.
    void begin(Game& game, const nlohmann::json& boot);
    /// Records a driver command that changed the game directly (set, send, load, a store change), where
    /// it happened; clicks and presses it caused are part of it.
    void toolCommand(const nlohmann::json& command);
    /// True while a tool command runs (its own clicks and presses are not recorded apart).
    void toolRunning(bool running) { inTool = running; }
    /// Writes what is pending and the digest of the end; records nothing more until the next begin.
    void finish();
    /// Writes what is pending and the digest of now, and goes on recording: what the stream holds then
    /// replays on its own (a page hands the player the session so far).
    void checkpoint();

    void frameBegins(float dt) override;
    void hostMessages(const std::vector<HostMessage>& messages) override;
    void inputEvents(const std::vector<InputState::Event>& events) override;
    void frameEnds() override;
    void pressQueued(const SceneObject& object) override;
    void uiClicked(const SceneObject& object) override;

private:
    void write(const nlohmann::json& line);
    void flushSteps();
    void writeDigest();
    void noteScreen();

    std::ostream& out;
    float digestEvery;
    Game* game = nullptr;
    bool inFrame = false;
    bool inTool = false;
    ScreenFit fit; ///< The window and the game's screen in it, as the replay has them so far.
    float frameDt = 0;
    std::vector<nlohmann::json> frameLines; ///< This frame's notices and input, written before its step.
    int pendingFrames = 0;                  ///< Quiet frames of `pendingDt` not yet written.
    float pendingDt = 0;
    double nextDigest = 0;
};

} // namespace reef
