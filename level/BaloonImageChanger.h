#pragma once

#include "engine/core/Component.h"

// Gives the balloon picture on its object a random colour from the level's balloon images.
class BaloonImageChanger : public ComponentType<BaloonImageChanger> {
public:
    const char* TypeName() const override { return "BaloonImageChanger"; }
    void Awake() override;
};
