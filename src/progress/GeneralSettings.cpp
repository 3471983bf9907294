/*
 * Keeps the player's stars and scores per world and level, stores them as '#'-joined text, and
 * derives totals and world completion from them. At start awake() reads the stored texts, parses
 * them into class-wide lists, computes the sums and opens the main menu. Later results change the
 * lists, and the Save functions write them back. Completion depends on the star sums, which depend
 * on the parsed lists, so they must be refreshed in that order. The remaining operations serve the
 * rate prompt, the host's notices and the sound switches.
 */
#include "progress/GeneralSettings.hpp"

#include "bridges/HostActivity.hpp"
#include "level/FirstLevelGuide.hpp"
#include "platform/Engine.hpp"
#include "platform/InputField.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "sound/SoundManagerScript.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>

namespace reef {

namespace {

// CloseRateDialog() splits this at the first slash: the panel's name, then the path below it.
constexpr std::string_view closeRateButtonPath = "PanelRate/PopUpShop/CloseButton";

/// An int written as an optional leading minus and decimal digits, within the int range.
bool parseStrictInt(std::string_view piece, int& out) {
    if (piece.empty() || piece.front() == '+')
        return false;
    const char* end = piece.data() + piece.size();
    auto [ptr, ec] = std::from_chars(piece.data(), end, out);
    // The whole piece must be used up: "12x" is refused, although `out` already holds 12 by then,
    // so callers must go by the result.
    return ec == std::errc() && ptr == end;
}

/// The sum of a list, held to the int range so that absurd stored values cannot overflow it.
int clampedSum(const std::vector<int>& list, bool onlyOpen) {
    // The wide type holds the running sum. With `onlyOpen` negative entries are skipped: {3, -1,
    // 0, 2} gives 5 instead of 4.
    long long sum = 0;
    for (int v : list)
        if (!onlyOpen || v >= 0)
            sum += v;
    if (sum > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// The sign is tested before the cast, which would turn a negative index into a huge one.
int entryOr(const std::vector<int>& list, int index, int fallback) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size() ? list[static_cast<std::size_t>(index)]
                                                                       : fallback;
}

} // namespace

// After the header's initialisers, so these are the values every reset goes back to.
const ClassWideDefaults GeneralSettings::defaults{&GeneralSettings::reflectStatics};

// The instance itself holds just the stored level texts; the lists parsed from them are
// class-wide.
void GeneralSettings::reflect(Reflector& r) {
    r("World1LevelState", World1LevelState);
    r("World2LevelState", World2LevelState);
    r("World3LevelState", World3LevelState);
}

// The `defaults` record is built through this function, so a class-wide field that is not named
// here is not part of what it remembers.
void GeneralSettings::reflectStatics(Reflector& r) {
    r("World1Stars", World1Stars);
    r("World2Stars", World2Stars);
    r("World3Stars", World3Stars);
    r("World1Scores", World1Scores);
    r("World2Scores", World2Scores);
    r("World3Scores", World3Scores);
    r("World1ScoresString", World1ScoresString);
    r("World2ScoresString", World2ScoresString);
    r("World3ScoresString", World3ScoresString);
    r("totalScore", totalScore);
    r("EarnedStarsPerWorld", EarnedStarsPerWorld);
    r("hasOneStarOnAll", hasOneStarOnAll);
    r("totalCoins", totalCoins);
    r("musicOn", musicOn);
    r("soundOn", soundOn);
    r("worldNumber", worldNumber);
    r("levelNumber", levelNumber);
    r("loadLevelPicker", loadLevelPicker);
    r("currentPoints", currentPoints);
    r("currentGold", currentGold);
    r("lastRequestedObject", lastRequestedObject);
    r("interstitialCounter", interstitialCounter);
    r("restart", restart);
    r("hasInternetConnection", hasInternetConnection);
    r("RatedApp", RatedApp);
    r("ShouldShowRateDialog", ShouldShowRateDialog);
    r("CurrentDay", CurrentDay);
    r("LastDay", LastDay);
    r("RateCounter", RateCounter);
    r("pointsMultiplier", pointsMultiplier);
    r("HINT_COST", HINT_COST);
    r("coinsForStars", coinsForStars);
    r("coinsForVideo", coinsForVideo);
    r("star1Percent", star1Percent);
    r("star2Percent", star2Percent);
    r("star3Percent", star3Percent);
    r("totalStarsForWorlds", totalStarsForWorlds);
    r("interstitialRate", interstitialRate);
    r("W1Name", W1Name);
    r("W2Name", W2Name);
    r("W3Name", W3Name);
    r("cms_banner_action", cms_banner_action);
    r("cms_interstitial_level_end", cms_interstitial_level_end);
    r("cms_video_reward", cms_video_reward);
    r("cms_interstitial_app_exit", cms_interstitial_app_exit);
    r("cms_app_start", cms_app_start);
    r("user_id", user_id);
    r("noInternetConnection", noInternetConnection);
    r("tryAgainText", tryAgainText);
    r("goToKingdom2", goToKingdom2);
    r("goToKingdom3", goToKingdom3);
    r("toBeContinued", toBeContinued);
    r("lockedWorld", lockedWorld);
    r("resetText", resetText);
    r("noVideo", noVideo);
    r("videoFinished", videoFinished);
}

// Senders find an operation by the text given here, so renaming a method must not change its
// string.
std::vector<MessageEntry> GeneralSettings::messages() {
    return {
        message<&GeneralSettings::GetStarsForWorlds>("GetStarsForWorlds"),
        message<&GeneralSettings::GetScores>("GetScores"),
        message<&GeneralSettings::GetTotalScore>("GetTotalScore"),
        message<&GeneralSettings::SaveStarsForWorlds>("SaveStarsForWorlds"),
        message<&GeneralSettings::SaveScores>("SaveScores"),
        message<&GeneralSettings::CalculateEarnedStars>("CalculateEarnedStars"),
        message<&GeneralSettings::CalculatePoints>("CalculatePoints"),
        message<&GeneralSettings::CheckIfWorldsHaveOneStar>("CheckIfWorldsHaveOneStar"),
        message<&GeneralSettings::FirstLevelUnlocked>("FirstLevelUnlocked"),
        message<&GeneralSettings::UnlockFirstLevel>("UnlockFirstLevel"),
        message<&GeneralSettings::ShowLevelPickerForWorld>("ShowLevelPickerForWorld"),
        message<&GeneralSettings::setWorld>("setWorld"),
        message<&GeneralSettings::setLevel>("setLevel"),
        message<&GeneralSettings::ResetProgress>("ResetProgress"),
        message<&GeneralSettings::ShowRateDialog>("ShowRateDialog"),
        message<&GeneralSettings::DontRateDialog>(dontRateNotice),
        message<&GeneralSettings::CloseRateDialog>(closeRateNotice),
        message<&GeneralSettings::HasInternetConnection>(internetNotice),
        message<&GeneralSettings::HintForFlurry>("HintForFlurry"),
        message<&GeneralSettings::ToggleSound>("ToggleSound"),
        message<&GeneralSettings::ToggleMusic>("ToggleMusic"),
    };
}

// --- list helpers ---

std::vector<int>* GeneralSettings::starsOf(int world) {
    // Worlds count from 1. The result points at the live list, so writing through it changes the
    // progress itself; other world numbers give nullptr.
    switch (world) {
    case 1:
        return &World1Stars;
    case 2:
        return &World2Stars;
    case 3:
        return &World3Stars;
    default:
        return nullptr;
    }
}

// Same numbering and same live access as starsOf(), for scores.
std::vector<int>* GeneralSettings::scoresOf(int world) {
    switch (world) {
    case 1:
        return &World1Scores;
    case 2:
        return &World2Scores;
    case 3:
        return &World3Scores;
    default:
        return nullptr;
    }
}

int GeneralSettings::levelState(int world, int level) {
    const std::vector<int>* list = starsOf(world);
    // Levels count from 1 and list entries from 0. An unknown world or level gives -1, the same
    // value as a level that is not open yet.
    return list ? entryOr(*list, level - 1, -1) : -1;
}

int GeneralSettings::levelScore(int world, int level) {
    const std::vector<int>* list = scoresOf(world);
    // An unknown world or level reads as a score of 0.
    return list ? entryOr(*list, level - 1, 0) : 0;
}

// {3, 0, -1} becomes "3#0#-1", the form parseList() reads back; an empty list gives an empty text.
std::string GeneralSettings::formatList(const std::vector<int>& list) {
    std::string text;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0)
            text += '#';
        text += std::to_string(list[i]);
    }
    return text;
}

std::vector<int> GeneralSettings::parseList(std::string_view text, std::string_view defaultText,
                                            std::string_view key, int lowest, int highest) {
    const auto count = static_cast<std::size_t>(levelsPerWorld);
    // An empty optional marks an unreadable entry, which a plain number could not do, since 0 and
    // -1 are real values.
    std::vector<std::optional<int>> pieces;
    pieces.reserve(count);
    bool damaged = false;
    std::size_t begin = 0;
    // Entries past the last level are only counted as damage, so a huge stored text costs no memory.
    while (pieces.size() <= count) {
        // An empty text, a doubled '#' or one at the end yields an empty piece, which fails the
        // number test and counts as damage.
        std::size_t end = text.find('#', begin);
        std::string_view piece =
            text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
        int value = 0;
        // A well-formed number outside lowest..highest is treated like an unreadable one.
        if (parseStrictInt(piece, value) && value >= lowest && value <= highest) {
            pieces.emplace_back(value);
        } else {
            // Keep the slot so later entries stay at their levels.
            pieces.emplace_back();
            damaged = true;
        }
        if (end == std::string_view::npos)
            break;
        begin = end + 1;
    }
    // The loop stops at one piece more than there are levels, so a text that is too long fails
    // this count just as a short one does.
    if (!damaged && pieces.size() == count) {
        std::vector<int> values;
        values.reserve(count);
        // Without damage no slot is empty, so each can be read directly.
        for (const auto& p : pieces)
            values.push_back(*p);
        return values;
    }

    // A store changed from outside: keep every readable entry and fill the rest from the key's default,
    // so one bad piece costs one level, not the whole world.
    std::vector<int> defaults;
    // The inner call gets the default as its own text, so it cannot recurse again. If the default
    // is itself damaged, its gaps become 0.
    if (defaultText != text)
        defaults = parseList(defaultText, defaultText, key, lowest, highest);
    defaults.resize(count, 0);
    std::vector<int> repaired(count);
    // With "3#x#2" levels 1 and 3 keep 3 and 2, while level 2 and the missing ones after 3 come
    // from the default. Entries past the last level are dropped.
    for (std::size_t i = 0; i < count; ++i)
        repaired[i] = i < pieces.size() && pieces[i] ? *pieces[i] : defaults[i];
    // The store is not touched here; the repaired values reach it with the next save of that list.
    Log::write("Damaged progress list under " + std::string(key) + " repaired");
    return repaired;
}

// --- progress store ---

void GeneralSettings::awake() {
    // The object must outlive the scene change at the end of this function, since it carries the
    // settings through the game.
    engine().dontDestroyOnLoad(&object());

    ShouldShowRateDialog = false;
    Log::write(std::string("SHOULD SHOW RATE = ") + (ShouldShowRateDialog ? "True" : "False"));

    PrefsStore& prefs = engine().prefs();
    // Music and sound are on until the player has switched them off.
    musicOn = prefs.getInt(gameMusicKey, 1);
    soundOn = prefs.getInt(gameSoundKey, 1);

    // World 1 has a default of its own; worlds 2 and 3 share the locked one.
    World1LevelState = prefs.getString(firstWorldLevelsKey, firstWorldLevelsDefault);
    World2LevelState = prefs.getString(secondWorldLevelsKey, lockedWorldLevelsDefault);
    World3LevelState = prefs.getString(thirdWorldLevelsKey, lockedWorldLevelsDefault);

    World1ScoresString = prefs.getString(firstWorldScoresKey, scoresDefault);
    World2ScoresString = prefs.getString(secondWorldScoresKey, scoresDefault);
    World3ScoresString = prefs.getString(thirdWorldScoresKey, scoresDefault);

    GetScores();

    // Placeholders of full length; CalculateEarnedStars() below fills in the real values.
    EarnedStarsPerWorld = {0, 0, 0};
    hasOneStarOnAll = {0, 0, 0};

    GetStarsForWorlds();

    worldNumber = prefs.getInt(worldKey, 1);
    levelNumber = prefs.getInt(levelKey, 1);
    totalCoins = prefs.getInt(totalCoinsKey, 2000);

    coinsForStars = {50, 100, 200, 300};
    coinsForVideo = 500;

    // Needs the star lists that GetStarsForWorlds() has just parsed.
    CalculateEarnedStars();

    // The menu is requested last, once lists, sums and switches are filled in.
    engine().loadScene(SceneNames::mainMenu);
}

void GeneralSettings::GetStarsForWorlds() {
    // The limits make any state outside lockedState..bestState count as damage, so it is replaced
    // from the world's default. The key only names the list in the log.
    World1Stars =
        parseList(World1LevelState, firstWorldLevelsDefault, firstWorldLevelsKey, lockedState, bestState);
    World2Stars =
        parseList(World2LevelState, lockedWorldLevelsDefault, secondWorldLevelsKey, lockedState, bestState);
    World3Stars =
        parseList(World3LevelState, lockedWorldLevelsDefault, thirdWorldLevelsKey, lockedState, bestState);
}

void GeneralSettings::GetScores() {
    World1Scores = parseList(World1ScoresString, scoresDefault, firstWorldScoresKey);
    World2Scores = parseList(World2ScoresString, scoresDefault, secondWorldScoresKey);
    World3Scores = parseList(World3ScoresString, scoresDefault, thirdWorldScoresKey);
    // The total is derived from the lists, so it is refreshed whenever they are read anew.
    GetTotalScore();
}

void GeneralSettings::GetTotalScore() {
    // Each world's sum fits an int, but three together may not. Casting the first term makes both
    // additions run in long long, and the result is then held to the int range.
    long long sum = static_cast<long long>(clampedSum(World1Scores, false)) +
                    clampedSum(World2Scores, false) + clampedSum(World3Scores, false);
    totalScore = static_cast<int>(
        std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void GeneralSettings::SaveStarsForWorlds() {
    PrefsStore& prefs = engine().prefs();
    // The text field and the store get the same value, so a later GetStarsForWorlds() reads back
    // what was saved.
    World1LevelState = formatList(World1Stars);
    prefs.setString(firstWorldLevelsKey, World1LevelState);
    World2LevelState = formatList(World2Stars);
    prefs.setString(secondWorldLevelsKey, World2LevelState);
    World3LevelState = formatList(World3Stars);
    prefs.setString(thirdWorldLevelsKey, World3LevelState);
    prefs.save();
    // Earned stars and completion follow each save, so callers that change a star list need not
    // refresh them.
    CalculateEarnedStars();
}

// The total score is not refreshed here; a caller that has changed a score calls GetTotalScore()
// itself, as CalculatePoints() does.
void GeneralSettings::SaveScores() {
    PrefsStore& prefs = engine().prefs();
    World1ScoresString = formatList(World1Scores);
    prefs.setString(firstWorldScoresKey, World1ScoresString);
    World2ScoresString = formatList(World2Scores);
    prefs.setString(secondWorldScoresKey, World2ScoresString);
    World3ScoresString = formatList(World3Scores);
    prefs.setString(thirdWorldScoresKey, World3ScoresString);
    prefs.save();
}

void GeneralSettings::CalculateEarnedStars() {
    // Locked levels hold -1 and would each take a star off the sum, so they are left out.
    EarnedStarsPerWorld = {clampedSum(World1Stars, true), clampedSum(World2Stars, true),
                           clampedSum(World3Stars, true)};
    // Must come after the sums, which it compares with the threshold.
    CheckIfWorldsHaveOneStar();
}

// --- scoring and unlocking ---

void GeneralSettings::CalculatePoints(float time) {
    // Fractions are dropped: a multiplier of 3 and a time of 2.5 give 7.5, hence 7 points.
    float points = std::floor(static_cast<float>(pointsMultiplier) * time);
    currentPoints = clampToInt(points);

    std::vector<int>& scores = worldNumber == 1   ? World1Scores
                               : worldNumber == 2 ? World2Scores
                                                  : World3Scores;
    int index = levelNumber - 1;
    // Only a better result replaces the stored score. A level number outside the list changes no
    // score, but currentPoints is set and the lists are saved all the same.
    if (index >= 0 && static_cast<std::size_t>(index) < scores.size() &&
        scores[static_cast<std::size_t>(index)] < currentPoints)
        scores[static_cast<std::size_t>(index)] = currentPoints;

    SaveScores();
    GetTotalScore();
}

void GeneralSettings::UpdateLevelState(int world, int level, int state) {
    std::vector<int>* stars = starsOf(world);
    // A level number outside the list names no level: nothing to record or open, but the lists are stored.
    if (stars && level >= 1 && static_cast<std::size_t>(level) <= stars->size()) {
        std::vector<int>& list = *stars;
        std::size_t index = static_cast<std::size_t>(level - 1);
        // The state can only rise, so a poorer replay does not cost stars already earned.
        if (state > list[index])
            list[index] = state;
        // The level number, counted from 1, is also the index of the level after it: finishing
        // level 4 (index 3) opens index 4. The last level has no successor.
        if (level != levelsPerWorld && static_cast<std::size_t>(level) < list.size()) {
            int& next = list[static_cast<std::size_t>(level)];
            // -1 is locked and 0 is open without stars, so a next level that already has stars is
            // left alone.
            if (next == -1) {
                next = 0;
            } else if (world == 2 && entryOr(hasOneStarOnAll, 1, 0) != 0 && !World3Stars.empty() &&
                       World3Stars[0] == -1) {
                // Replaying an already open level of a completed world 2 opens world 3 too.
                World3Stars[0] = 0;
            }
        }
    }
    // The completion flags change only in this call, so the world 2 test above saw them as they
    // were before this result.
    SaveStarsForWorlds();
}

void GeneralSettings::CheckIfWorldsHaveOneStar() {
    // Two thirds of a world's stars, with the division first: 90 gives 60, and 50 gives 32 because
    // 50 / 3 is cut to 16.
    const int threshold = (totalStarsForWorlds / 3) * 2;
    // Makes sure each world has a slot before the loop writes by index, whatever length the list
    // had.
    hasOneStarOnAll.resize(static_cast<std::size_t>(worldCount), 0);
    for (int w = 1; w <= worldCount; ++w) {
        const std::vector<int>& list = *starsOf(w);
        bool completed = true;
        // A locked level and an open one without stars both block completion.
        for (int v : list)
            if (v == -1 || v == 0)
                completed = false;
        // Having a star everywhere is not enough; the world's sum must also reach the threshold. A
        // missing sum counts as 0.
        if (entryOr(EarnedStarsPerWorld, w - 1, 0) < threshold)
            completed = false;
        hasOneStarOnAll[static_cast<std::size_t>(w - 1)] = completed ? 1 : 0;
    }
}

// Worlds count from 0 here, unlike in starsOf(): 0 asks about world 1 and 2 about world 3.
bool GeneralSettings::FirstLevelUnlocked(int world) {
    // Checked before the shift to a world number, so that no index can overflow it.
    if (world < 0 || world >= worldCount)
        return false;
    const std::vector<int>* list = starsOf(world + 1);
    return list && !list->empty() && (*list)[0] >= 0;
}

void GeneralSettings::UnlockFirstLevel(int world) {
    // Counted from 0 as in FirstLevelUnlocked(): 1 opens world 2 and 2 opens world 3. Other values
    // open nothing, but the lists are still saved.
    if (world == 1 || world == 2) {
        std::vector<int>& list = *starsOf(world + 1);
        if (!list.empty())
            list[0] = 0;
    }
    SaveStarsForWorlds();
}

void GeneralSettings::ShowLevelPickerForWorld(int world) {
    // Set before the scene is requested, so that the choice is already there when the menu loads.
    loadLevelPicker = world;
    engine().loadScene(SceneNames::mainMenu);
}

namespace {

/// The number typed into a field, as the manual selector reads it: surrounding blanks and a sign allowed.
int typedNumberOr1(const std::string& typed) {
    std::size_t first = typed.find_first_not_of(" \t\r\n");
    std::size_t last = typed.find_last_not_of(" \t\r\n");
    // An empty or all-blank entry counts as 1.
    if (first == std::string::npos)
        return 1;
    // The view points into `typed` and copies nothing, so it must not outlive it.
    std::string_view text(typed.data() + first, last - first + 1);
    // One sign at most: "+-3" is no number.
    if (!text.empty() && text.front() == '+' && (text.size() < 2 || text[1] != '-'))
        text.remove_prefix(1);
    int value = 0;
    // " +7 " gives 7 and "-2" gives -2; letters or a number too large for an int give 1.
    return parseStrictInt(text, value) ? value : 1;
}

// Gives nullptr, with a log line naming the operation, both when there is no object and when it
// has no InputField.
const InputField* fieldOn(SceneObject* field, std::string_view op) {
    const InputField* input = field ? field->get<InputField>() : nullptr;
    if (!input)
        Log::write(std::string(op) + ": no text-entry field given");
    return input;
}

} // namespace

// Without a usable field the current world stays. The typed number is not held to the existing
// worlds; starsOf() and scoresOf() answer nullptr for others.
void GeneralSettings::setWorld(SceneObject* field) {
    if (const InputField* input = fieldOn(field, "setWorld"))
        worldNumber = typedNumberOr1(input->text);
}

void GeneralSettings::setLevel(SceneObject* field) {
    if (const InputField* input = fieldOn(field, "setLevel"))
        levelNumber = typedNumberOr1(input->text);
}

// Clears levels, scores and the first-level guide's mark. Coins, sound switches and the rating
// answer are left as they are.
void GeneralSettings::ResetProgress() {
    PrefsStore& prefs = engine().prefs();
    prefs.deleteKey(firstWorldLevelsKey);
    prefs.deleteKey(secondWorldLevelsKey);
    prefs.deleteKey(thirdWorldLevelsKey);
    // With the keys gone these reads return the defaults, so the same parsing as at start rebuilds
    // the lists.
    World1LevelState = prefs.getString(firstWorldLevelsKey, firstWorldLevelsDefault);
    World2LevelState = prefs.getString(secondWorldLevelsKey, lockedWorldLevelsDefault);
    World3LevelState = prefs.getString(thirdWorldLevelsKey, lockedWorldLevelsDefault);
    GetStarsForWorlds();

    prefs.deleteKey(firstWorldScoresKey);
    prefs.deleteKey(secondWorldScoresKey);
    prefs.deleteKey(thirdWorldScoresKey);
    World1ScoresString = prefs.getString(firstWorldScoresKey, scoresDefault);
    World2ScoresString = prefs.getString(secondWorldScoresKey, scoresDefault);
    World3ScoresString = prefs.getString(thirdWorldScoresKey, scoresDefault);
    GetScores();

    // The first level teaches again after a reset.
    prefs.deleteKey(FirstLevelGuide::doneKey);
    // One save covers all the deletions above.
    prefs.save();
    restart = true;

    GetScores();
    GetStarsForWorlds();
    // Must follow the parsing of the star lists, or the sums would still show the old progress.
    CalculateEarnedStars();

    engine().loadScene(SceneNames::mainMenu);
}

// --- rate prompt and host notices ---

void GeneralSettings::ShowRateDialog(int stars) {
    PrefsStore& prefs = engine().prefs();
    // The day is stored before the host is called, so it is kept even if that call fails.
    prefs.setInt(lastDayKey, CurrentDay);
    prefs.save();
    ShouldShowRateDialog = false;
    // Any failure of the host, whatever it raises, is logged and the game goes on.
    try {
        HostActivity::RateApp(stars);
        // Reached only when RateApp() returned normally; after a failure the app does not count as
        // rated.
        RatedApp = 1;
        prefs.setInt(ratedAppKey, 1);
        prefs.save();
    } catch (...) {
        Log::write("Error contacting Android, RateApp");
    }
}

void GeneralSettings::DontRateDialog(std::string state) {
    // "no" is recorded like a rating given, in memory and in the store. Any other answer leaves
    // the flag alone, and the host is told either way.
    if (state == "no") {
        RatedApp = 1;
        PrefsStore& prefs = engine().prefs();
        prefs.setInt(ratedAppKey, 1);
        prefs.save();
    }
    try {
        HostActivity::DontRateApp();
    } catch (...) {
        Log::write("Error contacting Android, DontRateApp");
    }
}

void GeneralSettings::CloseRateDialog() {
    // The panel hangs inside its scene's canvas, so the path starts at the open panel wherever it is.
    const std::string_view panelName = closeRateButtonPath.substr(0, closeRateButtonPath.find('/'));
    SceneObject* panel = engine().find(panelName);
    SceneObject* close = panel ? panel->findChild(closeRateButtonPath.substr(panelName.size() + 1)) : nullptr;
    // Closing goes through a press of the panel's own control, so whatever that control does
    // happens here too. A missing panel or control, or a refused press, is only logged.
    if (!close || !engine().clickUi(close))
        Log::write("CloseRateDialog: no rate panel close control to press");
}

void GeneralSettings::HasInternetConnection(std::string YN) {
    // Only the exact text of internetYes means connected; anything else, an empty text included,
    // means not.
    hasInternetConnection = YN == internetYes;
}

void GeneralSettings::HintForFlurry() {
    // A failing host costs only this notice and a log line; no setting depends on the outcome.
    try {
        HostActivity::HintForFlurry(user_id);
    } catch (...) {
        Log::write("Error contacting Android, HintForFlurry");
    }
}

// --- sound switches ---

void GeneralSettings::ToggleSound() {
    // Any nonzero value counts as on and becomes 0, so the setting is 0 or 1 after a toggle.
    soundOn = soundOn != 0 ? 0 : 1;
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(gameSoundKey, soundOn);
    prefs.save();
}

void GeneralSettings::ToggleMusic() {
    // Unlike ToggleSound(), this also acts at once, stopping or starting the music, before the new
    // setting is stored for the next start.
    if (musicOn != 0) {
        musicOn = 0;
        SoundManagerScript::stopMusic();
    } else {
        musicOn = 1;
        SoundManagerScript::playMusic();
    }
    PrefsStore& prefs = engine().prefs();
    prefs.setInt(gameMusicKey, musicOn);
    prefs.save();
}

} // namespace reef
