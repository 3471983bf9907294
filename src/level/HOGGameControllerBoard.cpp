/*
 * Sets up a level and fills its board. LevelCreator turns a world and level number into pitch,
 * copy count, time and wiggle, and CreateLevel relies on those values, so it has to run
 * afterwards. CreateLevel picks one template as the target, lays a grid of decoys made from other
 * templates, scatters the target copies over the same area, then writes the caption and counter.
 * Both kinds of copy go through placeCopy and hang under edgeTop, where the hint search and the
 * end-of-level clearing look for them. The game stays paused until the quest panel has had time to
 * play.
 */
#include "level/HOGGameController.hpp"

#include "level/HOGGameControllerDetail.hpp"
#include "objects/HOGhiddenObject.hpp"
#include "platform/Animation.hpp"
#include "platform/CircleCollider2D.hpp"
#include "platform/Engine.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SpriteRenderer.hpp"
#include "platform/TextMesh.hpp"
#include "progress/GeneralSettings.hpp"

#include <cmath>
#include <string>

namespace reef {

using namespace controller;

// --- level parameters ---

void HOGGameController::LevelCreator(int world, int level) {
    // Out-of-range worlds are pulled to the nearest end: with 4 worlds, 0 becomes 1 and 9 becomes
    // 4. The tables are indexed from zero, hence the row below, and a missing row reads as zeros
    // through entry().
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

    // A negative level becomes level 1 and keeps tier 0 without asking tierOf. Level 0 is not
    // negative, so it stays 0 and does go through tierOf.
    int tier = 0;
    selectedLevel = level;
    if (level < 0) {
        selectedLevel = 1;
    } else {
        // The level is capped before the tier is worked out, so a number past the end of the world
        // gets the last level's difficulty instead of a smaller pitch than the world was set up
        // for.
        int clamped = level;
        if (level > levelsInWorld) {
            selectedLevel = levelsInWorld;
            clamped = levelsInWorld;
        }
        tier = tierOf(clamped);
    }
    // This one value is both the grid pitch and the scale factor in placeCopy, so a higher tier
    // gives smaller objects packed closer together. With a size of 1.0 and a factor of 0.05, tier
    // 4 gives 0.8.
    objectGap = size - static_cast<float>(tier) * OBJECT_SCALING_FACTOR;
    float count = counts.x;
    float seconds = times.x;
    // Count and time repeat in a cycle of three tiers while the pitch keeps changing. Tier 7
    // leaves remainder 1 and takes the y values, tier 8 takes z, and tier 9 is back at x.
    if (tier % 3 == 1) {
        count = counts.y;
        seconds = times.y;
    } else if (tier % 3 == 2) {
        count = counts.z;
        seconds = times.z;
    }
    // Both ends are equal, so the draw in CreateLevel has just one possible outcome.
    hiddenObjectsRange = {count, count};
    totalTime = seconds;
    timeLeft = seconds;
    // Wiggle does not follow the cycle of three: tiers up to 5 read moves.x and later ones
    // moves.y, with any nonzero value switching it on.
    objectWiggle = (tier <= 5 ? moves.x : moves.y) != 0;
}

// --- generation ---

void HOGGameController::placeCopy(TemplateRef proto, Vec3 position, SceneObject& root,
                                  HOGhiddenObject*& names, bool hidden) {
    // Creates one copy, scales and turns it, and hangs it under root. The names pointer is
    // overwritten just when the copy has a HOGhiddenObject, so after a run of calls it holds the
    // last usable one, or stays null.
    Random& rng = engine().random();
    SceneObject* copy = engine().instantiate(proto, position, Vec3{}, nullptr);
    if (copy) {
        // Multiplies the template's own scale instead of replacing it, so size differences between
        // templates survive.
        copy->transform.setLocalScale(copy->transform.localScale() * objectGap);
        Vec3 euler = copy->transform.localEulerAngles();
        const int degrees = rng.range(0, 360);
        euler.z = static_cast<float>(degrees);
        copy->transform.setLocalEulerAngles(euler);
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
    // The click collider is added here for hidden copies alone; decoys get none from this method.
    if (hidden) {
        copy->add<CircleCollider2D>().radius = objectClickRadius;
        if (behaviour)
            behaviour->isHidden = true;
    }
}

// Builds the board as a routine. Missing edges or an empty objectList skip the building, but the
// tail still runs, so the panel is hidden and the pause is lifted in those cases too.
Routine HOGGameController::CreateLevel() {
    isPaused = true;
    if (edgeLeft && edgeTop && edgeRight && edgeBottom) {
        Random& rng = engine().random();
        foundObjects = 0;
        const float drawn = rng.range(hiddenObjectsRange.x, hiddenObjectsRange.y);
        // Rounding goes to the even neighbour on a tie, so 2.5 gives 2 and 3.5 gives 4. The result
        // is then capped, because each hidden copy is a separate scene object.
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
            // Redraws until the target differs from the previous level's. The last index is kept
            // in GeneralSettings, outside this controller, so it is still there after a scene
            // reload.
            hiddenObjectIndex = static_cast<int>(rng.index(templates));
            // With a single template a redraw could never differ.
            while (templates >= 2 && hiddenObjectIndex == GeneralSettings::lastRequestedObject)
                hiddenObjectIndex = static_cast<int>(rng.index(templates));
            GeneralSettings::lastRequestedObject = hiddenObjectIndex;

            // Splits the width left over by whole pitches between both sides. With a width of 10
            // and a pitch of 3, three pitches cover 9 and the margin is 0.5, giving columns at
            // 0.5, 3.5, 6.5 and 9.5. A height of 7 gives rows at 0, 3 and 6, so the decoy estimate
            // below is 4 times 3, or 12.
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
            // Written as a negated test so that a NaN pitch lands here as well; the negated cap
            // test below catches a NaN count the same way.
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
                        // A decoy must not look like the target, so a draw that hits it moves to
                        // the neighbour below, or to 1 when the target is 0. With target 3, a draw
                        // of 3 becomes 2, which makes template 2 twice as likely as the others.
                        // With a single template the pick is 1, past the end, and entry() returns
                        // a default reference.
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

            // Target copies land at random points between the edges, not on the grid, and nothing
            // keeps them apart from decoys or from each other. Their depth comes from their own
            // list, hiddenObjectZaxis.
            const TemplateRef target = entry(objectList, hiddenObjectIndex);
            for (int i = 0; i < numberOfHiddenObjects; ++i) {
                const float x = rng.range(left.x, right.x);
                const float y = rng.range(bottom.y, top.y);
                const float z =
                    entry(hiddenObjectZaxis, static_cast<long long>(rng.index(hiddenObjectZaxis.size())));
                placeCopy(target, Vec3{x, y, z}, root, lastHidden, true);
            }
            // The caption should name the target, so a hidden copy takes precedence over a decoy.
            // Decoy names serve just when no hidden copy supplied any.
            if (lastHidden)
                lastPlaced = lastHidden;

            if (showIconsOnTop) {
                // The icon is an extra copy of the target under the anchor, made without
                // placeCopy, so it gets no random turn, pitch scaling or click collider here.
                SceneObject* anchor = engine().find(iconAnchorName);
                SceneObject* icon = anchor ? engine().instantiate(target, Vec3{}, Vec3{}, anchor) : nullptr;
                if (icon) {
                    const Vec3 at = anchor->transform.position();
                    icon->transform.setPosition(at);
                    icon->transform.setPosition(Vec3{at.x, at.y, -11});
                    icon->sendMessage(HOGhiddenObject::iconRotationMessage);
                    icon->sendMessage(HOGhiddenObject::introMessage);
                    icon->name = "HiddenIcon";
                    SceneObject* base = icon->findChild("Base");
                    auto* renderer = base ? base->get<SpriteRenderer>() : nullptr;
                    // Stays null when the icon has no Base child or no renderer, and the images
                    // below then receive a null sprite.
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

            // With icons on top the word stands alone. Otherwise 3 copies give "FIND 3" plus the
            // plural name, while a single one gives "FIND" plus article and name. The
            // default-constructed fallback covers a board where no copy carried names.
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

    // Gives the quest panel the length of its clip before hiding it; with no panel, animation or
    // clip the wait is zero. The pause is lifted last, after the panel has been switched off.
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
    // The shadow is a separate text mesh, so both have to receive the same string or they would
    // drift apart.
    for (const char* path : {"Base/FindObjectText/Shadow", "Base/FindObjectText"})
        if (SceneObject* o = topBar->findChild(path))
            if (auto* mesh = o->get<TextMesh>())
                mesh->text = caption;
}

void HOGGameController::showFoundCounter() {
    // Shows objectsFound, which UpdateFoundObjects raises in icon mode, and not foundObjects,
    // which decides the win.
    setText(HiddenObjectText, std::to_string(objectsFound) + "/" + std::to_string(numberOfHiddenObjects));
}

} // namespace reef
