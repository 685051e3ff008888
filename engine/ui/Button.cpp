/*
 * Runs click listeners and works out whether a button can be used. `live` pairs the reports to the
 * world's UI: each ButtonChanged(true) gets one ButtonChanged(false), whether the button is
 * disabled or destroyed first. Invoke does not consult IsInteractable, so a caller that cares must
 * ask first.
 */
#include "engine/core/FieldWriter.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/diag/Trace.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Ui.h"

#include <algorithm>

Button::~Button() {
    if (live)
        GetWorld().Ui().ButtonChanged(false);
}

void Button::OnEnable() {
    if (!live)
        GetWorld().Ui().ButtonChanged(true);
    live = true;
}

void Button::OnDisable() {
    if (live)
        GetWorld().Ui().ButtonChanged(false);
    live = false;
}

void Button::Describe(FieldWriter& w) const {
    w.Field("interactable", interactable);
    w.Field("listeners", ListenerCount());
}

int Button::AddListener(std::function<void()> listener) {
    // Ids count up and are not reused, so removing with an old id cannot hit a later listener.
    int id = nextId++;
    listeners.push_back({id, std::move(listener)});
    return id;
}

void Button::RemoveListener(int id) {
    std::erase_if(listeners, [id](const Listener& l) { return l.id == id; });
}

void Button::RemoveAllListeners() {
    listeners.clear();
}

void Button::Invoke() {
    if (Trace* trace = GetWorld().GetTrace())
        trace->Click(Object().Path());
    // Listeners may change the list or this object; the ones present at the click all run.
    std::vector<Listener> running = listeners;
    // Calling an empty std::function would throw, hence the test.
    for (const Listener& l : running)
        if (l.fn)
            l.fn();
}

bool Button::IsInteractable() const {
    if (!interactable)
        return false;
    // An enabled group at any level can block the button; an inner group cannot lift an outer
    // one's block.
    for (const SceneObject* o = &Object(); o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* group = ComponentCast<CanvasGroup>(c.get());
                group && group->Enabled() && !group->interactable)
                return false;
    return true;
}
