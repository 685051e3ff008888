#include "content/PersistentObjects.h"

#include "content/AdsManagerObject.h"
#include "content/CrosspromotionObject.h"
#include "content/FakeLoadingObject.h"
#include "content/GlobalVariablesObject.h"
#include "content/ParentalGateObject.h"
#include "content/SoundManagerObject.h"
#include "platform/core/World.h"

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
