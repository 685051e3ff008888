#pragma once

class World;

// Builds the persistent grown-up check, "ParentalGate", with the parents' corner it guards, once
// per start: the check stands before links out only while the stored setting asks for it, and
// the corner switches that setting.
void CreateParentalGateObject(World& world);
