/*
 * Opens the store page for one row item when the button on its own object is clicked. Awake
 * completes the referral with the running app's ID and adds the listener, and OnDestroy removes
 * it.
 */
#include "promotion/CrosspromotionOfferwallApp.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "promotion/Crosspromotion.h"
#include "promotion/StoreLink.h"

void CrosspromotionOfferwallApp::Describe(FieldWriter& w) const {
    w.Field("bundleID", bundleID);
    w.Field("appName", appName);
    w.Field("referral", referral);
}

void CrosspromotionOfferwallApp::Awake() {
    // Extends the field in place, so it must run once for each item.
    referral = referral + Crosspromotion::In(GetWorld()).appID + "&utm_medium=Offerwall";
    if (auto* button = Object().GetComponent<Button>())
        listener = button->AddListener([this] { OpenApp(); });
}

void CrosspromotionOfferwallApp::OnDestroy() {
    if (auto* button = Object().GetComponent<Button>())
        button->RemoveListener(listener);
}

void CrosspromotionOfferwallApp::OpenApp() {
    PromotionAccess::OpenStorePage(GetWorld(), bundleID, referral);
}
