#include "app/App.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "app/AssetCheck.h"
#include "app/CommandLine.h"
#include "app/GameTitle.h"
#include "app/PlaceholderScene.h"
#include "app/Recorder.h"
#include "board/AssetWatch.h"
#include "core/Options.h"
#include "core/Sim.h"
#include "core/World.h"
#include "engine/Engine.h"
#include "engine/Font.h"
#include "engine/Log.h"
#include "engine/SdlAudio.h"
#include "engine/SdlRenderer.h"
#include "engine/SdlWindow.h"
#include "host/UMCheck.h"
#include "platform/PrefsStore.h"
#include "util/DateTime.h"

namespace app {

REDTILE_OPTION("verbose", "", "",
               "show every log message on the console, not only warnings and errors (the game's log "
               "file redtile.log in the data directory always has them all)");

REDTILE_OPTION("record", "FILE", "",
               "write this session to FILE as runner commands (the seed, the start time, every input with "
               "its frame), for redtile sim --script FILE to play again to the same state; the run then "
               "plays as the runner does: no game server unless --server is given, the clock on game time");

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr double kMaxStep = 0.25;
// Longer stalls (a machine suspended for a day) are not replayed step by step.
constexpr double kMaxCatchUp = 600;
// Even an idle game wakes this often, so real time keeps reaching the game's timers.
constexpr double kMaxIdleWait = 1.0;
// How often the window's game hands the heap's free pages back to the system: a removal's
// textures and a dialog's pictures come and go in small blocks that the allocator keeps.
constexpr double kReleaseMemoryEvery = 2.0;
constexpr unsigned long long kHeadlessFrames = 120;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ReleaseFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    eng::ReleaseFontPages();
}

void NoWindowHint(const std::string& why) {
    std::cerr << "redtile: cannot open the game window: " << why << "\n"
              << "  Run it headless instead, e.g.:  redtile --headless --frames 120 --screenshot shot.png\n";
}

bool WriteScreenshot(core::World& world, const std::string& file) {
    auto* scene = world.Engine().CurrentScene();
    if (!scene) {
        eng::log::Error("screenshot: there is no scene to draw");
        return false;
    }
    if (!eng::SaveScreenshot(*scene, &world.Engine().resources, file)) return false;
    eng::log::Info("screenshot written to {}", file);
    return true;
}

int RunHeadless(core::World& world, unsigned long long frames, const std::string& shot) {
    auto& engine = world.Engine();
    for (unsigned long long i = 0; i < frames && !engine.QuitRequested(); ++i) engine.Step(kFrame);
    if (!shot.empty() && !WriteScreenshot(world, shot)) return 1;
    return 0;
}

// A run being recorded: where to, and what it started from.
struct Recording {
    std::string file;
    Session session;
    std::unique_ptr<Recorder> recorder;
    core::SimContext ctx;
    double carry = 0;  // real time not yet stepped as a whole frame
};

// Opens the recording once the screen size is known, before the start scene runs; false (and
// the reason on the console) when the file cannot be written.
bool StartRecording(core::World& world, Recording& rec) {
    rec.session.screen = world.Engine().Screen();
    std::string error;
    rec.recorder = Recorder::Open(rec.file, world, rec.session, &error);
    if (!rec.recorder) {
        std::cerr << "redtile: --record: " << error << "\n";
        return false;
    }
    // The runner's set-ups, as the replay runs them: its host (off-device), the start time.
    core::SetupSim(rec.ctx);
    return true;
}

// Whole 1/60-second frames while recording, so the replay's frames are the same frames.
void StepRecorded(core::World& world, Recording& rec, double seconds) {
    rec.carry += std::clamp(seconds, 0.0, kMaxCatchUp);
    auto whole = static_cast<long long>(rec.carry / kFrame);
    rec.carry -= double(whole) * kFrame;
    // After a long stall the game resumes rather than replaying a minute of frames.
    whole = std::min(whole, 3600LL);
    for (long long i = 0; i < whole && !world.Engine().QuitRequested(); ++i) world.Engine().Step(kFrame);
}

int RunWindowed(core::World& world, unsigned long long frames, const std::string& shot, Recording* rec) {
    auto& engine = world.Engine();
    std::string error;
    auto window = eng::SdlWindow::Open(kGameTitle, 540, 960, &engine.resources, &error);
    if (!window) {
        NoWindowHint(error);
        return 1;
    }
    engine.SetScreen(window->DrawableSize());
    if (rec && !StartRecording(world, *rec)) return 1;
    StartScene(world, world.Options().Setting("scene", "LoadingScene"));

    double last = Now();
    bool redraw = true;
    unsigned long long stepped = 0, drawn = 0;
    bool soundOpened = false;
    const double started = last;
    double released = last;
    bool busySinceRelease = true;
    // Sleep while nothing animates, until the next timer is due or an event comes.
    struct Sleep {
        double wait = 0, until = std::numeric_limits<double>::infinity();
        bool minimised = false;
    };
    auto planSleep = [&](bool redrawNow) {
        Sleep s;
        s.minimised = window->Minimised();
        if (s.minimised) {
            s.wait = 0.1;
        } else if (!redrawNow && !engine.NeedsFrame() && !frames) {
            // (A counted run, --frames N, runs its frames at the full rate instead.)
            s.until = engine.SecondsUntilWake();
            s.wait = std::min(s.until, kMaxIdleWait);
        }
        return s;
    };
    std::optional<Sleep> planned;  // made at the end of the last frame, when nothing came after
    while (true) {
        const Sleep sleep = planned ? *planned : planSleep(redraw);
        planned.reset();
        const double wait = sleep.wait, until = sleep.until;
        const bool minimised = sleep.minimised;
        double waitStart = Now();
        auto events = window->Pump(engine, wait);
        if (events.quit) {
            engine.Quit();
            break;
        }
        // Before every frame, not only after a wait for the slow looks: even the pause between
        // two frames of an animation lets other programs take the caches.
        window->Prefetch();
        double frameStart = Now();
        bool changed = redraw || events.redraw || events.input || engine.NeedsFrame() ||
                       frameStart - waitStart >= until - 0.001;
        if (rec)
            StepRecorded(world, *rec, frameStart - last);
        else
            StepRealTime(world, frameStart - last);
        last = frameStart;
        ++stepped;
        if (engine.QuitRequested()) break;
        if ((changed || engine.NeedsFrame()) && !minimised && engine.CurrentScene() &&
            window->Present(*engine.CurrentScene()))
            ++drawn;
        // Sound opens once the first frame is on screen: a sound server may take tens of
        // milliseconds to answer, and the loading screen plays nothing.
        if (drawn && !soundOpened) {
            soundOpened = true;
            if (auto audio = eng::SdlAudio::Open(engine.resources)) engine.audio.SetBackend(std::move(audio));
        }
        redraw = false;
        if (frames && stepped >= frames) break;
        // Only frames that ran at the full rate (animations, presses) come and go with memory:
        // an idle game that only wakes for its slow looks has nothing to hand back, and a trim
        // walks the whole heap.
        busySinceRelease |= wait <= 0 || events.input;
        if (frameStart - released >= kReleaseMemoryEvery && busySinceRelease) {
            ReleaseFreeMemory();
            released = frameStart;
            busySinceRelease = false;
        }
        // At most 60 frames a second, whether or not the display's vsync holds us back. An
        // idle game sleeps in its next wait anyway: a pause here too would add a second sleep
        // and wake-up to every idle wake.
        double rest = kFrame - (Now() - frameStart);
        const Sleep next = planSleep(false);
        if (rest > 0.002 && (next.minimised || next.wait < rest))
            SDL_Delay(Uint32(rest * 1000));
        else
            planned = next;
    }
    eng::log::Info("{} frames stepped and {} drawn in {:.1f} s", stepped, drawn, Now() - started);
    int rc = 0;
    if (!shot.empty() && !WriteScreenshot(world, shot)) rc = 1;
    engine.audio.SetBackend(nullptr);
    if (rec) rec->recorder.reset();
    window.reset();
    return rc;
}

// Why this run cannot start (the data directory is in use, the install is broken), as one
// message for the player; empty when it can.
std::string StartProblem(core::World& world) {
    if (!world.StartRefusal().empty()) return world.StartRefusal();
    auto problems = CheckAssets(world);
    return problems.empty() ? std::string() : AssetProblemsMessage(world.Options().assetsDir, problems);
}

// The message on the console and, when there is a window, in it until the player closes it.
int FailStart(core::World& world, const std::string& problem, bool window, unsigned long long frames,
              const std::string& shot) {
    std::cerr << "redtile: " << problem << "\n";
    auto& engine = world.Engine();
    engine.SetScene(std::make_shared<StartFailureScene>(problem));
    engine.ApplyPendingChanges();
    if (window) {
        std::string error;
        if (auto w = eng::SdlWindow::Open(kGameTitle, 540, 960, &engine.resources, &error)) {
            engine.SetScreen(w->DrawableSize());
            for (unsigned long long i = 0; !frames || i < frames; ++i) {
                if (w->Pump(engine, 0.25).quit) break;
                engine.Step(kFrame);
                w->Present(*engine.CurrentScene());
            }
        }
    }
    if (!shot.empty()) WriteScreenshot(world, shot);
    return 1;
}

// SDL's video, unless there is no display: SDL would then fall back to an invisible offscreen
// window, and the game would run on with nobody seeing it. SDL_VIDEODRIVER still forces any.
// The full log of a game goes next to the player's data, where a bug report can find it.
void OpenLogFile(const std::string& dataDir) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::string path = (std::filesystem::path(dataDir) / "redtile.log").string();
    std::string error;
    if (!eng::log::OpenFile(path, &error))
        eng::log::Warn("the log file {} cannot be written: {}", path, error);
}

bool OpenVideo() {
    const bool forced = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
    if (!forced && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
        NoWindowHint("no display found (DISPLAY is not set)");
        return false;
    }
    // The game takes no typed text, yet Xlib's input method would read and parse the locale's
    // whole compose table (some 5,000 lines: about 9 ms before the first frame) when SDL opens
    // the display. An empty table changes nothing the game reads; a player's own setting wins.
    setenv("XCOMPOSEFILE", "/dev/null", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        NoWindowHint(SDL_GetError());
        return false;
    }
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if (!forced && (driver == "offscreen" || driver == "dummy")) {
        NoWindowHint("no display found");
        SDL_Quit();
        return false;
    }
    return true;
}

// A recorded run plays as the runner does, so the replay can be the same run: a seed that is
// written down, the clock fixed at the start time and then on game time, and no game server
// (whose answers come at wall-clock moments the file cannot hold) unless one is named.
Session PinForRecording(const CommandLine& cl, core::WorldOptions& options) {
    Session s;
    if (options.seed == 0) options.seed = std::random_device{}() | 1u;
    s.seed = options.seed;
    s.now = util::DateTime::DeviceNow().ToText();
    s.scene = cl.Value("scene", "LoadingScene");
    s.server = cl.Has("server") ? cl.Value("server") : "";
    options.settings["seed"] = std::to_string(s.seed);
    options.settings["now"] = s.now;
    options.settings["clock-ticks"] = "game";
    if (!cl.Has("server")) options.settings["server"] = "";
    return s;
}

int RunGame(const CommandLine& cl) {
    const bool headless = cl.Has("headless");
    unsigned long long frames = 0;
    ParseCount(cl.Value("frames", "0"), frames);
    if (headless && !cl.Has("frames")) frames = kHeadlessFrames;
    const std::string shot = cl.Value("screenshot");

    // fontconfig's look-up of the Chinese font (its caches and configuration files) runs
    // beside the display's set-up and the stores' opening; the first text waits for it.
    std::jthread fontLookup;
    if (!headless) fontLookup = std::jthread([] { (void)eng::FindCjkFont(); });
    if (!headless && !OpenVideo()) return 1;
    OpenLogFile(cl.Value("data-dir"));
    int rc = 0;
    {
        auto options = MakeWorldOptions(cl);
        std::optional<Session> session;
        if (cl.Has("record")) session = PinForRecording(cl, options);
        core::World world(options);
        std::optional<Recording> rec;
        if (session) {
            session->freshSave = !world.Prefs().HasKey("next_level") && !world.Prefs().HasKey("Alllevel");
            rec.emplace(Recording{cl.Value("record"), *session, nullptr, core::SimContext{world}});
        }
        if (auto problem = StartProblem(world); !problem.empty()) {
            rc = FailStart(world, problem, !headless, frames, shot);
        } else if (headless) {
            if (rec && !StartRecording(world, *rec)) {
                rc = 1;
            } else {
                StartScene(world, cl.Value("scene", "LoadingScene"));
                rc = RunHeadless(world, frames, shot);
            }
        } else {
            rc = RunWindowed(world, frames, shot, rec ? &*rec : nullptr);
        }
    }
    if (!headless) SDL_Quit();
    eng::log::CloseFile();
    return rc;
}

int RunSimMode(const CommandLine& cl) {
    // Answers on standard output stay pure JSON lines: the log goes to standard error.
    std::ifstream script;
    if (cl.Has("script")) {
        script.open(cl.Value("script"));
        if (!script) {
            std::cerr << "redtile sim: cannot read the script " << cl.Value("script") << "\n";
            return 2;
        }
    }
    // A recorded session starts the run from what its first line names.
    CommandLine run = cl;
    std::optional<Session> session;
    std::istream* from = cl.Has("script") ? static_cast<std::istream*>(&script) : &std::cin;
    std::stringstream unseekable;
    if (cl.Has("script")) session = PeekSession(script, unseekable, run, from);
    core::World world(MakeWorldOptions(run));
    if (auto problem = StartProblem(world); !problem.empty()) {
        std::cerr << "redtile sim: " << problem << "\n";
        return 1;
    }
    // The start scene comes after the runner's set-ups (scripted host, start time).
    int rc = core::RunSim(world, *from, std::cout, [&](core::SimContext&) {
        if (session) world.Engine().SetScreen(session->screen);
        StartScene(world, run.Value("scene", "LoadingScene"));
    });
    if (cl.Has("screenshot") && !WriteScreenshot(world, cl.Value("screenshot"))) rc = 1;
    return rc;
}

}  // namespace

void StartScene(core::World& world, const std::string& name) {
    auto& engine = world.Engine();
    // Once per run, when the application starts: the stored analytics tally takes over.
    host::UMCheck::Instance().Init();
    if (world.Options().Setting("watch") == "1")
        world.Install<board::AssetWatch>(engine.resources.AssetsDir()).Start(engine.mainQueue);
    if (engine.resources.HasScene(name)) {
        engine.LoadScene(name);
    } else {
        eng::log::Warn("no scene '{}' in this build; showing a placeholder", name);
        engine.SetScene(std::make_shared<PlaceholderScene>(name));
    }
    engine.ApplyPendingChanges();
}

void StepRealTime(core::World& world, double seconds) {
    auto& engine = world.Engine();
    double dt = std::clamp(seconds, 0.0, kMaxCatchUp);
    while (dt > kMaxStep) {
        engine.Step(kMaxStep);
        dt -= kMaxStep;
    }
    engine.Step(dt);
}

int Main(int argc, char** argv) {
#ifdef __GLIBC__
    // One heap for every thread: the game's few threads (the HTTP worker, the font look-up,
    // SDL's sound mixer) allocate little, and an arena of their own each keeps its pages.
    mallopt(M_ARENA_MAX, 1);
#endif
    std::vector<std::string> args(argv + 1, argv + argc);
    CommandLine cl = ParseCommandLine(args);
    if (!cl.error.empty()) {
        std::cerr << cl.error << "\n";
        return 2;
    }
    eng::log::SetQuiet(!cl.Has("verbose"));
    if (cl.Has("help")) {
        std::cout << HelpText(cl.sim);
        return 0;
    }
    return cl.sim ? RunSimMode(cl) : RunGame(cl);
}

}  // namespace app
