/*
 * Plays and stops sounds through audio sources that sit on other scene objects. Each play method
 * pairs one object reference with a switch, soundOn for effects or musicOn for the background
 * music, and hands both to playWhen, which checks the switch before it looks for a usable source.
 * Instance() finds the shared object and remembers it class-wide, while the switches and
 * references belong to each instance.
 */
#include "sound/SoundManager.hpp"

#include "platform/AudioSource.hpp"
#include "platform/Engine.hpp"
#include "platform/SceneObject.hpp"

namespace reef {

// After the header's initialisers, so these are the values every reset goes back to.
const ClassWideDefaults SoundManager::defaults{&SoundManager::reflectStatics};

namespace {

// Gives nullptr for an empty reference, a holder without an audio source or a source without a
// clip, so callers need just one test before using the result.
AudioSource* sourceWithClip(const ObjectRef& ref) {
    SceneObject* holder = ref.get();
    AudioSource* source = holder ? holder->get<AudioSource>() : nullptr;
    return source && source->clip ? source : nullptr;
}

} // namespace

void SoundManager::reflect(Reflector& r) {
    r("soundOn", soundOn);
    r("musicOn", musicOn);
    r("buttonClick", buttonClick);
    r("swim", swim);
    r("crash", crash);
    r("bgMusic", bgMusic);
    r("bubbles", bubbles);
    r("bomb", bomb);
    r("coingold", coingold);
    r("coinred", coinred);
    r("coinhorse1", coinhorse1);
    r("coinhorse2", coinhorse2);
    r("coinblue", coinblue);
    r("coinqueen", coinqueen);
}

// Because the shared reference is reflected here, resetStatics() empties it and the next
// Instance() call searches again.
void SoundManager::reflectStatics(Reflector& r) {
    r("instance", instance);
}

std::vector<MessageEntry> SoundManager::messages() {
    return {
        message<&SoundManager::play_buttonClick>("play_buttonClick"),
        message<&SoundManager::play_Swim>("play_Swim"),
        message<&SoundManager::play_Crash>("play_Crash"),
        message<&SoundManager::play_Bomb>("play_Bomb"),
        message<&SoundManager::play_CoinGold>("play_CoinGold"),
        message<&SoundManager::play_CoinQueen>("play_CoinQueen"),
        message<&SoundManager::play_CoinHorse1>("play_CoinHorse1"),
        message<&SoundManager::play_CoinHorse2>("play_CoinHorse2"),
        message<&SoundManager::play_CoinRed>("play_CoinRed"),
        message<&SoundManager::play_CoinBlue>("play_CoinBlue"),
        message<&SoundManager::play_Bubbles>("play_Bubbles"),
        message<&SoundManager::play_BgMusic>("play_BgMusic"),
        message<&SoundManager::stop_BgMusic>("stop_BgMusic"),
    };
}

SoundManager* SoundManager::Instance() {
    SceneObject* holder = instance.get();
    SoundManager* found = holder ? holder->get<SoundManager>() : nullptr;
    // Covers both a first call and a remembered object that no longer yields a SoundManager. A
    // failed search stores an empty reference, so the next call tries again. With no current
    // engine the result is nullptr.
    if (!found) {
        Engine* engine = Engine::current();
        found = engine ? engine->findObjectOfType<SoundManager>() : nullptr;
        instance = ObjectRef(found ? &found->object() : nullptr);
    }
    return found;
}

void SoundManager::start() {
    engine().dontDestroyOnLoad(&object());
    PrefsStore& prefs = engine().prefs();
    // The soundOn key alone decides whether both switches are read. Without it, both keep the
    // values they had before start().
    if (prefs.hasKey(soundOnKey)) {
        soundOn = prefs.getInt(soundOnKey, 0);
        musicOn = prefs.getInt(musicOnKey, 0);
    }
}

void SoundManager::playWhen(const ObjectRef& source, int gate) {
    // Just the exact value 1 opens the gate: a switch of 2 or -1 is as silent as 0.
    if (gate != 1)
        return;
    if (AudioSource* s = sourceWithClip(source))
        s->play();
}

void SoundManager::play_buttonClick() {
    playWhen(buttonClick, soundOn);
}
void SoundManager::play_Swim() {
    playWhen(swim, soundOn);
}
void SoundManager::play_Crash() {
    playWhen(crash, soundOn);
}
void SoundManager::play_Bomb() {
    playWhen(bomb, soundOn);
}
void SoundManager::play_CoinGold() {
    playWhen(coingold, soundOn);
}
void SoundManager::play_CoinQueen() {
    playWhen(coinqueen, soundOn);
}
void SoundManager::play_CoinHorse1() {
    playWhen(coinhorse1, soundOn);
}
void SoundManager::play_CoinHorse2() {
    playWhen(coinhorse2, soundOn);
}
void SoundManager::play_CoinRed() {
    playWhen(coinred, soundOn);
}
void SoundManager::play_CoinBlue() {
    playWhen(coinblue, soundOn);
}
void SoundManager::play_Bubbles() {
    playWhen(bubbles, soundOn);
}
void SoundManager::play_BgMusic() {
    playWhen(bgMusic, musicOn);
}

// Ignores musicOn, so music that is already playing can still be stopped after the switch has gone
// to 0.
void SoundManager::stop_BgMusic() {
    if (AudioSource* s = sourceWithClip(bgMusic))
        s->stop();
}

} // namespace reef
