// Peak memory of the game in its window as a player meets it (the intro and its ad, the splash, the
// main menu, the play button, a level of taps), against a bare SDL window and renderer of the same
// size presenting as many frames: each in a child process of its own, under the same display, in
// the same run. The bare window runs twice: clearing its frames, and drawing one picture in each
// (`ratio` is against that one: any drawing makes a software GL build its shader compiler's code
// resident, some 11 MB, which a window that only clears never does). The taps are real pointer
// events (XTEST), so they take the window's own input path; every wait is for a trace line or the
// child's exit. Needs a display with XTEST, for example
//   xvfb-run -s "-screen 0 1280x1024x24" build/window_memory_bench
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <poll.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int windowWidth = 540; // the game's window when no --size is given
constexpr int windowHeight = 960;
constexpr double levelSeconds = 20;
// Longest quiet spell of the trace before the run counts as stuck; a guard, not a pace.
constexpr int stuckMs = 30000;

using nlohmann::json;

struct Failure {
    std::string what;
};

// A child process with its standard output on a pipe (the game's trace) or discarded.
class Child {
public:
    Child(const std::vector<std::string>& args, const std::vector<std::string>& env, bool pipeOut) {
        int fds[2] = {-1, -1};
        if (pipeOut && pipe2(fds, O_CLOEXEC) != 0)
            throw Failure{"pipe failed"};
        pid = fork();
        if (pid < 0)
            throw Failure{"fork failed"};
        if (pid == 0) {
            int devNull = open("/dev/null", O_WRONLY);
            dup2(pipeOut ? fds[1] : devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
            for (const std::string& e : env)
                putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execvp(argv[0], argv.data());
            _exit(127);
        }
        if (pipeOut) {
            close(fds[1]);
            out = fds[0];
        }
    }
    ~Child() {
        if (pid > 0 && !waited) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            close(out);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return pid; }

    // The next trace line, or nothing at the end of the output.
    std::optional<json> NextLine(const std::string& awaited = "its end") {
        for (;;) {
            if (size_t nl = buffer.find('\n'); nl != std::string::npos) {
                std::string line = buffer.substr(0, nl);
                buffer.erase(0, nl + 1);
                json parsed = json::parse(line, nullptr, false);
                if (!parsed.is_discarded())
                    return parsed;
                continue;
            }
            pollfd p{out, POLLIN, 0};
            int ready = poll(&p, 1, stuckMs);
            if (ready == 0)
                throw Failure{"the game wrote no trace line for 30 s, awaiting " + awaited};
            if (ready < 0 && errno == EINTR)
                continue;
            char chunk[4096];
            ssize_t n = read(out, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return std::nullopt;
            buffer.append(chunk, static_cast<size_t>(n));
        }
    }

    // Reads up to the first line that satisfies `wanted`; every line read goes to `seen` first.
    json WaitFor(const std::function<bool(const json&)>& wanted, const std::string& what,
                 const std::function<void(const json&)>& seen = nullptr) {
        while (std::optional<json> line = NextLine(what)) {
            if (seen)
                seen(*line);
            if (wanted(*line))
                return *line;
        }
        throw Failure{"the game ended before " + what};
    }

    // Peak resident memory in MB once the child has ended, and its exit status.
    double PeakMb(int& status) {
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) != pid)
            throw Failure{"wait4 failed"};
        waited = true;
        return static_cast<double>(usage.ru_maxrss) / 1024.0;
    }

private:
    pid_t pid = -1;
    int out = -1;
    bool waited = false;
    std::string buffer;
};

bool Is(const json& line, const char* kind) {
    return line.value("kind", "") == kind;
}

bool Has(const json& line, const char* key, const char* value) {
    auto it = line.find(key);
    return it != line.end() && it->is_string() && *it == value;
}

// The process and every process below it (the game under a profiler's launcher).
std::vector<pid_t> ProcessTree(pid_t root) {
    std::vector<pid_t> tree{root};
    for (size_t i = 0; i < tree.size(); ++i) {
        std::error_code ec;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(tree[i]) + "/task", ec)) {
            std::FILE* f = std::fopen((task.path() / "children").c_str(), "r");
            if (!f)
                continue;
            for (int child = 0; std::fscanf(f, "%d", &child) == 1;)
                tree.push_back(child);
            std::fclose(f);
        }
    }
    return tree;
}

// The display, and the pointer and keyboard a player would use on it.
class TestDisplay {
public:
    TestDisplay() : display(XOpenDisplay(nullptr)) {}
    ~TestDisplay() {
        if (display)
            XCloseDisplay(display);
    }
    TestDisplay(const TestDisplay&) = delete;
    TestDisplay& operator=(const TestDisplay&) = delete;

    std::string Problem() const {
        int event = 0, error = 0, major = 0, minor = 0;
        if (!display)
            return "no display (run under xvfb-run -s \"-screen 0 1280x1024x24\")";
        if (!XTestQueryExtension(display, &event, &error, &major, &minor))
            return "the display has no XTEST extension";
        return "";
    }

    // The top-level window the process or one below it made, with its origin on the screen.
    bool FindWindow(pid_t pid) {
        const std::vector<pid_t> tree = ProcessTree(pid);
        Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
        if (pidAtom == None)
            return false;
        ::Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, root, &root, &parent, &children, &count))
            return false;
        window = 0;
        for (unsigned i = 0; i < count && !window; ++i) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, left = 0;
            unsigned char* data = nullptr;
            if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                                   &items, &left, &data) == Success &&
                data) {
                if (items == 1 && format == 32 &&
                    std::count(tree.begin(), tree.end(),
                               static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data))))
                    window = children[i];
                XFree(data);
            }
        }
        if (children)
            XFree(children);
        ::Window child = 0;
        return window && XTranslateCoordinates(display, window, root, 0, 0, &originX, &originY, &child);
    }

    void Hover(int x, int y) {
        XTestFakeMotionEvent(display, -1, originX + x, originY + y, 0);
        XFlush(display);
    }
    void Press(int x, int y) {
        XTestFakeMotionEvent(display, -1, originX + x, originY + y, 0);
        XTestFakeButtonEvent(display, 1, True, 0);
        XFlush(display);
    }
    void Release() {
        XTestFakeButtonEvent(display, 1, False, 0);
        XFlush(display);
    }
    void Escape() {
        KeyCode code = XKeysymToKeycode(display, XK_Escape);
        XTestFakeKeyEvent(display, code, True, 0);
        XTestFakeKeyEvent(display, code, False, 0);
        XFlush(display);
    }
    // The window manager's close button, as a player ends the game.
    void Close() {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = window;
        e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
        e.xclient.data.l[1] = CurrentTime;
        XSendEvent(display, window, False, NoEventMask, &e);
        XFlush(display);
    }

private:
    ::Display* display;
    ::Window window = 0;
    int originX = 0, originY = 0;
};

// A scratch folder for one child's stored settings, removed afterwards.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        std::string name = (std::filesystem::temp_directory_path() / "window-memory-XXXXXX").string();
        if (!mkdtemp(name.data()))
            throw Failure{"mkdtemp failed"};
        path = name;
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string game = BALLOONPOP_PROGRAM;
const std::string bareWindow = BARE_WINDOW_PROGRAM;

// The game's command line, under the launcher BALLOONPOP_BENCH_WRAPPER names (words split at
// spaces, such as "heaptrack -o /tmp/game"), so a profile sees the run the figure comes from.
std::vector<std::string> GameCommand(std::vector<std::string> args) {
    std::vector<std::string> command;
    if (const char* wrapper = std::getenv("BALLOONPOP_BENCH_WRAPPER")) {
        std::string word;
        for (const char* c = wrapper;; ++c) {
            if (*c == ' ' || *c == '\0') {
                if (!word.empty())
                    command.push_back(word);
                word.clear();
                if (*c == '\0')
                    break;
            } else {
                word += *c;
            }
        }
    }
    command.push_back(game);
    command.insert(command.end(), args.begin(), args.end());
    return command;
}

const std::string size = std::to_string(windowWidth) + "x" + std::to_string(windowHeight);
// No sound device under a virtual display: the dummy driver takes the mixer's output, so the
// sounds are loaded and played as on a player's machine.
const std::vector<std::string> gameEnv = {"SDL_AUDIODRIVER=dummy"};

// Where the play button is on a screen of the window's size, from a headless run of the menu.
std::pair<int, int> PlayButtonPoint() {
    ScratchFolder data;
    std::filesystem::path script = data.path / "script.txt";
    std::FILE* f = std::fopen(script.c_str(), "w");
    if (!f)
        throw Failure{"cannot write " + script.string()};
    std::fputs("f2 touch @PlayButton\nf4 quit\n", f);
    std::fclose(f);
    Child run({game, "--headless", "--scene", "MainScene", "--size", size, "--data-dir",
               (data.path / "d").string(), "--script", script.string(), "--trace", "-"},
              gameEnv, true);
    json began = run.WaitFor([](const json& l) { return Is(l, "input") && Has(l, "phase", "began"); },
                             "the play button's tap");
    while (run.NextLine()) {
    }
    int status = 0;
    run.PeakMb(status);
    return {static_cast<int>(began.value("x", 0.0)), static_cast<int>(began.value("y", 0.0))};
}

struct GameRun {
    double peakMb = 0;
    long long frames = 0;
    int pops = 0;
};

GameRun PlayInWindow(TestDisplay& display, std::pair<int, int> play, unsigned seed) {
    ScratchFolder data;
    Child run(GameCommand({"--data-dir", data.path.string(), "--seed", std::to_string(seed), "--trace", "-"}),
              gameEnv, true);
    GameRun result;
    long long frame = 0;
    auto count = [&](const json& l) {
        frame = l.value("f", frame);
        if (Is(l, "sound") && Has(l, "source", "BaloonPop") && Has(l, "event", "play"))
            ++result.pops;
    };
    run.WaitFor([](const json& l) { return Is(l, "scene"); }, "the first scene", count);
    if (!display.FindWindow(run.Pid()))
        throw Failure{"cannot find the game's window"};
    display.Hover(windowWidth / 2, windowHeight / 2); // the keyboard goes where the pointer is
    run.WaitFor([](const json& l) { return Is(l, "ad") && Has(l, "event", "opening"); }, "the start ad",
                count);
    display.Escape();
    run.WaitFor([](const json& l) { return Is(l, "scene") && Has(l, "name", "MainScene"); }, "the main menu",
                count);
    display.Press(play.first, play.second);
    run.WaitFor([](const json& l) { return Is(l, "input") && Has(l, "phase", "began"); },
                "the play button's touch", count);
    display.Release();
    json level = run.WaitFor([](const json& l) { return Is(l, "scene") && Has(l, "name", "Level"); },
                             "the level", count);
    const double start = level.value("t", 0.0);

    // A child's taps all over the sky, each held for a couple of frames.
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> x(windowWidth / 10, windowWidth * 9 / 10);
    std::uniform_int_distribution<int> y(windowHeight / 4, windowHeight * 9 / 10);
    double now = start;
    auto at = [&](const json& l) {
        count(l);
        now = l.value("t", now);
    };
    while (now < start + levelSeconds) {
        display.Press(x(random), y(random));
        run.WaitFor([](const json& l) { return Is(l, "input") && Has(l, "phase", "began"); }, "a touch", at);
        const long long held = frame + 2;
        run.WaitFor([&](const json& l) { return l.value("f", 0LL) >= held; }, "a held touch", at);
        display.Release();
        run.WaitFor([](const json& l) { return Is(l, "input") && Has(l, "phase", "ended"); }, "a touch's end",
                    at);
    }
    display.Close();
    run.WaitFor([](const json& l) { return Is(l, "end"); }, "its end line", count);
    while (std::optional<json> line = run.NextLine())
        count(*line);
    int status = 0;
    result.peakMb = run.PeakMb(status);
    result.frames = frame;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Failure{"the game ended with status " + std::to_string(status)};
    return result;
}

double BareWindowPeakMb(long long frames, const char* mode) {
    Child run(
        {bareWindow, std::to_string(windowWidth), std::to_string(windowHeight), std::to_string(frames), mode},
        {}, false);
    int status = 0;
    double peak = run.PeakMb(status);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw Failure{"the bare window ended with status " + std::to_string(status)};
    return peak;
}

void BM_WindowPeakRss(benchmark::State& state) {
    TestDisplay display;
    if (std::string problem = display.Problem(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    try {
        const std::pair<int, int> play = PlayButtonPoint();
        for (auto _ : state) {
            GameRun run = PlayInWindow(display, play, 1);
            if (run.pops == 0)
                throw Failure{"no balloon popped in the level"};
            const double cleared = BareWindowPeakMb(run.frames, "clear");
            const double drawing = BareWindowPeakMb(run.frames, "picture");
            state.counters["game_MB"] = run.peakMb;
            state.counters["bare_MB"] = cleared;
            state.counters["bare_picture_MB"] = drawing;
            state.counters["ratio"] = run.peakMb / drawing;
            state.counters["ratio_to_cleared"] = run.peakMb / cleared;
            state.counters["pops"] = run.pops;
            state.counters["frames"] = static_cast<double>(run.frames);
        }
    } catch (const Failure& failure) {
        state.SkipWithError(failure.what.c_str());
    }
}
BENCHMARK(BM_WindowPeakRss)->Iterations(1)->Repetitions(3)->Unit(benchmark::kSecond);

} // namespace
BENCHMARK_MAIN();
