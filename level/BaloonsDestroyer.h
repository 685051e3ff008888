#pragma once

#include "engine/core/Component.h"

// An edge trigger: removes the whole balloon whose collider enters it.
class BaloonsDestroyer : public ComponentType<BaloonsDestroyer> {
public:
    const char* TypeName() const override { return "BaloonsDestroyer"; }
    void OnTriggerEnter2D(Collider2D& other) override;
};
