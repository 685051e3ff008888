/*
 * Links each entry to the tail of a static list as it is constructed; StartAll walks that list.
 */
#include "engine/core/Statics.h"

constinit Statics* Statics::first = nullptr;
constinit Statics* Statics::last = nullptr;

Statics::Statics(void (*startFn)()) : start(startFn) {
    (last ? last->next : first) = this;
    last = this;
}

void Statics::StartAll() {
    for (const Statics* entry = first; entry; entry = entry->next)
        entry->start();
}
