#include "content/PersistentObjects.h"

#include "app/GlobalVariables.h"
#include "content/AdsManagerObject.h"
#include "content/SoundManagerObject.h"
#include "platform/World.h"

#include <algorithm>

namespace {

void CreateGlobalVariablesObject(World& world) {
    if (world.FindObjectOfType<GlobalVariables>())
        return;
    world.CreateObject("GlobalVariables").AddComponent<GlobalVariables>();
}

} // namespace

void CreatePersistentObjects(World& world) {
    std::vector<SceneObject*> before = world.RootObjects();
    CreateSoundManagerObject(world);
    CreateGlobalVariablesObject(world);
    CreateAdsManagerObject(world);
    CreateStartInterstitialObject(world);
    // A builder may leave marking its object to a later start-up; a scene load before then must
    // not take it away.
    for (SceneObject* root : world.RootObjects())
        if (!root->IsPersistent() && std::find(before.begin(), before.end(), root) == before.end())
            world.DontDestroyOnLoad(*root);
}
