/*
 * Handles the answer to the rate popup. Start builds the store link, RateClicked passes a star
 * through the link check to Rated, and StarRoutine lights the stars, opens the store and closes
 * the popup. NoThanks goes straight to storing the answer and closing. Both ways set the shared
 * alreadyRated and the stored setting together through MarkRated.
 */
#include "menus/Rate.h"

#include "engine/animation/Animator.h"
#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "menus/GlobalVariables.h"
#include "menus/MenuManager.h"

namespace {
constexpr int starCount = 5;
constexpr float starSeconds = 0.5f;
const char* const starsPath = "PopUpRate/AnimationHolder/Body/ContentHolder/StarsHolder/StarBG";
} // namespace

void Rate::Describe(FieldWriter& w) const {
    w.Field("rateURL", rateURL);
    w.Field("rateClicked", rateClicked);
    w.Field("rateUrlAndroid", rateUrlAndroid);
}

void Rate::Start() {
    const size_t first = rateUrlAndroid.find('?');
    if (first == std::string::npos) {
        // Without a query there is nothing to take over; the app's own page is the one to rate.
        rateURL = "market://details?id=" + GlobalVariables::In(GetWorld()).applicationID;
        return;
    }
    const size_t next = rateUrlAndroid.find('?', first + 1);
    rateURL =
        "market://details?" +
        rateUrlAndroid.substr(first + 1, next == std::string::npos ? std::string::npos : next - first - 1);
}

void Rate::MarkRated() {
    In(GetWorld()).alreadyRated = 1;
    Settings& settings = GetWorld().settings;
    settings.SetInt("alreadyRated", 1);
    settings.Save();
}

void Rate::RateClicked(int number) {
    if (rateClicked)
        return;
    // A number outside 1 to 5 opens no link, so it skips the check; it still counts as an answer.
    if (number < 1 || number > starCount) {
        Rated(number);
        return;
    }
    // A star leaves the app for the store: the rating counts only once the link may open.
    GetWorld().system.BeforeLinkOut(rateURL, [self = Ref<Rate>(this), number] {
        // Several stars can be tapped while the check is open; rateClicked is tested again so that
        // one of them counts.
        if (Rate* rate = self.Get(); rate && !rate->rateClicked)
            rate->Rated(number);
    });
}

void Rate::Rated(int number) {
    MarkRated();
    // Set before the routine starts, because its first step, up to opening the store, runs inside
    // StartRoutine.
    rateClicked = true;
    StartRoutine("StarRoutine", StarRoutine(number));
}

Routine Rate::StarRoutine(int number) {
    World& world = GetWorld();
    if (number >= 1 && number <= starCount) {
        for (int i = 1; i <= number; ++i) {
            // For number 3 this lights StarBG1/Star1 to StarBG3/Star3; a star that is not found is
            // skipped.
            const std::string path = starsPath + std::to_string(i) + "/Star" + std::to_string(i);
            if (SceneObject* star = world.Find(path))
                if (auto* image = star->GetComponent<Image>())
                    image->SetEnabled(true);
        }
        world.system.OpenUrl(rateURL);
        co_await WaitForSeconds(starSeconds);
        // Looked up after the wait, since the scene may have changed during it.
        HideRateMenu(world.Find("PopUpRate"));
        co_await WaitForSeconds(starSeconds);
        co_await WaitForNextFrame();
    } else {
        co_await WaitForNextFrame();
    }
    MarkRated();
}

void Rate::NoThanks() {
    MarkRated();
    HideRateMenu(GetWorld().Find("PopUpRate"));
}

void Rate::HideRateMenu(SceneObject* menu) {
    if (MenuManager* menus = MenuManager::OnCanvas(GetWorld()))
        menus->ClosePopUpMenu(menu);
}

void Rate::ShowRateMenu() {
    if (auto* animator = Object().GetComponent<Animator>())
        animator->Play("Open");
}
