#pragma once
#include "platform/Behaviour.hpp"
#include "platform/ClassWideDefaults.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"
#include "platform/Reflector.hpp"

#include <string_view>
#include <vector>

namespace reef {

class AudioSource;

/// Gathers the game's audio sources from its direct children and plays them through the sound and music
/// switches. The sources are class-wide, so any code plays a sound without holding the behaviour.
class SoundManagerScript : public BehaviourOf<SoundManagerScript> {
public:
    static constexpr std::string_view typeName = "SoundManagerScript";

    // Class-wide handles to the children carrying each sound's source (empty until a scene provides them).
    static inline ObjectRef Click;  ///< Child "Click".
    static inline ObjectRef Error;  ///< Child "Error".
    static inline ObjectRef Find;   ///< Child "Find".
    static inline ObjectRef Hint;   ///< Child "Hint".
    static inline ObjectRef Music;  ///< Child "Music".
    static inline ObjectRef TimeUp; ///< Child "TimeUp".
    static inline ObjectRef Win;    ///< Child "Win".
    static inline ObjectRef Star1;  ///< Child "Star1".
    static inline ObjectRef Star2;  ///< Child "Star2".
    static inline ObjectRef Star3;  ///< Child "Star3".

    /// Starts the music through the music switch once the sources are taken (the level's own music).
    bool startMusic = false;

    void reflect(Reflector& r) override { r("startMusic", startMusic); }

    static void reflectStatics(Reflector& r);
    /// Restores every class-wide field to its initial value.
    static void resetStatics() { defaults.restore(); }
    static std::vector<MessageEntry> messages();

    /// When its scene starts: takes the ten sources from the direct children of the same names, then starts
    /// the music if `startMusic` asks for it.
    void start() override;

    /// Plays the click sound when sound is on, restarting it if it plays.
    static void playClickSound();
    /// Plays the error sound when sound is on and it is not playing.
    static void playErrorSound();
    /// Plays the find sound when sound is on and it is not playing.
    static void playFindSound();
    /// Plays the hint sound when sound is on and it is not playing.
    static void playHintSound();
    /// Plays the time-up sound when sound is on and it is not playing.
    static void playTimeUpSound();
    /// Plays the win sound when sound is on and it is not playing.
    static void playWinSound();
    /// Plays the first star's sound when sound is on and it is not playing.
    static void playStar1Sound();
    /// Plays the second star's sound when sound is on and it is not playing.
    static void playStar2Sound();
    /// Plays the third star's sound when sound is on and it is not playing.
    static void playStar3Sound();
    /// Starts the music when music is on and it is not playing.
    static void playMusic();
    /// Stops the music when it is playing.
    static void stopMusic();

    /// Plays `ref`'s source when the switch `gate` is 1; `restart` plays over a sound that is still playing.
    static void playGated(const ObjectRef& ref, int gate, bool restart);
    /// The audio source behind a handle, or nullptr when the object or its source is gone.
    static AudioSource* sourceOf(const ObjectRef& ref);

private:
    static const ClassWideDefaults defaults;
};

} // namespace reef
