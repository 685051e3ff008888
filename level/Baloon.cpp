#include "level/Baloon.h"

#include "engine/core/FieldWriter.h"
#include "engine/core/World.h"
#include "engine/ui/Ui.h"
#include "level/LevelManager.h"

void Baloon::Describe(FieldWriter& w) const {
    w.Field("baloonType", baloonType);
    w.Field("movingSpeed", movingSpeed);
}

BaloonKind Baloon::KindForRoll(int roll) {
    switch (roll) {
    case 4:
    case 25:
    case 43:
        return BaloonKind::LoseTime;
    case 5:
    case 28:
    case 41:
        return BaloonKind::Cluster;
    case 17:
        return BaloonKind::Bomb;
    case 27:
        return BaloonKind::AddTime;
    default:
        return roll < 35 || roll % 2 == 1 ? BaloonKind::Plain : BaloonKind::Toy;
    }
}

void Baloon::Awake() {
    SceneObject& self = Object();
    if (self.tag != "Baloon" && self.tag != "InnerBaloon")
        return;
    LevelManager* level = LevelManager::Instance(GetWorld());
    if (!level) {
        GetWorld().log.Warning("Baloon: no level manager; the balloon keeps its template kind");
        return;
    }
    Random& random = GetWorld().random;
    if (self.tag == "InnerBaloon") {
        SetKind(random.Range(0, 2) == 0 ? BaloonKind::Plain : BaloonKind::Toy);
        if (Kind() == BaloonKind::Toy)
            AddRandomToy();
        return;
    }
    SetKind(KindForRoll(random.Range(0, 60)));
    const BaloonKind kind = Kind();
    if (kind == BaloonKind::AddTime || kind == BaloonKind::LoseTime || kind == BaloonKind::Bomb) {
        const Sprite& icon = kind == BaloonKind::AddTime    ? level->addTimeSprite
                             : kind == BaloonKind::LoseTime ? level->loseTimeSprite
                                                            : level->bombSprite;
        // Body and icon: only a cluster's inner balloons come between them.
        SceneObject* iconObject = self.GetChild(1);
        if (Image* image = iconObject ? iconObject->GetComponent<Image>() : nullptr) {
            image->sprite = icon;
            image->color = Color::White();
        }
    }
    if (kind == BaloonKind::Toy) {
        AddRandomToy();
        DrawAsInnerBaloons(*level);
    }
    movingSpeed = random.Range(level->minBaloonSpeed, level->maxBaloonSpeed);
    if (kind == BaloonKind::Cluster)
        AddInnerBaloons();
    else if (kind != BaloonKind::Toy)
        DrawAsInnerBaloons(*level);
}

void Baloon::AddInnerBaloons() {
    if (!addInnerBaloons)
        return;
    // The inner balloons' creation runs once the balloon's own parts have had theirs, as when they
    // came with the template.
    World& world = GetWorld();
    world.BeginBuild();
    addInnerBaloons(Object());
    world.EndBuild();
}

// A balloon built without inner balloons makes the random draws their creation made (a kind,
// a toy for a toy one, a colour each), after its own parts' draws: a seed plays the same game,
// and recorded scripts their same touches, as with inner balloons in every balloon.
void Baloon::DrawAsInnerBaloons(const LevelManager& level) {
    if (!addInnerBaloons)
        return;
    World& world = GetWorld();
    world.BeginBuild(); // ends at once: the parts queued so far are created first
    world.EndBuild();
    const int toys = static_cast<int>(level.listOfToys.size());
    const int images = static_cast<int>(level.baloonImages.size());
    for (int i = 0; i < innerBaloonCount; ++i) {
        if (world.random.Range(0, 2) != 0 && toys > 0)
            world.random.Range(0, toys);
        if (images > 0)
            world.random.Range(0, images);
    }
}

void Baloon::AddRandomToy() {
    World& world = GetWorld();
    LevelManager* level = LevelManager::Instance(world);
    if (level->listOfToys.empty()) {
        world.log.Error("Baloon: listOfToys is empty; no toy added");
        return;
    }
    int i = world.random.Range(0, static_cast<int>(level->listOfToys.size()));
    const Template& toyTemplate = level->listOfToys[static_cast<size_t>(i)];
    SceneObject& toy = world.Instantiate(toyTemplate, {0, 0, 0}, toyTemplate.rotation);
    toy.SetParent(&Object(), true);
    toy.localScale = {1, 1, 1};
    toy.localPosition = {0, 0, 0};
}

void Baloon::LateUpdate() {
    Object().localPosition.y += movingSpeed * GetWorld().time.deltaTime;
}
