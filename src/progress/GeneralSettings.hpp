#pragma once
#include "platform/Behaviour.hpp"
#include "platform/ClassWideDefaults.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"
#include "progress/SceneNames.hpp"

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace reef {

class SceneObject;

/// The holder of the player's progress, the switches and the game's tuning values, names and texts.
/// Lives on the start-up scene's "GeneralSettings" object, survives every scene load, and keeps almost all
/// of its state class-wide so that every scene reads and writes it directly.
class GeneralSettings : public BehaviourOf<GeneralSettings> {
public:
    static constexpr std::string_view typeName = "GeneralSettings";
    /// The object that holds it is named after the type.
    static constexpr std::string_view objectName = typeName;

    /// Levels in one world; every progress list has this many entries (index = level - 1).
    static constexpr int levelsPerWorld = 27;
    /// Level-state code of a locked level; a stored state below it is damage.
    static constexpr int lockedState = -1;
    /// Level-state code of a level won with every star; a stored state above it is damage.
    static constexpr int bestState = 3;
    /// Number of worlds (1 to 3).
    static constexpr int worldCount = 3;

    // Preference keys.
    static constexpr std::string_view firstWorldLevelsKey = "FIRST_WORLD_LEVELS";
    static constexpr std::string_view secondWorldLevelsKey = "SECOND_WORLD_LEVELS";
    static constexpr std::string_view thirdWorldLevelsKey = "THIRD_WORLD_LEVELS";
    static constexpr std::string_view firstWorldScoresKey = "FIRST_WORLD_SCORES";
    static constexpr std::string_view secondWorldScoresKey = "SECOND_WORLD_SCORES";
    static constexpr std::string_view thirdWorldScoresKey = "THIRD_WORLD_SCORES";
    static constexpr std::string_view totalCoinsKey = "TOTAL_COINS_PREF";
    static constexpr std::string_view gameMusicKey = "GAME_MUSIC";
    static constexpr std::string_view gameSoundKey = "GAME_SOUND";
    static constexpr std::string_view worldKey = "WORLD_PREF";
    static constexpr std::string_view levelKey = "LEVEL_PREF";
    static constexpr std::string_view ratedAppKey = "RATED_APP";
    static constexpr std::string_view lastDayKey = "LAST_DAY";

    // Default stored texts of the lists.
    static constexpr std::string_view firstWorldLevelsDefault =
        "0#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1";
    static constexpr std::string_view lockedWorldLevelsDefault =
        "-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1#-1";
    static constexpr std::string_view scoresDefault = "0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0#0";

    /// The scenes this behaviour opens by name.
    static constexpr std::string_view scenesLoaded[] = {SceneNames::mainMenu};

    // --- list helpers (safe for any world or level number) ---
    /// The stars list of world 1 to 3, or nullptr for any other number.
    static std::vector<int>* starsOf(int world);
    /// The scores list of world 1 to 3, or nullptr for any other number.
    static std::vector<int>* scoresOf(int world);
    /// Level-state code of a level; -1 (locked) for a world or level out of range.
    static int levelState(int world, int level);
    /// Best points of a level; 0 for a world or level out of range.
    static int levelScore(int world, int level);
    /// Formats a list as its stored text: decimal entries joined by "#".
    static std::string formatList(const std::vector<int>& list);
    /// Parses a stored list; a damaged text (an entry that is not an int from `lowest` to `highest`, or
    /// not 27 entries) is repaired entry by entry from `defaultText`, with one log line naming `key`.
    static std::vector<int> parseList(std::string_view text, std::string_view defaultText,
                                      std::string_view key, int lowest, int highest);
    /// The same for a list whose entries may be any int (the scores).
    static std::vector<int> parseList(std::string_view text, std::string_view defaultText,
                                      std::string_view key) {
        return parseList(text, defaultText, key, std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max());
    }

    // --- progress lists (27 entries each, index = level - 1) ---
    /// Level-state codes of world 1: -1 locked, 0 open without a star, 1 to 3 best stars.
    static inline std::vector<int> World1Stars =
        parseList(firstWorldLevelsDefault, firstWorldLevelsDefault, firstWorldLevelsKey);
    /// Level-state codes of world 2.
    static inline std::vector<int> World2Stars =
        parseList(lockedWorldLevelsDefault, lockedWorldLevelsDefault, secondWorldLevelsKey);
    /// Level-state codes of world 3.
    static inline std::vector<int> World3Stars =
        parseList(lockedWorldLevelsDefault, lockedWorldLevelsDefault, thirdWorldLevelsKey);
    /// Best points per level of world 1; 0 = never scored.
    static inline std::vector<int> World1Scores =
        parseList(scoresDefault, scoresDefault, firstWorldScoresKey);
    /// Best points per level of world 2.
    static inline std::vector<int> World2Scores =
        parseList(scoresDefault, scoresDefault, secondWorldScoresKey);
    /// Best points per level of world 3.
    static inline std::vector<int> World3Scores =
        parseList(scoresDefault, scoresDefault, thirdWorldScoresKey);
    /// Stored text of World1Scores.
    static inline std::string World1ScoresString = std::string(scoresDefault);
    /// Stored text of World2Scores.
    static inline std::string World2ScoresString = std::string(scoresDefault);
    /// Stored text of World3Scores.
    static inline std::string World3ScoresString = std::string(scoresDefault);

    // --- derived values, recomputed from the lists ---
    /// Sum of all 81 score entries.
    static inline int totalScore = 0;
    /// Per world, the sum of its level-state codes that are 0 or more.
    static inline std::vector<int> EarnedStarsPerWorld{0, 0, 0};
    /// Per world, 1 when it counts as completed (every level at least one star, 54 stars), else 0.
    static inline std::vector<int> hasOneStarOnAll{0, 0, 0};

    // --- stored single values and run-time values ---
    /// Coins owned.
    static inline int totalCoins = 0;
    /// 1 music on, 0 off.
    static inline int musicOn = 1;
    /// 1 sound effects on, 0 off.
    static inline int soundOn = 1;
    /// Selected world, 1 to 3.
    static inline int worldNumber = 0;
    /// Selected level, 1 to 27.
    static inline int levelNumber = 0;
    /// 0: the main menu opens on its main panel; else the world whose level picker it opens on.
    static inline int loadLevelPicker = 0;
    /// Points of the level just won.
    static inline int currentPoints = 0;
    /// Coins granted for the level just won.
    static inline int currentGold = 0;
    /// Index of the object last chosen as the one to find (-1: none yet).
    static inline int lastRequestedObject = -1;
    /// Lost levels counted toward the next full-screen advert.
    static inline int interstitialCounter = 0;
    /// Set by the progress reset, cleared when the main menu starts.
    static inline bool restart = false;
    /// Last connectivity answer of the native host.
    static inline bool hasInternetConnection = false;
    /// 1 once the player rated the game or declined for good.
    static inline int RatedApp = 0;
    /// Rate-prompt flag; cleared at load.
    static inline bool ShouldShowRateDialog = false;
    /// Day number stored as "LAST_DAY" by a rating (never set by the game, so 0).
    static inline int CurrentDay = 0;
    /// Day of the last rate prompt (kept for the prompt's pacing; not read back).
    static inline int LastDay = 0;
    /// Rate prompts counted (kept for the prompt's pacing).
    static inline int RateCounter = 0;

    // --- tuning values ---
    /// Points per second left on the clock.
    static inline int pointsMultiplier = 500;
    /// Coins per hint.
    static inline int HINT_COST = 800;
    /// Coins for a win, indexed by stars won (0 to 3).
    static inline std::vector<int> coinsForStars{50, 100, 200, 300};
    /// Coins for a finished rewarded video.
    static inline int coinsForVideo = 500;
    /// Fraction of the level time left below which the first star is lost.
    static inline float star1Percent = 0.5f;
    /// Fraction of the level time left below which the second star is lost.
    static inline float star2Percent = 0.65f;
    /// Fraction of the level time left below which the third star is lost.
    static inline float star3Percent = 0.85f;
    /// Stars available in one world (27 levels x 3).
    static inline int totalStarsForWorlds = 81;
    /// Lost-level count at which a full-screen advert is requested.
    static inline int interstitialRate = 2;

    // --- names ---
    /// Title of world 1.
    static inline std::string W1Name = "Sea 1";
    /// Title of world 2.
    static inline std::string W2Name = "Sea 2";
    /// Title of world 3.
    static inline std::string W3Name = "Sea 3";
    /// Banner action name for the ad service.
    static inline std::string cms_banner_action = "cms_banner";
    /// Full-screen advert action at a level end.
    static inline std::string cms_interstitial_level_end = "cms_level_end";
    /// Rewarded-video action.
    static inline std::string cms_video_reward = "cms_video_reward";
    /// Action name for leaving the app.
    static inline std::string cms_interstitial_app_exit = "cms_app_exit";
    /// Action name for the app start.
    static inline std::string cms_app_start = "cms_app_start";
    /// User id sent with the hint analytics event.
    static inline std::string user_id = "no_user";

    // --- texts ---
    /// Main menu notice when offline.
    static inline std::string noInternetConnection = "There is no internet connection.";
    /// Try-again window after an incomplete world.
    static inline std::string tryAgainText =
        "Note:\nYou need to have at least one star on every level and collect 54 stars to enter the next "
        "kingdom. \nTry again!";
    /// Next-world window into world 2.
    static inline std::string goToKingdom2 =
        "Congratulations! \nYou have entered the kingdom of Sea 2! \nHappy hunt!";
    /// Next-world window into world 3.
    static inline std::string goToKingdom3 =
        "Congratulations! \nYou have entered the kingdom of Sea 3! \nHappy hunt!";
    /// Window after the last world.
    static inline std::string toBeContinued =
        "Well done!\nYou've passed through all three Sea kingdoms, stay tuned for more!\nTo be continued...";
    /// Locked-world notice.
    static inline std::string lockedWorld =
        "Note:\nYou need to have at least one star on every level and collect 54 stars to enter the kingdom.";
    /// Reset confirmation.
    static inline std::string resetText = "Would you like to reset progress?";
    /// Notice when no rewarded video is ready.
    static inline std::string noVideo = "There is no video to show at the moment.";
    /// Start of the notice after a rewarded video.
    static inline std::string videoFinished = "Thank you for watching the video.\nYou have earned ";

    // --- per instance ---
    /// Stored text of World1Stars.
    std::string World1LevelState;
    /// Stored text of World2Stars.
    std::string World2LevelState;
    /// Stored text of World3Stars.
    std::string World3LevelState;

    void reflect(Reflector& r) override;
    static void reflectStatics(Reflector& r);
    /// Restores every class-wide field to its initial value.
    static void resetStatics() { defaults.restore(); }
    static std::vector<MessageEntry> messages();
    /// The operations the native host may call: its connectivity answer and the rating screen's.
    static constexpr std::string_view internetNotice = "HasInternetConnection";
    static constexpr std::string_view dontRateNotice = "DontRateDialog";
    static constexpr std::string_view closeRateNotice = "CloseRateDialog";
    static constexpr std::string_view hostNotices[] = {internetNotice, dontRateNotice, closeRateNotice};
    /// The connectivity notice's text for "connected"; any other text reads as offline.
    static constexpr std::string_view internetYes = "YES";

    /// Creation: survive scene loads, load the progress, open the main menu.
    void awake() override;

    // --- progress store ---
    /// Parses the three level-state texts into the stars lists.
    void GetStarsForWorlds();
    /// Parses the three score texts into the score lists, then GetTotalScore().
    void GetScores();
    /// totalScore := the sum of every score entry.
    void GetTotalScore();
    /// Stores the three stars lists (one commit), then CalculateEarnedStars().
    void SaveStarsForWorlds();
    /// Stores the three score lists (one commit).
    void SaveScores();
    /// Recomputes EarnedStarsPerWorld, then CheckIfWorldsHaveOneStar().
    void CalculateEarnedStars();

    // --- scoring and unlocking ---
    /// Points for `time` seconds left; keeps the best score of the selected level and stores the scores.
    void CalculatePoints(float time);
    /// Records `state` stars for a level (the best stays), opens the next level, stores.
    void UpdateLevelState(int world, int level, int state);
    /// Recomputes hasOneStarOnAll.
    void CheckIfWorldsHaveOneStar();
    /// Whether the first level of the world with zero-based index `world` is open.
    bool FirstLevelUnlocked(int world);
    /// Opens the first level of world 2 (index 1) or 3 (index 2), then stores.
    void UnlockFirstLevel(int world);
    /// Returns to the main menu on the level picker of `world`.
    void ShowLevelPickerForWorld(int world);
    /// Selects the world typed into the text-entry field on `field` (1 when it is no number).
    void setWorld(SceneObject* field);
    /// Selects the level typed into the text-entry field on `field` (1 when it is no number).
    void setLevel(SceneObject* field);
    /// Wipes stars and scores (coins, switches and selection stay) and returns to the main menu.
    void ResetProgress();

    // --- rate prompt and host notices ---
    /// Hands the player's rating to the host and records it when the host took it.
    void ShowRateDialog(int stars);
    /// The host's answer to the rate prompt: "no" records a final refusal; the host is told either way.
    void DontRateDialog(std::string state);
    /// Presses the rate panel's close control, as the player would.
    void CloseRateDialog();
    /// The host's connectivity answer: online only for exactly "YES".
    void HasInternetConnection(std::string YN);
    /// Sends the hint analytics event with the user id.
    void HintForFlurry();

    // --- sound switches ---
    /// Flips the sound-effects switch and stores it.
    void ToggleSound();
    /// Flips the music switch, stops or starts the music, and stores it.
    void ToggleMusic();

private:
    static const ClassWideDefaults defaults;
};

} // namespace reef
