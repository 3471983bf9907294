/*
 * Resolves named children of one scene object into class-wide handles, then plays, restarts or
 * stops their audio sources on request. Ten handles are shared by static functions and filled by
 * start(), so a play request made before then finds an empty handle and stays silent. Each play
 * function hands its handle, a settings switch and a restart choice to playGated(), which goes
 * through sourceOf(). The message table exposes the same functions by name.
 */
#include "sound/SoundManagerScript.hpp"

#include "platform/AudioSource.hpp"
#include "platform/SceneObject.hpp"
#include "progress/GeneralSettings.hpp"

namespace reef {

// After the header's initialisers, so these are the values every reset goes back to.
const ClassWideDefaults SoundManagerScript::defaults{&SoundManagerScript::reflectStatics};

namespace {

/// A message entry for a class-wide play operation: the receiving behaviour is not needed.
template <void (*Fn)()> MessageEntry classWide(std::string_view name) {
    // Fn is a template argument, so the lambda captures nothing and both of its parameters go
    // unused.
    return MessageEntry{name, [](Component&, const MessageArg&) { Fn(); }};
}

} // namespace

void SoundManagerScript::playGated(const ObjectRef& ref, int gate, bool restart) {
    // The comparison is with exactly 1, so 0, 2 or a negative setting all count as off.
    if (gate != 1)
        return;
    AudioSource* source = sourceOf(ref);
    // A scene without this sound simply stays silent.
    if (!source)
        return;
    // With restart false, a request during playback is dropped: two quick error requests give one
    // sound, while two quick clicks call play() twice.
    if (restart || !source->isPlaying())
        source->play();
}

void SoundManagerScript::reflectStatics(Reflector& r) {
    r("Click", Click);
    r("Error", Error);
    r("Find", Find);
    r("Hint", Hint);
    r("Music", Music);
    r("TimeUp", TimeUp);
    r("Win", Win);
    r("Star1", Star1);
    r("Star2", Star2);
    r("Star3", Star3);
}

std::vector<MessageEntry> SoundManagerScript::messages() {
    return {
        classWide<&SoundManagerScript::playClickSound>("playClickSound"),
        classWide<&SoundManagerScript::playErrorSound>("playErrorSound"),
        classWide<&SoundManagerScript::playFindSound>("playFindSound"),
        classWide<&SoundManagerScript::playHintSound>("playHintSound"),
        classWide<&SoundManagerScript::playTimeUpSound>("playTimeUpSound"),
        classWide<&SoundManagerScript::playWinSound>("playWinSound"),
        classWide<&SoundManagerScript::playStar1Sound>("playStar1Sound"),
        classWide<&SoundManagerScript::playStar2Sound>("playStar2Sound"),
        classWide<&SoundManagerScript::playStar3Sound>("playStar3Sound"),
        classWide<&SoundManagerScript::playMusic>("playMusic"),
        classWide<&SoundManagerScript::stopMusic>("stopMusic"),
    };
}

// Handles are overwritten on every start, so the scene that started last decides which sources the
// whole game uses.
void SoundManagerScript::start() {
    struct Slot {
        const char* name;
        ObjectRef* ref;
    };
    // Each name must match the child's name exactly, including case, since the lookup below uses
    // plain equality.
    const Slot slots[] = {{"Click", &Click}, {"Error", &Error},   {"Find", &Find}, {"Hint", &Hint},
                          {"Music", &Music}, {"TimeUp", &TimeUp}, {"Win", &Win},   {"Star1", &Star1},
                          {"Star2", &Star2}, {"Star3", &Star3}};
    for (const Slot& slot : slots) {
        // Reset for each slot, so a missing child clears its handle instead of keeping one from an
        // earlier scene.
        SceneObject* child = nullptr;
        for (SceneObject* c : object().children())
            if (c->name == slot.name) {
                // The first match wins when two children share a name.
                child = c;
                break;
            }
        *slot.ref = ObjectRef(child);
    }
    // A source that played by itself would ignore the switch; the scene asks here instead.
    if (startMusic)
        playMusic();
}

AudioSource* SoundManagerScript::sourceOf(const ObjectRef& ref) {
    SceneObject* holder = ref.get();
    return holder ? holder->get<AudioSource>() : nullptr;
}

void SoundManagerScript::playClickSound() {
    playGated(Click, GeneralSettings::soundOn, true);
}
void SoundManagerScript::playErrorSound() {
    playGated(Error, GeneralSettings::soundOn, false);
}
void SoundManagerScript::playFindSound() {
    playGated(Find, GeneralSettings::soundOn, false);
}
void SoundManagerScript::playHintSound() {
    playGated(Hint, GeneralSettings::soundOn, false);
}
void SoundManagerScript::playTimeUpSound() {
    playGated(TimeUp, GeneralSettings::soundOn, false);
}
void SoundManagerScript::playWinSound() {
    playGated(Win, GeneralSettings::soundOn, false);
}
void SoundManagerScript::playStar1Sound() {
    playGated(Star1, GeneralSettings::soundOn, false);
}
void SoundManagerScript::playStar2Sound() {
    playGated(Star2, GeneralSettings::soundOn, false);
}
void SoundManagerScript::playStar3Sound() {
    playGated(Star3, GeneralSettings::soundOn, false);
}
void SoundManagerScript::playMusic() {
    playGated(Music, GeneralSettings::musicOn, false);
}

void SoundManagerScript::stopMusic() {
    // The music switch is not consulted here, so music can still be stopped after the setting has
    // been turned off.
    if (AudioSource* source = sourceOf(Music); source && source->isPlaying())
        source->stop();
}

} // namespace reef
