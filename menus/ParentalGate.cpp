/*
 * Holds an action back until three digits have been tapped in the right order. Ask and AskAlways
 * pass the action to Open, which keeps it in pending; a filled pending is what makes the gate
 * count as open. PressKey checks one tap at a time, and Close resets the state after a pass and a
 * refusal alike. The gate registers with the system in Awake, stays across scene loads and
 * unregisters when destroyed.
 */
#include "menus/ParentalGate.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <numeric>

namespace {

constexpr std::array<const char*, 10> numberWords{"zero", "one", "two",   "three", "four",
                                                  "five", "six", "seven", "eight", "nine"};

// Its own draws, so that a question asked leaves the game's random sequence as it was.
constexpr unsigned drawsSalt = 0x9a7e5eedu;

constexpr Color markDone{0.26f, 0.78f, 0.35f, 1};
constexpr Color markWaiting{0.72f, 0.77f, 0.84f, 1};

} // namespace

void ParentalGate::Describe(FieldWriter& w) const {
    w.Field("gate", gate);
    w.Field("question", question);
    w.Field("keyLabels", keyLabels);
    w.Field("progress", progress);
    w.Field("open", IsOpen());
    w.Field("url", url);
    w.Field("entered", entered);
}

void ParentalGate::Awake() {
    draws.Seed(GetWorld().Config().seed ^ drawsSalt);
    GetWorld().system.SetLinkGate(this);
    GetWorld().DontDestroyOnLoad(Object());
}

void ParentalGate::OnDestroy() {
    // Clears only its own registration, so a gate registered since then stays in place.
    if (GetWorld().system.GetLinkGate() == this)
        GetWorld().system.SetLinkGate(nullptr);
}

bool ParentalGate::On() const {
    return GetWorld().settings.GetInt(settingKey, 0) == 1;
}

void ParentalGate::Ask(const std::string& address, std::function<void()> go) {
    if (!On()) {
        go();
        return;
    }
    Open(address, "", std::move(go));
}

void ParentalGate::AskAlways(std::string what, std::function<void()> go) {
    Open("", std::move(what), std::move(go));
}

void ParentalGate::Open(std::string waitingFor, std::string what, std::function<void()> go) {
    // A new request refuses the one still waiting, whose action is then dropped without running.
    if (IsOpen())
        Close("refused");
    url = std::move(waitingFor);
    purpose = std::move(what);
    pending = std::move(go);
    entered = 0;
    // Three different digits, and the pad shuffled, each time: no answer to learn by heart.
    std::iota(digits.begin(), digits.end(), 0);
    // Shuffles from the end: position i swaps with one of the positions 0 to i, so each digit
    // stays on the pad exactly once.
    for (int i = keyCount - 1; i > 0; --i)
        std::swap(digits[static_cast<size_t>(i)], digits[static_cast<size_t>(draws.Range(0, i + 1))]);
    std::array<int, keyCount> pool{};
    std::iota(pool.begin(), pool.end(), 0);
    asked.clear();
    // Each step draws from the places not yet used, so no digit repeats. Picks 3, 8 and 3 ask for
    // 3, 8 and 0, because the first swap moved 0 into place 3.
    for (int i = 0; i < askedCount; ++i) {
        const int pick = draws.Range(i, keyCount);
        std::swap(pool[static_cast<size_t>(i)], pool[static_cast<size_t>(pick)]);
        asked.push_back(pool[static_cast<size_t>(i)]);
    }
    if (Text* label = question.Get()) {
        std::string words;
        for (int digit : asked)
            words += (words.empty() ? "" : ", ") + std::string(numberWords[static_cast<size_t>(digit)]);
        label->text = words;
    }
    for (size_t i = 0; i < keyLabels.size() && i < digits.size(); ++i)
        if (Text* label = keyLabels[i].Get())
            label->text = std::to_string(digits[i]);
    ShowProgress();
    if (SceneObject* popup = gate.Get())
        popup->SetActive(true);
    SoundManager::PlaySound(GetWorld(), "PopupArrive");
    TraceGate("open");
}

int ParentalGate::DigitOn(int key) const {
    return IsOpen() && key >= 0 && key < keyCount ? digits[static_cast<size_t>(key)] : -1;
}

void ParentalGate::PressKey(int key) {
    if (!IsOpen())
        return;
    // The key is a position on the pad, not a digit. A position outside it gives -1, which matches
    // no asked digit and so refuses.
    if (DigitOn(key) != asked[static_cast<size_t>(entered)]) {
        Close("refused");
        return;
    }
    ++entered;
    ShowProgress();
    if (entered < askedCount)
        return;
    // Moved out before Close empties pending, and run last, when the gate is already closed, so
    // the action may itself open a new question.
    std::function<void()> go = std::move(pending);
    Close("passed");
    go();
}

void ParentalGate::Refuse() {
    if (IsOpen())
        Close("refused");
}

void ParentalGate::Update() {
    World& world = GetWorld();
    if (!IsOpen() || !world.input.BackKeyDown())
        return;
    // The key is the gate's alone: it must not also close a popup or quit the app under it.
    world.input.SetBackKeyDown(false);
    Refuse();
}

void ParentalGate::ShowProgress() {
    for (size_t i = 0; i < progress.size(); ++i)
        if (Image* mark = progress[i].Get())
            mark->color = static_cast<int>(i) < entered ? markDone : markWaiting;
}

void ParentalGate::Close(std::string_view event) {
    // Traced first, because the line needs the address and purpose that are cleared below.
    TraceGate(event);
    pending = nullptr;
    asked.clear();
    entered = 0;
    url.clear();
    purpose.clear();
    if (SceneObject* popup = gate.Get())
        popup->SetActive(false);
}

void ParentalGate::TraceGate(std::string_view event) const {
    Trace* trace = GetWorld().GetTrace();
    if (!trace)
        return;
    nlohmann::json line{{"event", event}, {"url", url}};
    if (!purpose.empty())
        line["for"] = purpose;
    // With the replace handler, invalid UTF-8 in the text is written as a replacement character;
    // the default handler would throw.
    trace->Line("gate", line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}
