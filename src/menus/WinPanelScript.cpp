/*
 * Writes the titles at creation, then waits for a message with the number of stars to run one
 * timed sequence. PlayStarsCoroutine starts PlayStars, which waits out the opening clip, starts
 * the counters, shows the stars in turn and finally enables the buttons. The values come from
 * GeneralSettings, which must be filled before the step that reads them. A missing object or
 * component is skipped without ending the sequence.
 */
#include "menus/WinPanelScript.hpp"

#include "menus/NumberAnim.hpp"
#include "platform/Animation.hpp"
#include "platform/Button.hpp"
#include "platform/ParticleSystem.hpp"
#include "platform/Text.hpp"
#include "progress/GeneralSettings.hpp"
#include "sound/SoundManagerScript.hpp"

#include <cstdio>

namespace reef {

namespace {

void setText(const ObjectRef& ref, const std::string& value) {
    if (SceneObject* holder = ref.get())
        if (auto* t = holder->get<Text>())
            t->text = value;
}

void countTo(const ObjectRef& ref, int value) {
    if (SceneObject* holder = ref.get())
        if (auto* counter = holder->get<NumberAnim>())
            counter->animateNumber(value);
}

/// Plays the star's appearance and returns its length in seconds (0 without a clip).
float playStar(const ObjectRef& star) {
    SceneObject* holder = star.get();
    Animation* animation = holder ? holder->get<Animation>() : nullptr;
    if (!animation)
        return 0;
    animation->play();
    return animation->clip ? animation->clip->length : 0.0f;
}

void sparkle(const ObjectRef& star) {
    if (SceneObject* holder = star.get())
        if (SceneObject* child = holder->findChild(WinPanelScript::sparkleChild))
            if (auto* particles = child->get<ParticleSystem>())
                particles->play();
}

} // namespace

void WinPanelScript::reflect(Reflector& r) {
    r("worldText", worldText);
    r("levelText", levelText);
    r("coinsText", coinsText);
    r("pointsText", pointsText);
    r("star1", star1);
    r("star2", star2);
    r("star3", star3);
    r("openAnimation", openAnimation);
    r("buttons", buttons);
}

std::vector<MessageEntry> WinPanelScript::messages() {
    return {
        message<&WinPanelScript::PlayStarsCoroutine>(playStarsMessage),
        message<&WinPanelScript::PlayStars>("PlayStars"),
    };
}

std::string WinPanelScript::levelTitle(int level) {
    // "00" pads the digits, not the sign: -5 reads "-05". No absolute value, which the lowest int lacks.
    char digits[16];
    // Width 2 turns 7 into "07" and leaves 12 or 123 as they are; width 3 leaves room for a minus
    // sign. The longest int with its terminator takes 12 of the 16 bytes.
    std::snprintf(digits, sizeof digits, level < 0 ? "%03d" : "%02d", level);
    return "Level " + std::string(digits);
}

void WinPanelScript::awake() {
    const int world = GeneralSettings::worldNumber;
    // Outside 1 to 3 the world text stays as it was; without this test the last branch below would
    // give world 3's name to any other number.
    if (world >= 1 && world <= 3) {
        const std::string& name = world == 1   ? GeneralSettings::W1Name
                                  : world == 2 ? GeneralSettings::W2Name
                                               : GeneralSettings::W3Name;
        setText(worldText, "Kingdom of " + name);
    }
    setText(levelText, levelTitle(GeneralSettings::levelNumber));
}

void WinPanelScript::PlayStarsCoroutine(int number) {
    startRoutine(PlayStars(number));
}

Routine WinPanelScript::PlayStars(int number) {
    co_await WaitForSeconds{openAnimation ? openAnimation->length : 0.0f};
    // Read after the wait, so the counters aim at the totals held when the opening clip has ended,
    // not when the message arrived.
    countTo(pointsText, GeneralSettings::currentPoints);
    countTo(coinsText, GeneralSettings::currentGold);

    const ObjectRef stars[] = {star1, star2, star3};
    void (*const sounds[])() = {&SoundManagerScript::playStar1Sound, &SoundManagerScript::playStar2Sound,
                                &SoundManagerScript::playStar3Sound};
    // A number above 3 stops at the third star, and 0 or less plays no star yet still reaches the
    // buttons. With 2, the first two stars run and the third is left untouched.
    for (int i = 0; i < 3 && i < number; ++i) {
        const float length = playStar(stars[i]);
        sounds[i]();
        co_await WaitForSeconds{length};
        // The sparkle starts as the star's own clip runs out; the next star starts in the same step.
        sparkle(stars[i]);
    }

    for (const ObjectRef& ref : buttons)
        if (SceneObject* holder = ref.get())
            if (auto* button = holder->get<Button>())
                button->interactable = true;
}

} // namespace reef
