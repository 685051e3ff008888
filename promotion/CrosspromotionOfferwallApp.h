#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <string>

class Text;

// One app of the offer wall's rows; its button opens the app's store page.
class CrosspromotionOfferwallApp : public ComponentType<CrosspromotionOfferwallApp> {
public:
    const char* TypeName() const override { return "CrosspromotionOfferwallApp"; }
    void Describe(FieldWriter& w) const override;
    void Awake() override;
    void OnDestroy() override;

    Ref<Text> appName;
    std::string referral = "&referrer=utm_source=";
    std::string bundleID;

    const std::string& bundle() const { return bundleID; }
    void SetBundle(std::string value) { bundleID = std::move(value); }
    void OpenApp();

private:
    int listener = 0;
};
