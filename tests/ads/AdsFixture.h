#pragma once

#include "ads/AdsManager.h"
#include "engine/ads/MobileAds.h"
#include "tests/support/LevelFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceLines.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The real level scene with the ads manager started on the sandbox network, tracing to a file.
struct AdsFixture {
    explicit AdsFixture(AdMode mode = AdMode::Fill)
        : trace(std::make_unique<Trace>((dir.path / "trace.jsonl").string())), level(MakeLevel(mode)) {}

    std::unique_ptr<LevelFixture> MakeLevel(AdMode mode) {
        auto made = std::make_unique<LevelFixture>(1, trace.get(), mode);
        return made;
    }

    World& W() { return level->world; }
    AdsManager& Ads() { return *AdsManager::Instance(W()); }
    MobileAds& Sdk() { return W().Ads(); }
    void Run(int frames) { level->Run(frames); }
    void RunSeconds(float seconds) { level->RunSeconds(seconds); }
    // Starts the ads manager and waits until its first loads have been answered.
    void StartAds() {
        Ads().Initialize();
        RunSeconds(1.2f);
    }

    std::vector<nlohmann::json> Lines(const std::string& kind) {
        std::fflush(nullptr);
        return LinesOfKind(ReadTrace(dir.path / "trace.jsonl"), kind);
    }
    std::vector<std::string> LogTexts() {
        std::vector<std::string> out;
        for (auto& line : Lines("log"))
            out.push_back(line["text"]);
        return out;
    }
    // "call Show banner" or "event loaded video" for each ad line in order, leaving out the start
    // interstitial's.
    std::vector<std::string> AdLines() {
        std::vector<std::string> out;
        for (auto& line : Lines("ad"))
            if (line.value("unit", "") != Ads().startInterstitalAdMobId)
                out.push_back(line.contains("call")
                                  ? "call " + line["call"].get<std::string>() + " " + line.value("ad", "")
                                  : "event " + line["event"].get<std::string>() + " " + line.value("ad", ""));
        return out;
    }
    int Count(const std::vector<std::string>& lines, const std::string& text) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    TempDir dir;
    std::unique_ptr<Trace> trace;
    std::unique_ptr<LevelFixture> level;
};
