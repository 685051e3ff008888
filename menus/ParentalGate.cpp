#include "menus/ParentalGate.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "sound/SoundManager.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

namespace {

constexpr std::array<const char*, 10> numberWords{"zero", "one", "two",   "three", "four",
                                                  "five", "six", "seven", "eight", "nine"};

// Its own draws, so that a question asked leaves the game's random sequence as it was.
constexpr unsigned drawsSalt = 0x9a7e5eedu;

} // namespace

void ParentalGate::Describe(FieldWriter& w) const {
    w.Field("gate", gate);
    w.Field("question", question);
    w.Field("digitLabels", digitLabels);
    w.Field("open", IsOpen());
    w.Field("url", url);
}

void ParentalGate::Awake() {
    draws.Seed(GetWorld().Config().seed ^ drawsSalt);
    GetWorld().system.SetLinkGate(this);
    GetWorld().DontDestroyOnLoad(Object());
}

void ParentalGate::OnDestroy() {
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
    if (IsOpen())
        Close("refused");
    url = address;
    pending = std::move(go);
    answer = draws.Range(1, 10);
    digits = {answer};
    while (static_cast<int>(digits.size()) < choices) {
        const int digit = draws.Range(1, 10);
        if (std::find(digits.begin(), digits.end(), digit) == digits.end())
            digits.push_back(digit);
    }
    for (int i = choices - 1; i > 0; --i)
        std::swap(digits[static_cast<size_t>(i)], digits[static_cast<size_t>(draws.Range(0, i + 1))]);
    if (Text* label = question.Get())
        label->text = std::string("Tap the number ") + numberWords[static_cast<size_t>(answer)];
    for (size_t i = 0; i < digitLabels.size() && i < digits.size(); ++i)
        if (Text* label = digitLabels[i].Get())
            label->text = std::to_string(digits[i]);
    if (SceneObject* popup = gate.Get())
        popup->SetActive(true);
    SoundManager::PlaySound(GetWorld(), "PopupArrive");
    TraceGate("open");
}

int ParentalGate::DigitOn(int button) const {
    return button >= 0 && button < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(button)] : 0;
}

void ParentalGate::Choose(int button) {
    if (!IsOpen())
        return;
    if (DigitOn(button) != answer) {
        Close("refused");
        return;
    }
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

void ParentalGate::Close(std::string_view event) {
    TraceGate(event);
    pending = nullptr;
    answer = 0;
    digits.clear();
    url.clear();
    if (SceneObject* popup = gate.Get())
        popup->SetActive(false);
}

void ParentalGate::TraceGate(std::string_view event) const {
    if (Trace* trace = GetWorld().GetTrace())
        trace->Line("gate", nlohmann::json{{"event", event}, {"url", url}}.dump(
                                -1, ' ', false, nlohmann::json::error_handler_t::replace));
}
