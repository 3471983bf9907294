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

/// A self-contained sound box with its own switches, reached through one shared instance; it survives
/// scene loads once its scene starts.
class SoundManager : public BehaviourOf<SoundManager> {
public:
    static constexpr std::string_view typeName = "SoundManager";
    /// The object that holds it is named after the type.
    static constexpr std::string_view objectName = typeName;
    static constexpr std::string_view soundOnKey = "SoundOn";
    static constexpr std::string_view musicOnKey = "MusicOn";

    /// 1: effects may play; any other value: off.
    int soundOn = 1;
    /// 1: background music may play; any other value: off.
    int musicOn = 1;
    // Objects carrying one audio source each, set in the scene.
    ObjectRef buttonClick; ///< Button click.
    ObjectRef swim;        ///< Swim.
    ObjectRef crash;       ///< Crash.
    ObjectRef bgMusic;     ///< Background music.
    ObjectRef bubbles;     ///< Bubbles.
    ObjectRef bomb;        ///< Bomb.
    ObjectRef coingold;    ///< Gold coin.
    ObjectRef coinred;     ///< Red coin.
    ObjectRef coinhorse1;  ///< First seahorse coin.
    ObjectRef coinhorse2;  ///< Second seahorse coin.
    ObjectRef coinblue;    ///< Blue coin.
    ObjectRef coinqueen;   ///< Queen coin.

    /// The shared sound box's object (empty until first asked for).
    static inline ObjectRef instance;

    void reflect(Reflector& r) override;
    static void reflectStatics(Reflector& r);
    /// Restores every class-wide field to its initial value.
    static void resetStatics() { defaults.restore(); }
    static std::vector<MessageEntry> messages();

    /// The shared sound box: the remembered one, else the first one in the loaded scenes (nullptr if none).
    static SoundManager* Instance();

    /// When its scene starts: survives scene loads and takes its switches from the store when it holds them.
    void start() override;

    void play_buttonClick(); ///< Plays buttonClick when it has a clip and sound is on.
    void play_Swim();        ///< Plays swim when it has a clip and sound is on.
    void play_Crash();       ///< Plays crash when it has a clip and sound is on.
    void play_Bomb();        ///< Plays bomb when it has a clip and sound is on.
    void play_CoinGold();    ///< Plays coingold when it has a clip and sound is on.
    void play_CoinQueen();   ///< Plays coinqueen when it has a clip and sound is on.
    void play_CoinHorse1();  ///< Plays coinhorse1 when it has a clip and sound is on.
    void play_CoinHorse2();  ///< Plays coinhorse2 when it has a clip and sound is on.
    void play_CoinRed();     ///< Plays coinred when it has a clip and sound is on.
    void play_CoinBlue();    ///< Plays coinblue when it has a clip and sound is on.
    void play_Bubbles();     ///< Plays bubbles when it has a clip and sound is on.
    void play_BgMusic();     ///< Plays bgMusic when it has a clip and music is on.
    void stop_BgMusic();     ///< Stops bgMusic when it has a clip.

private:
    void playWhen(const ObjectRef& source, int gate);

private:
    static const ClassWideDefaults defaults;
};

} // namespace reef
