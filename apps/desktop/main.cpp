// reefhunt: the game in a window. The mouse is the finger, Escape the back key; closing the window saves
// the store. Off-screen: --screenshot writes a PNG, --bench-frames times the drawing.
#include "DesktopApp.hpp"
#include "GameWindow.hpp"
#include "Glyphs.hpp"
#include "Input.hpp"
#include "Mixer.hpp"
#include "SceneDrawer.hpp"
#include "Screenshot.hpp"

#include "StandInHost.hpp"
#include "game/Game.hpp"
#include "game/Recorder.hpp"
#include "game/Replayer.hpp"
#include "platform/SqlitePrefsStore.hpp"

#include <CLI/CLI.hpp>
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <thread>
#include <vector>

namespace {

using namespace reef;
using namespace reef::desktop;

// Sets `w` and `h` only when the whole text is accepted; on false they keep the caller's values.
bool parseSize(const std::string& s, int& w, int& h) {
    int a = 0, b = 0;
    char x = 0, extra = 0;
    // The fourth conversion catches trailing characters: "540x960" fills three fields and passes,
    // "540x960p" fills four and is refused, and "540x" fills two and is refused.
    if (std::sscanf(s.c_str(), "%d%c%d%c", &a, &x, &b, &extra) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (a < 16 || b < 16 || a > 8192 || b > 8192)
        return false;
    w = a;
    h = b;
    return true;
}

const char* noDisplayHint = "take a screenshot instead: reefhunt --screenshot shot.png --frames 120";

// Times frames of a game brought to its state by the script: the step and the drawing, with the given
// renderer. Prints the first frame, the mean, the 95th percentile and the worst.
int bench(const ShotOptions& o, int frames, bool software) {
    Driver driver;
    std::string error;
    ShotOptions setup = o;
    // runScript would step the frames itself, so it is asked for none: the script alone sets the
    // state, and the frames are stepped in the timed loop below.
    setup.frames = 0;
    if (!runScript(driver, setup, error)) {
        std::cerr << "reefhunt: " << error << '\n';
        return 1;
    }
    Engine& e = driver.game().engine();
    int w = e.screenFit().windowWidth, h = e.screenFit().windowHeight;
    SDL_Window* window = nullptr;
    // Stays null for the software renderer. The code below tests it to choose between `drawer` on
    // a window and the off-screen `view`.
    SDL_Renderer* ren = nullptr;
    OffscreenView view;
    std::unique_ptr<Glyphs> glyphs;
    std::unique_ptr<SceneDrawer> drawer;
    std::string rendererName = "software";
    if (!software) {
        // Video is started only for the accelerated renderer. The software one draws into memory,
        // so it can be timed on a machine without a display.
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::cerr << "reefhunt: no display for the accelerated renderer (" << SDL_GetError()
                      << "); add --software to time the software renderer\n";
            return 1;
        }
        window =
            SDL_CreateWindow("Reef Hunt (timing)", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w, h, 0);
        ren = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        if (!ren) {
            std::cerr << "reefhunt: no accelerated renderer: " << SDL_GetError() << '\n';
            return 1;
        }
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(ren, &info) == 0)
            rendererName = info.name;
        glyphs = std::make_unique<Glyphs>();
        if (!glyphs->open(ren, error)) {
            std::cerr << "reefhunt: " << error << '\n';
            return 1;
        }
        drawer = std::make_unique<SceneDrawer>(ren, *glyphs);
    } else if (!view.open(w, h, error)) {
        std::cerr << "reefhunt: " << error << '\n';
        return 1;
    }
    // Timed as the window plays: the screenshot's drawing prepares every picture, whatever it costs.
    (ren ? *drawer : view.drawer()).setBakeBudget(SceneDrawer::playBakeBudget);
    using Clock = std::chrono::steady_clock;
    std::vector<double> drawMs, stepMs, presentMs, frameMs;
    for (int i = 0; i < frames; ++i) {
        // Three marks split a frame: t0 to t1 is the game step, t1 to t2 the drawing, and t2 to
        // the end of SDL_RenderPresent the showing. The software view presents inside its own
        // draw, so its showing time is close to zero and that work counts as drawing.
        auto t0 = Clock::now();
        e.step(o.frameTime);
        auto t1 = Clock::now();
        if (ren) {
            // Keeps the window answering the system during a long run. The events are gathered but
            // not read here, so input cannot change what is timed.
            SDL_PumpEvents();
            drawer->draw(e);
            // Reading one pixel back waits until the drawing is done, so its time is counted here.
            SDL_Rect one{0, 0, 1, 1};
            std::uint32_t px = 0;
            SDL_RenderReadPixels(ren, &one, SDL_PIXELFORMAT_ARGB8888, &px, 4);
        } else {
            view.draw(e);
        }
        auto t2 = Clock::now();
        if (ren)
            SDL_RenderPresent(ren);
        presentMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t2).count());
        stepMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        drawMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        // The sum of the three parts rather than a fourth clock reading, so the whole always
        // agrees with the figures printed for the parts.
        frameMs.push_back(stepMs.back() + drawMs.back() + presentMs.back());
    }
    auto mean = [](const std::vector<double>& v) {
        double s = 0;
        for (double x : v)
            s += x;
        return v.empty() ? 0.0 : s / static_cast<double>(v.size());
    };
    auto worst = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    // The frame that 95 in a hundred frames stay within: a steady game has it close to the mean.
    auto percentile95 = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        // The index rounds down and stays inside the vector. For 200 frames it is 199 * 95 / 100 =
        // 189, so 190 frames are at or below the result and 10 are after it; for a single frame it
        // is 0.
        auto at = v.begin() + static_cast<std::ptrdiff_t>((v.size() - 1) * 95 / 100);
        // Puts only the wanted element in its sorted place, which is enough here. It reorders the
        // vector, so the lambda takes a copy: frameMs must keep its order for front() to be the
        // first frame.
        std::nth_element(v.begin(), at, v.end());
        return *at;
    };
    std::printf(
        "%d frames, whole frame (step, drawing, showing): first %.2f ms, mean %.2f ms, 95th percentile "
        "%.2f ms, worst %.2f ms\n",
        frames, frameMs.empty() ? 0.0 : frameMs.front(), mean(frameMs), percentile95(frameMs),
        worst(frameMs));
    std::printf(
        "%d frames at %d x %d, %s renderer, scene %s: drawing mean %.2f ms, worst %.2f ms; game step mean "
        "%.2f ms, worst %.2f ms; showing the frame mean %.2f ms; %zu pictures prepared\n",
        frames, w, h, rendererName.c_str(), e.activeSceneName().c_str(), mean(drawMs), worst(drawMs),
        mean(stepMs), worst(stepMs), mean(presentMs), ren ? drawer->bakesMade() : view.drawer().bakesMade());
    // With --screenshot as well, the last frame as this renderer draws it.
    if (!o.file.empty()) {
        if (ren) {
            // Drawn again because the back buffer's contents cannot be relied on after
            // SDL_RenderPresent. The game is not stepped in between, so this is the state of the
            // last timed frame.
            drawer->draw(e);
            SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
            // The conditions run in order and stop at the first failure, so pixels are read only
            // into a surface that exists and a file is written only from pixels that were read.
            if (shot &&
                SDL_RenderReadPixels(ren, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) ==
                    0 &&
                IMG_SavePNG(shot, o.file.c_str()) == 0)
                std::printf("wrote %s\n", o.file.c_str());
            else
                std::cerr << "reefhunt: " << o.file << ": " << SDL_GetError() << '\n';
            SDL_FreeSurface(shot);
        } else if (!view.save(o.file, error)) {
            std::cerr << "reefhunt: " << error << '\n';
        }
    }
    // The drawer refers to the glyphs and both use the renderer, so they are released before it,
    // and the window after it. In the software case all four are null here and `view` cleans up
    // after itself.
    drawer.reset();
    glyphs.reset();
    if (ren)
        SDL_DestroyRenderer(ren);
    if (window)
        SDL_DestroyWindow(window);
    return 0;
}

// Opens the window; 0, or the exit code after one line: 3 without a display (with `hint`), 1 otherwise.
int openWindow(GameWindow& view, const char* title, int width, int height, const std::string& hint) {
    std::string error;
    // A missing display is told apart from other failures so that the caller's hint can name a way
    // to run without one.
    switch (view.open(title, width, height, error)) {
    case GameWindow::Opened::NoDisplay:
        std::cout << "reefhunt: " << error << "; " << hint << '\n';
        return 3;
    case GameWindow::Opened::Failed:
        std::cerr << "reefhunt: " << error << '\n';
        return 1;
    case GameWindow::Opened::Yes:
        break;
    }
    return 0;
}

int play(int width, int height, std::uint32_t seed, const std::string& dataDir,
         const std::string& recordFile) {
    GameWindow view;
    // A code other than 0 means the window did not open and the message is already printed, so the
    // code is just passed on.
    if (int code = openWindow(view, "Reef Hunt", width, height, noDisplayHint))
        return code;
    std::string error;
    SDL_Window* window = view.window();
    SDL_Renderer* ren = view.renderer();
    SceneDrawer* drawer = &view.drawer();

    std::string storeDir = dataDir.empty() ? SqlitePrefsStore::defaultDir() : dataDir;
    auto store = SqlitePrefsStore::open(SqlitePrefsStore::fileIn(storeDir), error);
    if (!store) {
        std::cerr << "reefhunt: " << error << '\n';
        return 1;
    }
    // The game is given plain pointers to the store, the host and the app. Locals are destroyed in
    // reverse order, so declaring the game after them keeps them alive as long as it is; keep this
    // order.
    StandInHost host;
    DesktopApp app;
    Game game;
    BootOptions boot;
    boot.seed = seed;
    // The game is laid out in output pixels, which can outnumber window units on a high-density
    // display: a 540 x 960 window may have 1080 x 1920 pixels.
    SDL_GetRendererOutputSize(ren, &boot.screenWidth, &boot.screenHeight);
    std::ofstream recording;
    std::unique_ptr<Recorder> recorder;
    // The store as the game finds it goes into the recording's boot line.
    nlohmann::json bootLine = Recorder::bootLine(boot, store.get(), true);
    if (!recordFile.empty()) {
        recording.open(recordFile);
        if (!recording) {
            std::cerr << "reefhunt: " << recordFile << ": cannot write\n";
            return 1;
        }
        recorder = std::make_unique<Recorder>(recording);
    }
    // Boot may change the store, so bootLine was taken above, while recording starts only once
    // there is a booted game to record.
    if (!game.boot(boot, store.get(), &host, &app, error)) {
        std::cerr << "reefhunt: " << error << '\n';
        return 1;
    }
    if (recorder)
        recorder->begin(game, bootLine);
    Mixer mixer;
    // Sound problems do not stop the game: without the sounds file it plays default tones, and
    // without a device it runs silently.
    if (!mixer.load(Game::defaultDataDir() + "/sounds.json", error))
        std::cerr << "reefhunt: " << error << " (playing default tones)\n";
    bool sound = mixer.openDevice();
    if (!sound)
        std::cerr << "reefhunt: no sound device (" << SDL_GetError() << "); playing silently\n";

    Engine& e = game.engine();
    bool running = true;
    InputFeed input;
    // Read after all the loading, so the first step does not receive the loading time as play
    // time.
    auto last = std::chrono::steady_clock::now();
    while (running) {
        // SDL gives mouse positions in window units while the game works in output pixels, so
        // input needs both sizes. With a window 540 wide and an output 1080 wide, one window unit
        // spans two pixels. The window sizes start at 1, not 0, as they serve as a scale.
        int outW = 0, outH = 0, winW = 1, winH = 1;
        SDL_GetRendererOutputSize(ren, &outW, &outH);
        SDL_GetWindowSize(window, &winW, &winH);
        SDL_Event ev;
        // Empties the whole queue before stepping, so the frame sees all input that has arrived. A
        // request to close does not cut the draining short; the loop is left just after it.
        while (SDL_PollEvent(&ev))
            if (!input.handle(ev, e, outW, outH, winW, winH))
                running = false;
        if (!running)
            break;
        // Comparing sizes each frame catches every change of the output, whatever event came with
        // it, and it happens before the step so that the step and the drawing use the same size.
        if (outW != e.screenFit().windowWidth || outH != e.screenFit().windowHeight)
            e.setWindowSize(outW, outH);
        auto t = std::chrono::steady_clock::now();
        float dt = std::chrono::duration<float>(t - last).count();
        last = t;
        e.step(dt);
        // The events are taken each frame even without a device; only pump(), which feeds the
        // device, depends on `sound`.
        mixer.handle(e.takeAudioEvents());
        mixer.follow(e);
        if (sound)
            mixer.pump();
        drawer->draw(e);
        SDL_RenderPresent(ren);
        app.reap();
        // Checked after drawing, so a quit asked for during the step still shows that step's frame
        // before the loop ends.
        if (app.quitRequested())
            running = false;
    }
    // The recording ends with the state the session ended in, before the store is saved.
    if (recorder) {
        recorder->finish();
        if (!recording.flush())
            std::cerr << "reefhunt: " << recordFile << ": the recording could not be written\n";
    }
    if (!e.prefs().save())
        std::cerr << "reefhunt: the progress could not be saved\n";
    game.shutdown();
    return 0;
}

// Shows a recorded session in a window at the speed it was played, then keeps its last frame until the
// window is closed. Digest lines go to standard output; a difference or a damaged line stops the replay
// with one line.
int replayInWindow(const std::string& file) {
    std::ifstream in(file);
    if (!in) {
        std::cerr << "reefhunt: " << file << ": cannot read\n";
        return 2;
    }
    GameWindow view;
    if (int code = openWindow(view, "Reef Hunt (replay)", 540, 960,
                              "replay headless instead: reefhunt-sim replay " + file))
        return code;
    SDL_Window* window = view.window();
    SDL_Renderer* ren = view.renderer();
    SceneDrawer* drawer = &view.drawer();
    // The stand-in shows its banner and adverts as in the session; its notices come from the file. It
    // outlives the game that calls it.
    std::unique_ptr<ReplayHost> host;
    Driver driver;
    Replayer replayer(in, file);
    replayer.booted = [&](Game& game) {
        host = std::make_unique<ReplayHost>();
        game.engine().setHost(host.get());
    };
    using Clock = std::chrono::steady_clock;
    // The time at which the next frame should appear, moved on by each recorded frame's length.
    auto due = Clock::now();
    int shownW = 0, shownH = 0;
    int result = 0;
    bool open = true, playing = true;
    while (open) {
        SDL_Event ev;
        while (SDL_PollEvent(&ev))
            if (ev.type == SDL_QUIT)
                open = false;
        // Reached once the replay is over or the window is closing. The last picture is redrawn
        // about 33 times a second, so it returns after the window was covered, and the delay keeps
        // the loop from spinning. The booted test is needed because a damaged file can stop the
        // replay before any game starts.
        if (!playing || !open) {
            SDL_Delay(30);
            if (driver.game().booted()) {
                drawer->draw(driver.game().engine());
                SDL_RenderPresent(ren);
            }
            continue;
        }
        Replayer::Status s = replayer.next(driver);
        // A digest takes no play time, so it is printed and the next entry read at once, without
        // drawing or waiting.
        if (s == Replayer::Status::Digest) {
            std::cout << replayer.checkLine().dump() << '\n';
            continue;
        }
        // Anything but a frame or a digest ends the replay, while the window stays open. The exit
        // code remains 0 for a session that reached its end, and becomes 1 when the state differs
        // from the recording and 2 for other problems.
        if (s != Replayer::Status::Frame) {
            playing = false;
            if (s != Replayer::Status::Ended) {
                std::cerr << "reefhunt: " << replayer.problem() << '\n';
                result = s == Replayer::Status::Differs ? 1 : 2;
            }
            SDL_SetWindowTitle(window, "Reef Hunt (replay over)");
            continue;
        }
        Engine& e = driver.game().engine();
        // The shown size starts at 0 x 0, so the first frame sets the scale, and a resize within
        // the recording sets it again. A session of 1080 x 1920 appears at half size in a 540 x
        // 960 output; other shapes get bars at the sides.
        if (e.screenFit().windowWidth != shownW || e.screenFit().windowHeight != shownH) {
            // The recorded window, scaled into this one.
            shownW = e.screenFit().windowWidth;
            shownH = e.screenFit().windowHeight;
            SDL_RenderSetLogicalSize(ren, shownW, shownH);
        }
        // Added to the previous due time rather than to the current time, so an overlong sleep
        // shortens the next wait and small errors do not pile up over the session.
        due += std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<float>(replayer.frameSeconds()));
        auto now = Clock::now();
        // Early frames wait. A frame up to 100 ms late is still drawn; one due at 5.00 s but
        // reached at 5.15 s is not, though its game step has already run. Skipping the drawing
        // lets the replay gain time until it is within 100 ms again.
        if (now < due)
            std::this_thread::sleep_for(due - now);
        else if (now - due > std::chrono::milliseconds(100))
            continue; // behind: catch up without drawing
        drawer->draw(e);
        SDL_RenderPresent(ren);
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Reef Hunt: find the hidden sea creatures before the clock takes your stars"};
    std::string shot, script, size = "540x960", dataDir;
    int frames = 1, benchFrames = 0;
    // 0 stands for no seed given, so an explicit --seed 0 behaves the same: it becomes 1
    // off-screen and the clock's time in the window.
    std::uint32_t seed = 0;
    std::string record, replay;
    bool software = false;
    cli.add_option("--screenshot", shot, "Render off-screen and write this PNG");
    cli.add_option("--frames", frames, "Frames to run before the screenshot")->check(CLI::Range(0, 1000000));
    cli.add_option("--seed", seed, "Random seed (default: from the clock in the window, 1 off-screen)");
    cli.add_option("--script", script, "Driver commands (JSON lines) to run before the frames")
        ->check(CLI::ExistingFile);
    cli.add_option("--size", size, "Screen size in pixels, WxH");
    cli.add_option("--data-dir", dataDir, "Folder of the preferences store");
    cli.add_option("--bench-frames", benchFrames,
                   "Time this many frames and print the first, mean, 95th percentile and worst")
        ->check(CLI::Range(1, 1000000));
    cli.add_option("--record", record, "Record the session into this file (JSON lines of driver commands)");
    cli.add_option("--replay", replay,
                   "Show a recorded session at its own speed (with --screenshot: its end)")
        ->check(CLI::ExistingFile);
    cli.add_flag("--software", software,
                 "Time the software renderer (off-screen) instead of the accelerated one");
    // Returns from main by itself when the arguments are wrong or help was asked for, so the code
    // below sees only accepted options.
    CLI11_PARSE(cli, argc, argv);

    int w = 540, h = 960;
    if (!parseSize(size, w, h)) {
        std::cerr << "reefhunt: --size is WIDTHxHEIGHT in pixels (16 to 8192), such as 540x960\n";
        return 2;
    }
    ShotOptions o;
    o.file = shot;
    o.frames = frames;
    o.seed = seed ? seed : 1;
    o.script = script;
    o.width = w;
    o.height = h;
    o.record = record;
    o.replay = replay;
    if (!replay.empty() && !record.empty()) {
        std::cerr << "reefhunt: --record and --replay do not go together\n";
        return 2;
    }
    // The order decides which mode wins when options are combined. Timing comes first and takes
    // --screenshot as the place for its last frame; a screenshot comes before a replay, so the two
    // together write the session's end; with none of them the game is played.
    if (benchFrames > 0)
        return bench(o, benchFrames, software);
    if (!shot.empty())
        return takeScreenshot(o, std::cerr);
    if (!replay.empty())
        return replayInWindow(replay);
    return play(w, h, seed ? seed : static_cast<std::uint32_t>(std::time(nullptr)), dataDir, record);
}
