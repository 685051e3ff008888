#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Figures {
    int opened = 0;
    int passed = 0;
    int refused = 0;
    int urls = 0;
};

// Forty-five seconds of a child's taps from the main menu: one to five fingers at once, anywhere
// on the screen, a few times a second, wherever the taps lead (the level, popups, the offer wall,
// the promotion on each return to the menu, the grown-up check).
void WriteChildsTaps(const fs::path& file, unsigned seed) {
    std::mt19937 draws(seed);
    std::uniform_int_distribution<int> fingers(1, 5), x(0, 719), y(0, 1279);
    std::uniform_real_distribution<double> pause(0.05, 0.35);
    std::ofstream out(file);
    for (double t = 0.5; t < 45; t += pause(draws)) {
        char at[32];
        std::snprintf(at, sizeof at, "%.3fs touch", t);
        out << at;
        for (int i = fingers(draws); i > 0; --i)
            out << ' ' << x(draws) << ',' << y(draws);
        out << '\n';
    }
    out << "45s quit\n";
}

Figures RunChild(const fs::path& dir, unsigned seed) {
    const fs::path script = dir / ("taps-" + std::to_string(seed) + ".txt");
    const fs::path trace = dir / ("trace-" + std::to_string(seed) + ".jsonl");
    WriteChildsTaps(script, seed);
    const std::string command = std::string(BALLOONPOP_EXE) +
                                " --headless --parental-gate on --scene MainScene --seconds 46 --seed " +
                                std::to_string(seed) + " --data-dir " +
                                (dir / ("data-" + std::to_string(seed))).string() + " --script " +
                                script.string() + " --trace " + trace.string() + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << command;
    Figures figures;
    std::ifstream in(trace);
    for (std::string text; std::getline(in, text);) {
        const nlohmann::json line = nlohmann::json::parse(text);
        if (line["kind"] == "url")
            ++figures.urls;
        if (line["kind"] != "gate")
            continue;
        figures.opened += line["event"] == "open";
        figures.passed += line["event"] == "passed";
        figures.refused += line["event"] == "refused";
    }
    return figures;
}

// Sixteen runs of a child's random taps with the check on meet it dozens of times and never get
// past it: no address opens.
TEST(RandomTaps, SixteenRunsOfAChildsTapsOpenTheCheckOftenAndNoAddress) {
    const fs::path dir = fs::temp_directory_path() / ("bp-taps-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Figures total;
    for (unsigned run = 1; run <= 16; ++run) {
        const Figures f = RunChild(dir, run);
        total.opened += f.opened;
        total.passed += f.passed;
        total.refused += f.refused;
        total.urls += f.urls;
    }
    std::printf("16 runs of 45 s: the check opened %d times, refused %d, passed %d; %d addresses opened\n",
                total.opened, total.refused, total.passed, total.urls);
    EXPECT_GE(total.opened, 24);
    EXPECT_EQ(total.passed, 0);
    EXPECT_EQ(total.urls, 0);
    fs::remove_all(dir);
}

} // namespace
