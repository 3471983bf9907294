#pragma once
#include "platform/Behaviour.hpp"
#include "platform/ClassWideDefaults.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"
#include "progress/SceneNames.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

class GeneralSettings;
class HOGhiddenObject;

/// Runs one attempt at one level on the level scene's "GCIcons" object: derives the level, fills the play
/// area, counts the time and the stars down, sells hints, plays the win or the loss and leaves the level.
class HOGGameController : public BehaviourOf<HOGGameController> {
public:
    static constexpr std::string_view typeName = "HOGGameController";
    /// The level scene's object that holds the controller.
    static constexpr std::string_view controllerName = "GCIcons";
    static constexpr std::string_view controllerTag = "GameController";
    /// The press area behind the copies that costs time.
    static constexpr std::string_view wrongPressName = "WrongPress";
    /// Where the target's picture stands when showIconsOnTop is true.
    static constexpr std::string_view iconAnchorName = "ObjectForInstance";
    /// The hint's circle, taken away when the time runs out.
    static constexpr std::string_view hintCircleName = "HintCircle(Clone)";
    /// The scenes this behaviour opens by name.
    static constexpr std::string_view scenesLoaded[] = {SceneNames::level, SceneNames::mainMenu};

    // Operations other behaviours, the scene's controls and the bot send by name.
    static constexpr std::string_view foundMessage = "UpdateFoundObjects";
    static constexpr std::string_view enableHintMessage = "EnableHint";
    static constexpr std::string_view disableHintMessage = "DisableHint";
    static constexpr std::string_view errorMessage = "Error";
    static constexpr std::string_view nextLevelMessage = "NextLevel";
    static constexpr std::string_view restartLevelMessage = "RestartLevel";
    static constexpr std::string_view backToMainMessage = "BackToMain";
    static constexpr std::string_view resultChoiceMessage = "StartPromotionPopup";
    /// The most decoys, and the most hidden copies, one level places; a smaller pitch or a larger count is
    /// refused with a log line.
    static constexpr int maxCopiesPerLevel = 10000;
    /// Screens narrower than this aspect (width / height) get the play area fitted.
    static constexpr float narrowAspect = 0.51f;
    /// The aspect the level scene is laid out for (9:16).
    static constexpr float designAspect = 0.5625f;
    /// Seconds a cleared copy flies before it is removed.
    static constexpr float clearedLifetime = 3;
    /// Seconds between the last find and the win panel.
    static constexpr float winPanelDelay = 0.5f;

    // --- scene references ---
    std::vector<TemplateRef> objectList; ///< Every sea object template that may appear (at least two).
    ObjectRef edgeTop;                   ///< Top border marker; also the root of every placed copy.
    ObjectRef edgeBottom;                ///< Bottom border marker.
    ObjectRef edgeLeft;                  ///< Left border marker.
    ObjectRef edgeRight;                 ///< Right border marker.
    ObjectRef topBar;                    ///< Bar above the play area with the caption and magnifier.
    ObjectRef TimerText;                 ///< UI text of the seconds left.
    ObjectRef TimerImage;                ///< UI image: fill is the share of time left, colour the stars left.
    ObjectRef Star1Object;               ///< First star picture (animation plays when it is lost).
    ObjectRef Star2Object;               ///< Second star picture.
    ObjectRef Star3Object;               ///< Third star picture.
    ObjectRef HiddenObjectInstance;      ///< UI image of the object to find.
    ObjectRef HiddenObjectText;          ///< UI text of the found counter.
    ObjectRef CurrentCoins;              ///< UI text (and pulse animation) of the coins.
    ObjectRef CurrentLevel;              ///< UI text "Level NN".
    ObjectRef HintButton;                ///< Hint control: button, animation and a "HintMask" child.
    ObjectRef HintCoins;                 ///< UI text of a hint's price.
    ObjectRef QuestPanel;                ///< Task window; its default clip is its opening.
    ObjectRef WinnerPanel;               ///< Win panel.
    ObjectRef LoserPanel;                ///< Loss panel.
    ClipRef LoserPanelInAnimation = nullptr; ///< Loss panel's opening clip; only its length counts.
    ObjectRef RatePanel;                     ///< Rate prompt panel with the clip "ShopPopUpOut".
    ObjectRef NextWorldPanel;                ///< Next-world notice window.
    ObjectRef FailWorldPanel;                ///< Try-again notice window.

    // --- tuning ---
    bool showIconsOnTop = false;          ///< True: picture, count and counter; false: a written caption.
    float objectClickRadius = 1;          ///< Press radius of a hidden copy, world units.
    std::vector<float> hiddenObjectZaxis; ///< Depths a hidden copy may be placed at.
    std::vector<float> normalObjectZaxis; ///< Depths a decoy may be placed at.
    Vec2 objectFallSpeedX{-2, 2};         ///< Sideways speed range of a cleared copy, units per second.
    Vec2 objectFallSpeedY{3, 6};          ///< Upward speed range of a cleared copy, units per second.
    Vec2 objectRotateSpeed{-5, 5};        ///< Spin range of a cleared copy, degrees per second.
    float timeLoss = 1;                   ///< Seconds a wrong press costs.
    std::vector<int> LEVELS_PER_WORLD;    ///< Levels of each world (one entry per world).
    std::vector<Vec2> OBJECT_SIZES;       ///< x: object scale and grid pitch of a world's first tier.
    float OBJECT_SCALING_FACTOR = 0;      ///< Shrink of scale and pitch per difficulty tier.
    std::vector<Vec3> NUMBER_OF_OBJECTS;  ///< Hidden copies per world by tier column (x, y, z).
    std::vector<Vec2> MOVEMENTS;          ///< Wiggle switch per world: x tiers 0-5, y tiers 6-8.
    std::vector<Vec3> TIMES;              ///< Seconds per world by tier column (x, y, z).

    // --- attempt state ---
    int selectedWorld = 1;         ///< World of this attempt after clamping.
    int selectedLevel = 1;         ///< Level of this attempt after clamping.
    float objectGap = 1;           ///< Grid pitch and scale factor of every copy.
    Vec2 hiddenObjectsRange{1, 3}; ///< Range of the number of hidden copies.
    int numberOfHiddenObjects = 1; ///< Hidden copies placed.
    int hiddenObjectIndex = 0;     ///< Index in objectList of the target.
    float areaWidth = 0;           ///< Play area width, world units.
    float areaHeight = 0;          ///< Play area height, world units.
    float areaWidthCurrent = 0;    ///< Grid fill: offset of the next column.
    float areaHeightCurrent = 0;   ///< Grid fill: offset of the current row.
    float gapMargin = 0;           ///< Grid fill: left margin that centres the columns.
    int foundObjects = 0;          ///< Hidden copies found.
    int objectsFound = 0;          ///< Found counter shown with icons on top.
    float timeLeft = 30;           ///< Seconds left.
    float totalTime = 30;          ///< Seconds the level started with.
    bool isPaused = true;          ///< The clock and the stars stand still while true.
    bool timeUpOn = false;         ///< True once the loss has started.
    int starsWon = 3;              ///< Stars still held, 0 to 3.
    bool star1On = true;           ///< First star held.
    bool star2On = true;           ///< Second star held.
    bool star3On = true;           ///< Third star held.
    float star1Percent = 0;        ///< Share of the time below which star 1 goes.
    float star2Percent = 0;        ///< Share of the time below which star 2 goes.
    float star3Percent = 0;        ///< Share of the time below which star 3 goes.
    bool hintOn = false;           ///< True while the hint control is held off.
    int hintCost = 0;              ///< Coins per hint.
    int totalScore = 0;            ///< Whole seconds left at a win.
    ObjectRef generalSettings;     ///< The "GeneralSettings" object.
    /// True once the win or the loss has started: later finds, wrong presses and hints are ignored.
    bool attemptOver = false;

    // --- colours of the timer picture ---
    Color32 GreenColor{14, 233, 4, 255};    ///< Three stars.
    Color32 YellowColor{230, 233, 4, 255};  ///< Third star lost.
    Color32 OrangeColor{247, 167, 40, 255}; ///< Second star lost.
    Color32 RedColor{245, 36, 20, 255};     ///< First star lost.

    /// Whether the copies wiggle; one value for the whole program, set by each LevelCreator.
    static inline bool objectWiggle = false;

    void reflect(Reflector& r) override;
    static void reflectStatics(Reflector& r) { r("objectWiggle", objectWiggle); }
    /// Restores every class-wide field to its initial value.
    static void resetStatics() { defaults.restore(); }
    static std::vector<MessageEntry> messages();
    /// The operations of other behaviours this one sends by name.
    static std::vector<SentMessage> messagesSent();

    void start() override;
    void update() override;

    /// Fills the play area, shows the task, then starts the clock once the task window has played.
    Routine CreateLevel();
    /// A hidden copy was found.
    void UpdateFoundObjects();
    /// The win: rewards at once, the win panel half a second later.
    Routine Win();
    /// Hands the chosen rating to the progress holder.
    void StartRate(int stars);
    /// Passes a rating of 1 or more on, then closes the rate panel.
    void CloseRatePanel(int stars);
    /// Plays the rate panel out and hides it.
    Routine HideRate();
    /// Result panel relay: any mode but 0 goes on, 0 restarts.
    void StartPromotionPopup(int mode);
    /// Goes on: the next level, or the world gate after a world's last level.
    void NextLevel();
    /// Plays the same level again.
    void RestartLevel();
    /// Returns to the main menu, taking the same world-gate decisions as NextLevel.
    void BackToMain();
    /// Throws every copy off the play area; each is removed 3 seconds later.
    void ClearObjects();
    /// Redraws the clock and runs the time-up when it has run out.
    void UpdateTimer();
    /// Stops the clock.
    void PauseTimer();
    /// Starts the clock.
    void StartTimer();
    /// Adds seconds to the clock (negative takes time away), then UpdateTimer.
    void ChangeTimer(float changeValue);
    /// A wrong press: costs timeLoss seconds and shakes the play area.
    void Error();
    /// Buys a hint when the coins reach the price and no bought marker is still shown.
    void ShowHint();
    /// Holds the hint control off.
    void DisableHint();
    /// Switches the hint control on when the coins reach the price.
    void EnableHint();
    /// Flips the pause.
    void ToggleOptions();
    /// Flips the pause and hides or shows the banner advert.
    void NoviToggle();
    /// Takes away at most one star whose threshold the time has passed.
    void StarControll();
    /// The loss: loss panel, then the advert counter.
    Routine GameOver();
    /// Requests the full-screen advert when the lost-level count has reached the rate.
    void ShowInterstitial();
    /// Derives the level's scale, pitch, count, time and wiggle from the world and level numbers.
    void LevelCreator(int world, int level);
    /// Shows the coins and sets the hint control to match them.
    void UpdateTotalCoins();

    /// Difficulty tier 0 to 8 of a clamped level number (0 outside 1 to 27).
    static int tierOf(int level);
    /// Rounds to the nearest integer, halves to the even one.
    static int roundHalfEven(float value);
    /// A number written with at least two digits ("05", "27").
    static std::string twoDigits(int value);

private:
    static const ClassWideDefaults defaults;
    GeneralSettings* settings() const;
    void leave(bool toMenu);
    void placeCopy(TemplateRef proto, Vec3 position, SceneObject& root, HOGhiddenObject*& names, bool hidden);
    void setCaption(const std::string& caption);
    void drawClock();
    void showFoundCounter();
    void setHintAnimations(bool on);
    void showMenu(const ObjectRef& panel);
    void showBanner();
};

} // namespace reef
