#include "content/GlobalVariablesObject.h"

#include "app/GlobalVariables.h"
#include "platform/World.h"

void CreateGlobalVariablesObject(World& world) {
    if (world.FindObjectOfType<GlobalVariables>())
        return;
    world.CreateObject("GlobalVariables").AddComponent<GlobalVariables>();
}
