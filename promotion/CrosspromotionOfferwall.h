#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "promotion/CrossPromotionSetup.h"

#include <string>
#include <vector>

class Button;
class RawImage;
class RectTransform;
class Text;

// The offer wall: a featured app with previous and next buttons above two rows of apps that
// scroll by dragging. The running app is never offered.
class CrosspromotionOfferwall : public ComponentType<CrosspromotionOfferwall> {
public:
    const char* TypeName() const override { return "CrosspromotionOfferwall"; }
    void Describe(FieldWriter& w) const override;
    void Start() override;
    void OnDestroy() override;

    Ref<RectTransform> ContentUp;
    Ref<RectTransform> ContentDown;
    Ref<Button> Next;
    Ref<Button> Previous;
    Ref<Button> PromoApp;
    Ref<Button> ExitOfferwall;
    Template appPrefab;
    Ref<RawImage> cover;
    Ref<Text> appName;
    Ref<RawImage> appIcon;
    std::string bundle;
    std::string referral = "&referrer=utm_source=";
    std::vector<AppPromotion> apps;
    int currentFeaturedIndex = 0;
    int numberOfApps = 0;
    int firstRowNumberOfApps = 0;
    int secondRowNumberOfApps = 0;

    // Width of one row item in canvas units; a row's content is placed at count times half of it.
    static constexpr float itemWidth = 365;

    void ShowPromotionOfferwall();
    void ClosePromotionOfferwall();
    // Steps the featured app forward or back; nothing when there is no app.
    void NextApp(bool forward);
    // Shows apps[index] as featured; an index out of range changes nothing.
    void ChangePromoApp(int index);
    void OpenPromoApp();

private:
    void MakeItem(const AppPromotion& app, RectTransform& content);
    void PlaceRow(RectTransform* content, int count);
    void SetButton(Button* button, bool enabled);
    struct Wired {
        Ref<Button> button;
        int id;
    };
    std::vector<Wired> wired;
};
