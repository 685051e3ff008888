#include "scenes/PersistentObjects.h"

#include "engine/core/World.h"
#include "scenes/AdsManagerObject.h"
#include "scenes/CrosspromotionObject.h"
#include "scenes/FakeLoadingObject.h"
#include "scenes/GlobalVariablesObject.h"
#include "scenes/ParentalGateObject.h"
#include "scenes/SoundManagerObject.h"

#include <algorithm>

void CreatePersistentObjects(World& world) {
    std::vector<SceneObject*> before = world.RootObjects();
    CreateSoundManagerObject(world);
    CreateGlobalVariablesObject(world);
    CreateFakeLoadingObject(world);
    CreateAdsManagerObject(world);
    CreateStartInterstitialObject(world);
    CreateCrosspromotionObject(world);
    CreateParentalGateObject(world);
    // A builder may leave marking its object to a later start-up; a scene load before then must
    // not take it away.
    for (SceneObject* root : world.RootObjects())
        if (!root->IsPersistent() && std::find(before.begin(), before.end(), root) == before.end())
            world.DontDestroyOnLoad(*root);
}
