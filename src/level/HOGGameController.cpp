#include "level/HOGGameController.hpp"

#include "level/TapFeedback.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/Camera.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/Rigidbody2D.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/Text.hpp"
#include "platform/TextMesh.hpp"
#include "progress/GeneralSettings.hpp"
#include "sound/SoundManagerScript.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace reef {

// After the header's initialisers, so these are the values every reset goes back to.
const ClassWideDefaults HOGGameController::defaults{&HOGGameController::reflectStatics};

namespace {

// Table rows and list entries may be missing in damaged scene data; a missing one reads as its default.
template <class T> T entry(const std::vector<T>& list, long long index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : T{};
}

template <class T> T* componentOf(const ObjectRef& ref) {
    return ref ? ref->get<T>() : nullptr;
}

void setText(const ObjectRef& ref, const std::string& text) {
    if (auto* t = componentOf<Text>(ref))
        t->text = text;
}

void setInteractable(const ObjectRef& ref, bool on) {
    if (auto* b = componentOf<Button>(ref))
        b->interactable = on;
}

} // namespace

void HOGGameController::reflect(Reflector& r) {
    r("objectList", objectList);
    r("edgeTop", edgeTop);
    r("edgeBottom", edgeBottom);
    r("edgeLeft", edgeLeft);
    r("edgeRight", edgeRight);
    r("topBar", topBar);
    r("TimerText", TimerText);
    r("TimerImage", TimerImage);
    r("Star1Object", Star1Object);
    r("Star2Object", Star2Object);
    r("Star3Object", Star3Object);
    r("HiddenObjectInstance", HiddenObjectInstance);
    r("HiddenObjectText", HiddenObjectText);
    r("CurrentCoins", CurrentCoins);
    r("CurrentLevel", CurrentLevel);
    r("HintButton", HintButton);
    r("HintCoins", HintCoins);
    r("QuestPanel", QuestPanel);
    r("WinnerPanel", WinnerPanel);
    r("LoserPanel", LoserPanel);
    r("LoserPanelInAnimation", LoserPanelInAnimation);
    r("RatePanel", RatePanel);
    r("NextWorldPanel", NextWorldPanel);
    r("FailWorldPanel", FailWorldPanel);
    r("showIconsOnTop", showIconsOnTop);
    r("objectClickRadius", objectClickRadius);
    r("hiddenObjectZaxis", hiddenObjectZaxis);
    r("normalObjectZaxis", normalObjectZaxis);
    r("objectFallSpeedX", objectFallSpeedX);
    r("objectFallSpeedY", objectFallSpeedY);
    r("objectRotateSpeed", objectRotateSpeed);
    r("timeLoss", timeLoss);
    r("LEVELS_PER_WORLD", LEVELS_PER_WORLD);
    r("OBJECT_SIZES", OBJECT_SIZES);
    r("OBJECT_SCALING_FACTOR", OBJECT_SCALING_FACTOR);
    r("NUMBER_OF_OBJECTS", NUMBER_OF_OBJECTS);
    r("MOVEMENTS", MOVEMENTS);
    r("TIMES", TIMES);
    r("selectedWorld", selectedWorld);
    r("selectedLevel", selectedLevel);
    r("objectGap", objectGap);
    r("hiddenObjectsRange", hiddenObjectsRange);
    r("numberOfHiddenObjects", numberOfHiddenObjects);
    r("hiddenObjectIndex", hiddenObjectIndex);
    r("areaWidth", areaWidth);
    r("areaHeight", areaHeight);
    r("areaWidthCurrent", areaWidthCurrent);
    r("areaHeightCurrent", areaHeightCurrent);
    r("gapMargin", gapMargin);
    r("foundObjects", foundObjects);
    r("objectsFound", objectsFound);
    r("timeLeft", timeLeft);
    r("totalTime", totalTime);
    r("isPaused", isPaused);
    r("timeUpOn", timeUpOn);
    r("starsWon", starsWon);
    r("star1On", star1On);
    r("star2On", star2On);
    r("star3On", star3On);
    r("star1Percent", star1Percent);
    r("star2Percent", star2Percent);
    r("star3Percent", star3Percent);
    r("hintOn", hintOn);
    r("hintCost", hintCost);
    r("totalScore", totalScore);
    r("generalSettings", generalSettings);
    r("attemptOver", attemptOver);
    r("GreenColor", GreenColor);
    r("YellowColor", YellowColor);
    r("OrangeColor", OrangeColor);
    r("RedColor", RedColor);
}

std::vector<MessageEntry> HOGGameController::messages() {
    using C = HOGGameController;
    return {message<&C::CreateLevel>("CreateLevel"),
            message<&C::UpdateFoundObjects>("UpdateFoundObjects"),
            message<&C::Win>("Win"),
            message<&C::StartRate>("StartRate"),
            message<&C::CloseRatePanel>("CloseRatePanel"),
            message<&C::HideRate>("HideRate"),
            message<&C::StartPromotionPopup>("StartPromotionPopup"),
            message<&C::NextLevel>("NextLevel"),
            message<&C::RestartLevel>("RestartLevel"),
            message<&C::BackToMain>("BackToMain"),
            message<&C::ClearObjects>("ClearObjects"),
            message<&C::UpdateTimer>("UpdateTimer"),
            message<&C::PauseTimer>("PauseTimer"),
            message<&C::StartTimer>("StartTimer"),
            message<&C::ChangeTimer>("ChangeTimer"),
            message<&C::Error>("Error"),
            message<&C::ShowHint>("ShowHint"),
            message<&C::DisableHint>("DisableHint"),
            message<&C::EnableHint>("EnableHint"),
            message<&C::ToggleOptions>("ToggleOptions"),
            message<&C::NoviToggle>("NoviToggle"),
            message<&C::StarControll>("StarControll"),
            message<&C::GameOver>("GameOver"),
            message<&C::ShowInterstitial>("ShowInterstitial"),
            message<&C::UpdateTotalCoins>("UpdateTotalCoins")};
}

// --- helpers ---

int HOGGameController::tierOf(int level) {
    return level >= 1 && level <= 27 ? (level - 1) / 3 : 0;
}

int HOGGameController::roundHalfEven(float value) {
    const double v = value;
    const double lower = std::floor(v);
    const double frac = v - lower;
    double result = lower;
    if (frac > 0.5)
        result = lower + 1;
    else if (frac == 0.5)
        result = std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
    return clampToInt(result);
}

std::string HOGGameController::twoDigits(int value) {
    const bool negative = value < 0;
    std::string digits =
        std::to_string(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

GeneralSettings* HOGGameController::settings() const {
    return generalSettings ? generalSettings->get<GeneralSettings>() : nullptr;
}

void HOGGameController::showMenu(const ObjectRef& panel) {
    if (SceneObject* canvas = engine().find("Canvas"))
        canvas->sendMessage("ShowMenu", MessageArg{panel});
}

void HOGGameController::showBanner() {
    if (SceneObject* bridge = engine().find("TavorindCMS"))
        bridge->sendMessage("ShowBanner", MessageArg{GeneralSettings::cms_banner_action});
}

// --- set-up and frame step ---

void HOGGameController::start() {
    timeUpOn = false;
    generalSettings = engine().find("GeneralSettings");
    LevelCreator(GeneralSettings::worldNumber, GeneralSettings::levelNumber);
    // The label shows the stored level number, before any clamping.
    setText(CurrentLevel, "Level " + twoDigits(GeneralSettings::levelNumber));
    star1Percent = GeneralSettings::star1Percent;
    star2Percent = GeneralSettings::star2Percent;
    star3Percent = GeneralSettings::star3Percent;
    hintCost = GeneralSettings::HINT_COST;
    UpdateTotalCoins();
    if (edgeLeft && edgeRight)
        areaWidth = Vec3::distance(edgeLeft->transform.position(), edgeRight->transform.position());
    if (edgeTop && edgeBottom)
        areaHeight = Vec3::distance(edgeTop->transform.position(), edgeBottom->transform.position());
    if (!showIconsOnTop && topBar)
        if (SceneObject* glass = topBar->findChild("Base/GlassIcon"))
            glass->setActive(false);
    if (auto* image = componentOf<Image>(TimerImage))
        image->color = GreenColor.toColor();
    // The task window shows the clock before it runs: the level's full time, not what the scene held.
    drawClock();
    setText(HintCoins, std::to_string(GeneralSettings::HINT_COST));
    startRoutine(CreateLevel());

    const Camera* camera = engine().mainCamera();
    const float aspect = camera ? camera->aspect() : designAspect;
    if (aspect > narrowAspect)
        return;
    const float s = aspect / designAspect;
    transform().localScale = transform().localScale * s;
    // The first child (the backdrop) keeps its size while the play area shrinks.
    if (SceneObject* first = object().child(0))
        first->transform.localScale = first->transform.localScale * (1 / s);
    if (SceneObject* canvas = engine().find("Canvas"))
        if (SceneObject* hud = canvas->child(0))
            for (std::size_t i = 0; i < 2; ++i)
                if (SceneObject* group = hud->child(i))
                    group->transform.localScale = group->transform.localScale * s;
}

void HOGGameController::update() {
    // A finished attempt keeps its clock still even if a control unpauses it.
    if (isPaused || attemptOver)
        return;
    timeLeft -= engine().time().deltaTime;
    UpdateTimer();
    StarControll();
}

void HOGGameController::PauseTimer() {
    isPaused = true;
}
void HOGGameController::StartTimer() {
    isPaused = false;
}
void HOGGameController::ToggleOptions() {
    isPaused = !isPaused;
}

// --- level parameters ---

void HOGGameController::LevelCreator(int world, int level) {
    const int worlds = static_cast<int>(LEVELS_PER_WORLD.size());
    selectedWorld = world;
    if (world <= 0)
        selectedWorld = 1;
    else if (world > worlds)
        selectedWorld = worlds;
    const int row = selectedWorld - 1;
    const int levelsInWorld = entry(LEVELS_PER_WORLD, row);
    const float size = entry(OBJECT_SIZES, row).x;
    const Vec3 counts = entry(NUMBER_OF_OBJECTS, row);
    const Vec3 times = entry(TIMES, row);
    const Vec2 moves = entry(MOVEMENTS, row);

    int tier = 0;
    selectedLevel = level;
    if (level < 0) {
        selectedLevel = 1;
    } else {
        int clamped = level;
        if (level > levelsInWorld) {
            selectedLevel = levelsInWorld;
            clamped = levelsInWorld;
        }
        tier = tierOf(clamped);
    }
    objectGap = size - static_cast<float>(tier) * OBJECT_SCALING_FACTOR;
    float count = counts.x;
    float seconds = times.x;
    if (tier % 3 == 1) {
        count = counts.y;
        seconds = times.y;
    } else if (tier % 3 == 2) {
        count = counts.z;
        seconds = times.z;
    }
    hiddenObjectsRange = {count, count};
    totalTime = seconds;
    timeLeft = seconds;
    objectWiggle = (tier <= 5 ? moves.x : moves.y) != 0;
}

// --- generation ---

void HOGGameController::placeCopy(TemplateRef proto, Vec3 position, SceneObject& root,
                                  HOGhiddenObject*& names, bool hidden) {
    Random& rng = engine().random();
    SceneObject* copy = engine().instantiate(proto, position, Vec3{}, nullptr);
    if (copy) {
        copy->transform.localScale = copy->transform.localScale * objectGap;
        Vec3 euler = copy->transform.localEulerAngles;
        const int degrees = rng.range(0, 360);
        euler.z = static_cast<float>(degrees);
        copy->transform.localEulerAngles = euler;
        copy->transform.setParent(&root.transform, true);
    }
    const float delay = rng.range(0.0f, 0.1f);
    if (!copy)
        return;
    auto* behaviour = copy->get<HOGhiddenObject>();
    if (behaviour) {
        behaviour->animationDelay = delay;
        names = behaviour;
    }
    if (hidden) {
        copy->add<CircleCollider2D>().radius = objectClickRadius;
        if (behaviour)
            behaviour->isHidden = true;
    }
}

Routine HOGGameController::CreateLevel() {
    isPaused = true;
    if (edgeLeft && edgeTop && edgeRight && edgeBottom) {
        Random& rng = engine().random();
        foundObjects = 0;
        const float drawn = rng.range(hiddenObjectsRange.x, hiddenObjectsRange.y);
        numberOfHiddenObjects = roundHalfEven(drawn);
        if (numberOfHiddenObjects > maxCopiesPerLevel) {
            Log::write("HOGGameController: " + std::to_string(numberOfHiddenObjects) +
                       " hidden copies held at " + std::to_string(maxCopiesPerLevel));
            numberOfHiddenObjects = maxCopiesPerLevel;
        }

        const std::size_t templates = objectList.size();
        if (templates == 0) {
            Log::write("HOGGameController: objectList is empty, the level has nothing to place");
        } else {
            hiddenObjectIndex = static_cast<int>(rng.index(templates));
            // With a single template a redraw could never differ.
            while (templates >= 2 && hiddenObjectIndex == GeneralSettings::lastRequestedObject)
                hiddenObjectIndex = static_cast<int>(rng.index(templates));
            GeneralSettings::lastRequestedObject = hiddenObjectIndex;

            gapMargin = (areaWidth - std::floor(areaWidth / objectGap) * objectGap) * 0.5f;
            SceneObject& root = *edgeTop;
            const Vec3 left = edgeLeft->transform.position();
            const Vec3 right = edgeRight->transform.position();
            const Vec3 bottom = edgeBottom->transform.position();
            const Vec3 top = edgeTop->transform.position();
            HOGhiddenObject* lastPlaced = nullptr;
            HOGhiddenObject* lastHidden = nullptr;

            // A pitch of zero or less would never leave the grid loops, and a tiny one would fill the memory.
            const double decoys = objectGap > 0 ? (std::floor(areaHeight / objectGap) + 1.0) *
                                                      (std::floor((areaWidth - gapMargin) / objectGap) + 1.0)
                                                : 0;
            if (!(objectGap > 0)) {
                Log::write("HOGGameController: object pitch " + std::to_string(objectGap) +
                           " is not positive, no decoys placed");
            } else if (!(decoys <= maxCopiesPerLevel)) {
                Log::write("HOGGameController: object pitch " + std::to_string(objectGap) +
                           " would place more than " + std::to_string(maxCopiesPerLevel) +
                           " decoys, none placed");
            } else {
                areaHeightCurrent = 0;
                // An addition too small to move the position ends the row (and the grid) as well.
                for (float lastY = -INFINITY; areaHeightCurrent <= areaHeight && areaHeightCurrent > lastY;
                     lastY = areaHeightCurrent, areaHeightCurrent += objectGap) {
                    areaWidthCurrent = gapMargin;
                    for (float lastX = -INFINITY; areaWidthCurrent <= areaWidth && areaWidthCurrent > lastX;
                         lastX = areaWidthCurrent, areaWidthCurrent += objectGap) {
                        int pick = static_cast<int>(rng.index(templates));
                        if (pick == hiddenObjectIndex)
                            pick = pick == 0 ? 1 : pick - 1;
                        const float z = entry(normalObjectZaxis,
                                              static_cast<long long>(rng.index(normalObjectZaxis.size())));
                        placeCopy(entry(objectList, pick),
                                  Vec3{left.x + areaWidthCurrent, bottom.y + areaHeightCurrent, z}, root,
                                  lastPlaced, false);
                    }
                }
            }

            const TemplateRef target = entry(objectList, hiddenObjectIndex);
            for (int i = 0; i < numberOfHiddenObjects; ++i) {
                const float x = rng.range(left.x, right.x);
                const float y = rng.range(bottom.y, top.y);
                const float z =
                    entry(hiddenObjectZaxis, static_cast<long long>(rng.index(hiddenObjectZaxis.size())));
                placeCopy(target, Vec3{x, y, z}, root, lastHidden, true);
            }
            if (lastHidden)
                lastPlaced = lastHidden;

            if (showIconsOnTop) {
                SceneObject* anchor = engine().find("ObjectForInstance");
                SceneObject* icon = anchor ? engine().instantiate(target, Vec3{}, Vec3{}, anchor) : nullptr;
                if (icon) {
                    const Vec3 at = anchor->transform.position();
                    icon->transform.setPosition(at);
                    icon->transform.setPosition(Vec3{at.x, at.y, -11});
                    icon->sendMessage("SetIconRotation");
                    icon->sendMessage("ObjectIntro");
                    icon->name = "HiddenIcon";
                    SceneObject* base = icon->findChild("Base");
                    auto* renderer = base ? base->get<SpriteRenderer>() : nullptr;
                    const SpriteRef picture = renderer ? renderer->sprite : nullptr;
                    if (auto* image = componentOf<Image>(HiddenObjectInstance))
                        image->sprite = picture;
                    if (QuestPanel) {
                        if (SceneObject* toFind = QuestPanel->findChild("ObjectToFind"))
                            if (auto* image = toFind->get<Image>())
                                image->sprite = picture;
                        if (SceneObject* numbers = QuestPanel->findChild("NumbersText"))
                            if (auto* text = numbers->get<Text>())
                                text->text = "X " + std::to_string(numberOfHiddenObjects);
                    }
                }
            }

            std::string caption = "FIND";
            if (!showIconsOnTop) {
                const HOGhiddenObject fallback;
                const HOGhiddenObject& names = lastPlaced ? *lastPlaced : fallback;
                caption = numberOfHiddenObjects >= 2
                              ? "FIND " + std::to_string(numberOfHiddenObjects) + " " + names.namePlural
                              : "FIND " + names.nameArticle + " " + names.objectName;
            }
            setCaption(caption);
            showFoundCounter();
        }
    }

    const Animation* questAnimation = componentOf<Animation>(QuestPanel);
    const float wait = questAnimation && questAnimation->clip ? questAnimation->clip->length : 0;
    co_await WaitForSeconds{wait};
    if (QuestPanel)
        QuestPanel->setActive(false);
    isPaused = false;
}

void HOGGameController::setCaption(const std::string& caption) {
    if (!topBar)
        return;
    for (const char* path : {"Base/FindObjectText/Shadow", "Base/FindObjectText"})
        if (SceneObject* o = topBar->findChild(path))
            if (auto* mesh = o->get<TextMesh>())
                mesh->text = caption;
}

void HOGGameController::showFoundCounter() {
    setText(HiddenObjectText, std::to_string(objectsFound) + "/" + std::to_string(numberOfHiddenObjects));
}

// --- clock, stars and finds ---

void HOGGameController::drawClock() {
    setText(TimerText, twoDigits(clampToInt(std::round(timeLeft))));
    if (auto* image = componentOf<Image>(TimerImage))
        image->fillAmount = (1 / totalTime) * timeLeft;
}

void HOGGameController::UpdateTimer() {
    drawClock();
    if (timeLeft > 0)
        return;
    setInteractable(HintButton, false);
    ClearObjects();
    PauseTimer();
    timeLeft = 0;
    drawClock();
    SoundManagerScript::playTimeUpSound();
    if (showIconsOnTop && foundObjects < numberOfHiddenObjects)
        foundObjects = numberOfHiddenObjects;
    startRoutine(GameOver());
}

void HOGGameController::ChangeTimer(float changeValue) {
    timeLeft += changeValue;
    UpdateTimer();
}

void HOGGameController::Error() {
    if (attemptOver)
        return;
    ChangeTimer(-timeLoss);
    object().sendMessage("StartShake");
    object().sendMessage(TapFeedback::timeLostMessage, MessageArg{timeLoss});
}

void HOGGameController::StarControll() {
    const float share = timeLeft / totalTime;
    auto lose = [this](bool& on, const ObjectRef& star, Color32 colour) {
        on = false;
        if (auto* animation = componentOf<Animation>(star))
            animation->play();
        if (auto* image = componentOf<Image>(TimerImage))
            image->color = colour.toColor();
        --starsWon;
    };
    if (share < star1Percent && star1On)
        lose(star1On, Star1Object, RedColor);
    else if (share < star2Percent && star2On)
        lose(star2On, Star2Object, OrangeColor);
    else if (share < star3Percent && star3On)
        lose(star3On, Star3Object, YellowColor);
}

void HOGGameController::UpdateFoundObjects() {
    if (attemptOver)
        return;
    if (showIconsOnTop) {
        ++objectsFound;
        showFoundCounter();
    }
    ++foundObjects;
    if (foundObjects < numberOfHiddenObjects) {
        SoundManagerScript::playFindSound();
    } else {
        SoundManagerScript::playWinSound();
        startRoutine(Win());
    }
}

// --- hints ---

void HOGGameController::ShowHint() {
    if (attemptOver || GeneralSettings::totalCoins < hintCost)
        return;
    // A marker already on the board is the hint being paid for; a second purchase would buy nothing.
    if (hintOn && engine().find(HOGhiddenObject::hintMarkerName))
        return;
    SoundManagerScript::playHintSound();
    const TemplateRef target = entry(objectList, hiddenObjectIndex);
    if (target && edgeTop) {
        const std::string wanted = target.proto->name + "(Clone)";
        for (SceneObject* child : edgeTop->children()) {
            if (child->name == wanted) {
                child->sendMessage("ObjectHint");
                setInteractable(HintButton, false);
                break;
            }
        }
    }
    hintOn = true;
    GeneralSettings::totalCoins -= hintCost;
    UpdateTotalCoins();
}

void HOGGameController::setHintAnimations(bool on) {
    if (auto* animation = componentOf<Animation>(HintButton))
        animation->setEnabled(on);
    if (HintButton)
        if (SceneObject* mask = HintButton->findChild("HintMask"))
            if (auto* animation = mask->get<Animation>())
                animation->setEnabled(on);
}

void HOGGameController::DisableHint() {
    hintOn = true;
    setInteractable(HintButton, false);
    setHintAnimations(false);
}

void HOGGameController::EnableHint() {
    if (GeneralSettings::totalCoins < hintCost)
        return;
    hintOn = false;
    setInteractable(HintButton, true);
    setHintAnimations(true);
}

void HOGGameController::UpdateTotalCoins() {
    setText(CurrentCoins, std::to_string(GeneralSettings::totalCoins));
    if (auto* animation = componentOf<Animation>(CurrentCoins))
        animation->play();
    if (GeneralSettings::totalCoins < hintCost || GeneralSettings::totalCoins == 0)
        DisableHint();
    else if (!hintOn)
        EnableHint();
}

// --- level end ---

Routine HOGGameController::Win() {
    attemptOver = true;
    timeUpOn = false;
    PauseTimer();
    totalScore = clampToInt(timeLeft);
    if (totalScore <= 0)
        totalScore += 1;
    GeneralSettings* gs = settings();
    if (gs)
        gs->CalculatePoints(static_cast<float>(totalScore));
    const int reward = entry(GeneralSettings::coinsForStars, starsWon);
    // A damaged store can hold any total; the reward saturates instead of overflowing.
    const long long total = static_cast<long long>(GeneralSettings::totalCoins) + reward;
    GeneralSettings::totalCoins = static_cast<int>(
        std::clamp<long long>(total, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    engine().prefs().setInt(totalCoinsKey, GeneralSettings::totalCoins);
    engine().prefs().save();
    UpdateTotalCoins();
    GeneralSettings::currentGold = reward;
    co_await WaitForSeconds{winPanelDelay};

    showMenu(WinnerPanel);
    ClearObjects();
    showBanner();
    if ((gs = settings()))
        gs->UpdateLevelState(selectedWorld, selectedLevel, starsWon);
    if (WinnerPanel)
        WinnerPanel->sendMessage("PlayStarsCoroutine", MessageArg{starsWon});
}

Routine HOGGameController::GameOver() {
    attemptOver = true;
    timeUpOn = true;
    PauseTimer();
    if (SceneObject* circle = engine().find("HintCircle(Clone)"))
        engine().destroy(circle);
    showMenu(LoserPanel);
    showBanner();
    co_await WaitForSeconds{LoserPanelInAnimation ? LoserPanelInAnimation->length : 0.0f};
    GeneralSettings::interstitialCounter += 1;
}

void HOGGameController::ClearObjects() {
    if (!edgeTop)
        return;
    Random& rng = engine().random();
    // Copy the list: nothing leaves it here, but the walk must not depend on that.
    const std::vector<SceneObject*> copies = edgeTop->children();
    for (SceneObject* copy : copies) {
        auto& body = copy->add<Rigidbody2D>();
        const float vx = rng.range(objectFallSpeedX.x, objectFallSpeedX.y);
        body.velocity.x = vx;
        const float vy = rng.range(objectFallSpeedY.x, objectFallSpeedY.y);
        body.velocity.y = vy;
        const float spin = rng.range(objectRotateSpeed.x, objectRotateSpeed.y);
        body.angularVelocity = spin;
        engine().destroy(copy, clearedLifetime);
    }
}

void HOGGameController::ShowInterstitial() {
    if (GeneralSettings::interstitialCounter != GeneralSettings::interstitialRate)
        return;
    Log::write("OPALI INTERSITTLAL");
    GeneralSettings::interstitialCounter = 0;
    if (SceneObject* bridge = engine().find("TavorindCMS"))
        bridge->sendMessage("StartCMSAction", MessageArg{GeneralSettings::cms_interstitial_level_end});
}

void HOGGameController::NoviToggle() {
    const bool wasPaused = isPaused;
    isPaused = !isPaused;
    if (wasPaused) {
        if (SceneObject* bridge = engine().find("TavorindCMS"))
            bridge->sendMessage("HideBanner");
    } else {
        showBanner();
    }
}

void HOGGameController::StartRate(int stars) {
    if (GeneralSettings* gs = settings())
        gs->ShowRateDialog(stars);
}

void HOGGameController::CloseRatePanel(int stars) {
    if (stars >= 1)
        StartRate(stars);
    startRoutine(HideRate());
}

Routine HOGGameController::HideRate() {
    auto* animation = componentOf<Animation>(RatePanel);
    float length = 0;
    if (animation) {
        animation->play("ShopPopUpOut");
        if (ClipRef out = animation->getClip("ShopPopUpOut"))
            length = out->length;
    }
    co_await WaitForSeconds{length};
    if (RatePanel)
        RatePanel->setActive(false);
}

// --- leaving ---

void HOGGameController::leave(bool toMenu) {
    GeneralSettings* gs = settings();
    if (!gs) {
        Log::write("HOGGameController: no GeneralSettings, cannot leave the level");
        return;
    }
    gs->CalculateEarnedStars();
    const int W = GeneralSettings::worldNumber;
    const int L = GeneralSettings::levelNumber;
    const int w = selectedWorld;
    const bool done = entry(GeneralSettings::hasOneStarOnAll, w - 1) != 0;

    auto nextLevel = [&] {
        GeneralSettings::levelNumber += 1;
        engine().loadScene(toMenu ? menuScene : levelScene);
    };
    auto worldEntered = [&] {
        gs->UnlockFirstLevel(w);
        if (NextWorldPanel) {
            NextWorldPanel->setActive(true);
            NextWorldPanel->sendMessage("ShowWindow", MessageArg{w});
        }
    };
    auto tryAgain = [&] {
        if (FailWorldPanel) {
            FailWorldPanel->setActive(true);
            FailWorldPanel->sendMessage("showWindow", MessageArg{w});
        }
    };

    if (W <= 2) {
        if (L <= 26) {
            if (!done || gs->FirstLevelUnlocked(w))
                nextLevel();
            else
                worldEntered();
        } else if (!done) {
            tryAgain();
        } else if (gs->FirstLevelUnlocked(w)) {
            gs->ShowLevelPickerForWorld(w + 1);
        } else {
            worldEntered();
        }
    } else if (L <= 26) {
        nextLevel();
    } else if (!done) {
        tryAgain();
    } else if (NextWorldPanel) {
        NextWorldPanel->setActive(true);
        NextWorldPanel->sendMessage("ShowWindow", MessageArg{w});
    }
}

void HOGGameController::NextLevel() {
    leave(false);
}
void HOGGameController::BackToMain() {
    leave(true);
}

void HOGGameController::RestartLevel() {
    if (GeneralSettings* gs = settings()) {
        gs->CalculateEarnedStars();
        const int w = selectedWorld;
        if (!timeUpOn && GeneralSettings::worldNumber <= 2 &&
            entry(GeneralSettings::hasOneStarOnAll, w - 1) != 0 && !gs->FirstLevelUnlocked(w))
            gs->UnlockFirstLevel(w);
    }
    engine().loadScene(levelScene);
}

void HOGGameController::StartPromotionPopup(int mode) {
    if (mode != 0)
        NextLevel();
    else
        RestartLevel();
}

} // namespace reef
