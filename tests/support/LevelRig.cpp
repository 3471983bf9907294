/*
 * Builds a small level out of JSON and runs its first frame, so that a test can drive the
 * controller right away. startLevel registers clips, audio, sprites and templates, then composes
 * the controller's fields and the scene tree, loads the scene, sets the GeneralSettings statics
 * and steps once. The parts meet by name: the clips, sprites, templates and object paths written
 * in the JSON have to match what is registered or placed here. hiddenCopies and decoys afterwards
 * read the placed objects back from the children of edgeTop.
 */
#include "support/LevelRig.hpp"

#include "platform/Engine.hpp"

#include <nlohmann/json.hpp>

namespace reef::test {

// Being static, this one list serves every probe in the scene and outlives the rig. startLevel
// clears it and takeCalls swaps it out, so calls left by an earlier test don't show up in the next
// one.
std::vector<std::string> LevelProbe::calls;

using nlohmann::json;

namespace {

// The path starts at a root object's name, as in Canvas/HUD/TimerText, so moving an object in the
// scene tree means changing its ref too.
json ref(const std::string& p) {
    return {{"ref", p}};
}
json clip(const std::string& n) {
    return {{"clip", n}};
}

Clip clipOf(const std::string& name, float length, bool loop = false) {
    Clip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    return c;
}

AudioClip audioOf(const std::string& name, float length) {
    AudioClip c;
    c.name = name;
    c.length = length;
    return c;
}

// The brace depth matters: the JSON library turns a list made up of string-keyed pairs into an
// object, and the list around that object into an array. Here this gives an array with one
// component.
json textObject(const std::string& name) {
    return {{"name", name}, {"components", {{{"type", "Text"}}}}};
}

// For "Crab" this gives the object name Crab, the plural Crabs (an s is simply added) and the
// sprite sea_Crab on the Base child. The three clips appear twice: in the fields that refer to
// them and in the Animation component's own list.
json seaTemplate(const std::string& name) {
    return {{"name", name},
            {"components",
             {{{"type", "HOGhiddenObject"},
               {"objectName", name},
               {"nameArticle", "A"},
               {"namePlural", name + "s"},
               {"hintObject", {{"template", "FindObject"}}},
               {"animationIntro", clip("TestIntro")},
               {"animationFind", clip("TestFind")},
               {"animationWiggle", clip("TestWiggle")}},
              {{"type", "Animation"}, {"clips", {clip("TestIntro"), clip("TestFind"), clip("TestWiggle")}}}}},
            {"children",
             {{{"name", "Base"},
               {"components", {{{"type", "SpriteRenderer"}, {"sprite", {{"sprite", "sea_" + name}}}}}}}}}};
}

} // namespace

void LevelRig::startLevel(const LevelOptions& o) {
    // The scene below names LevelProbe as a component type, so the type has to be in the registry
    // before the scene is loaded.
    w.types().add<LevelProbe>();
    LevelProbe::calls.clear();
    Assets& a = w.engine().assets();
    // This length has to agree with skipTask, which works out its frames from the same option: 1
    // second at 0.02 a frame is 50 frames, plus 2, so 52. A test that changes questSeconds passes
    // the same options to both calls.
    a.addClip(clipOf("TestQuest", o.questSeconds));
    a.addClip(clipOf("TestLoseIn", 0.5f));
    a.addClip(clipOf("ShopPopUpOut", 0.3f));
    a.addClip(clipOf("TestIntro", 0.2f));
    a.addClip(clipOf("TestFind", 0.25f));
    a.addClip(clipOf("TestWiggle", 1.0f, true));
    a.addClip(clipOf("TestStar", 0.2f));
    a.addClip(clipOf("TestCoins", 0.2f));
    a.addAudio(audioOf("beep", 0.1f));
    // The "sea_" prefix has to stay the same as in seaTemplate, which asks for its sprite by this
    // name.
    for (const auto& t : o.templates) {
        Sprite s;
        s.name = "sea_" + t;
        a.addSprite(s);
    }
    // The marker that seaTemplate names as hintObject, with three particle systems as its
    // children.
    w.addTemplate({{"name", "FindObject"},
                   {"children",
                    {{{"name", "Particle System1"}, {"components", {{{"type", "ParticleSystem"}}}}},
                     {{"name", "Particle System2"}, {"components", {{{"type", "ParticleSystem"}}}}},
                     {{"name", "Particle System3"}, {"components", {{{"type", "ParticleSystem"}}}}}}}});
    // Starting from an explicit array keeps objectList an empty array when no templates are given;
    // a plain json value would stay null.
    json list = json::array();
    for (const auto& t : o.templates) {
        w.addTemplate(seaTemplate(t));
        list.push_back({{"template", t}});
    }

    // The ref paths point into the scene built further down, and the tables are kept small so that
    // tests can work out their expected values by hand.
    json controller = {{"type", "HOGGameController"},
                       {"objectList", list},
                       {"topBar", ref("TopBar")},
                       {"TimerText", ref("Canvas/HUD/TimerText")},
                       {"TimerImage", ref("Canvas/HUD/TimerImage")},
                       {"Star1Object", ref("Canvas/HUD/Star1")},
                       {"Star2Object", ref("Canvas/HUD/Star2")},
                       {"Star3Object", ref("Canvas/HUD/Star3")},
                       {"HiddenObjectInstance", ref("Canvas/HUD/TargetImage")},
                       {"HiddenObjectText", ref("Canvas/HUD/TargetCounter")},
                       {"CurrentCoins", ref("Canvas/HUD/CoinsText")},
                       {"CurrentLevel", ref("Canvas/HUD/LevelText")},
                       {"HintButton", ref("Canvas/HUD/HintButton")},
                       {"HintCoins", ref("Canvas/HUD/HintButton/HintCoins")},
                       {"QuestPanel", ref("Canvas/QuestPanel")},
                       {"WinnerPanel", ref("Canvas/WinnerPanel")},
                       {"LoserPanel", ref("Canvas/LoserPanel")},
                       {"LoserPanelInAnimation", clip("TestLoseIn")},
                       {"RatePanel", ref("Canvas/RatePanel")},
                       {"NextWorldPanel", ref("Canvas/NextWorldPanel")},
                       {"FailWorldPanel", ref("Canvas/FailWorldPanel")},
                       {"showIconsOnTop", o.showIconsOnTop},
                       {"objectClickRadius", 0.4},
                       {"hiddenObjectZaxis", {-0.5}},
                       {"normalObjectZaxis", {0.5}},
                       {"LEVELS_PER_WORLD", {27, 27, 27}},
                       {"OBJECT_SIZES", {{1.5, 0}, {1.2, 0}, {1.0, 0}}},
                       {"OBJECT_SCALING_FACTOR", 0.05},
                       {"NUMBER_OF_OBJECTS", {{3, 4, 5}, {2.5, 3.5, 4}, {1, 2, 3}}},
                       {"TIMES", {{30, 40, 50}, {20, 25, 30}, {10, 15, 20}}},
                       {"MOVEMENTS", {{0, 1}, {0, 0}, {1, 0}}}};
    // Only top-level keys are merged: a test that passes TIMES replaces the whole table, not
    // single cells. Fields it doesn't name keep the values above.
    controller.update(o.controllerFields);
    // Written after the merge, so with edges on these four win over fields of the same names in
    // controllerFields. With withEdges off the refs are left out, but the edge objects are still
    // in the scene and edgeTop() still finds its object.
    if (o.withEdges) {
        controller["edgeTop"] = ref("GCIcons/PlayArea/edgeTop");
        controller["edgeBottom"] = ref("GCIcons/PlayArea/edgeBottom");
        controller["edgeLeft"] = ref("GCIcons/PlayArea/edgeLeft");
        controller["edgeRight"] = ref("GCIcons/PlayArea/edgeRight");
    }
    // Gives the edges their positions at the middle of each side. For the default 5 by 3 area the
    // top is at (2.5, 3), the bottom at (2.5, 0), the left at (0, 1.5) and the right at (5, 1.5).
    auto at = [](float x, float y) { return json{{"position", {x, y, 0}}}; };
    // Makes an object whose Animation has one clip, both as its default and in its list. Further
    // components come in `more`, which has to be an array because the loop appends its elements
    // one by one; CoinsText uses it to add a Text.
    auto animated = [](const std::string& name, const std::string& clipName, json more = json::array()) {
        json comps = {{{"type", "Animation"}, {"clip", clip(clipName)}, {"clips", {clip(clipName)}}}};
        for (auto& c : more)
            comps.push_back(c);
        return json{{"name", name}, {"components", comps}};
    };
    // Ten children for the sound manager, told apart by name only, since they all share the short
    // "beep" clip.
    json sounds = json::array();
    for (const char* n :
         {"Click", "Error", "Find", "Hint", "Music", "TimeUp", "Win", "Star1", "Star2", "Star3"})
        sounds.push_back(
            {{"name", n}, {"components", {{{"type", "AudioSource"}, {"clip", {{"audio", "beep"}}}}}}});

    // Probes sit on TavorindCMS, Canvas and the winner, next-world and fail-world panels, and each
    // call is noted under the name of the object that got it, as in "Canvas.ShowMenu LoserPanel".
    // WrongPress stays at (2.5, 1.5) whatever the area's size; its radius of 6 covers the default
    // area, whose corners are about 2.9 away. The loser panel starts inactive like the other
    // result panels but carries no probe.
    json scene = json::array({
        {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", {{{"type", "Camera"}}}}},
        {{"name", "GeneralSettings"}, {"components", {{{"type", "GeneralSettings"}}}}},
        {{"name", "TavorindCMS"}, {"components", {{{"type", "LevelProbe"}}}}},
        {{"name", "SoundManager"}, {"components", {{{"type", "SoundManagerScript"}}}}, {"children", sounds}},
        {{"name", "ObjectForInstance"}, {"transform", {{"position", {-2, 5, 0}}}}},
        {{"name", "GCIcons"},
         {"tag", "GameController"},
         {"components",
          {controller, {{"type", "HOGShakeTarget"}, {"strength", {0.2, 0, 0}}, {"shakeTime", 0.1}}}},
         {"children",
          {{{"name", "Backdrop"}},
           {{"name", "PlayArea"},
            {"children",
             {{{"name", "edgeTop"}, {"transform", at(o.areaWidth / 2, o.areaHeight)}},
              {{"name", "edgeBottom"}, {"transform", at(o.areaWidth / 2, 0)}},
              {{"name", "edgeLeft"}, {"transform", at(0, o.areaHeight / 2)}},
              {{"name", "edgeRight"}, {"transform", at(o.areaWidth, o.areaHeight / 2)}},
              {{"name", "WrongPress"},
               {"transform", {{"position", {2.5, 1.5, 5}}}},
               {"components",
                {{{"type", "CircleCollider2D"}, {"radius", 6}},
                 {{"type", "HOGButtonFunction"},
                  {"functionTarget", ref("GCIcons")},
                  {"functionName", "Error"}}}}}}}}}}},
        {{"name", "TopBar"},
         {"children",
          {{{"name", "Base"},
            {"children",
             {{{"name", "GlassIcon"}},
              {{"name", "FindObjectText"},
               {"components", {{{"type", "TextMesh"}}}},
               {"children", {{{"name", "Shadow"}, {"components", {{{"type", "TextMesh"}}}}}}}}}}}}}},
        {{"name", "Canvas"},
         {"components", {{{"type", "LevelProbe"}}}},
         {"children",
          {{{"name", "HUD"},
            {"children",
             {textObject("TimerText"),
              {{"name", "TimerImage"}, {"components", {{{"type", "Image"}}}}},
              animated("Star1", "TestStar"),
              animated("Star2", "TestStar"),
              animated("Star3", "TestStar"),
              {{"name", "TargetImage"}, {"components", {{{"type", "Image"}}}}},
              textObject("TargetCounter"),
              animated("CoinsText", "TestCoins", {{{"type", "Text"}}}),
              textObject("LevelText"),
              {{"name", "HintButton"},
               {"components",
                {{{"type", "Button"}},
                 {{"type", "Animation"}, {"clip", clip("TestCoins")}, {"clips", {clip("TestCoins")}}}}},
               {"children", {animated("HintMask", "TestCoins"), textObject("HintCoins")}}}}}},
           {{"name", "QuestPanel"},
            {"components",
             {{{"type", "Animation"}, {"clip", clip("TestQuest")}, {"clips", {clip("TestQuest")}}}}},
            {"children",
             {{{"name", "ObjectToFind"}, {"components", {{{"type", "Image"}}}}}, textObject("NumbersText")}}},
           {{"name", "WinnerPanel"}, {"active", false}, {"components", {{{"type", "LevelProbe"}}}}},
           {{"name", "LoserPanel"}, {"active", false}},
           {{"name", "RatePanel"},
            {"components", {{{"type", "Animation"}, {"clips", {clip("ShopPopUpOut")}}}}}},
           {{"name", "NextWorldPanel"}, {"active", false}, {"components", {{{"type", "LevelProbe"}}}}},
           {{"name", "FailWorldPanel"}, {"active", false}, {"components", {{{"type", "LevelProbe"}}}}}}}},
    });
    w.loadScene("Level", scene);
    // These are statics, not scene data. They are set after the load and before the step, because
    // the controller's set-up runs in that first frame and has to find the world, level and coins
    // the test asked for.
    GeneralSettings::worldNumber = o.world;
    GeneralSettings::levelNumber = o.level;
    GeneralSettings::totalCoins = o.coins;
    w.step();
    gc = w.at("GCIcons").get<HOGGameController>();
    // A fatal assertion leaves only this function, not the test that called it, so after a failure
    // the test goes on with a null gc.
    ASSERT_NE(gc, nullptr);
}

// Looks only at direct children of edgeTop, in child order. Children without a HOGhiddenObject are
// skipped here and in decoys, so the two lists together need not cover all the children. The
// pointers don't own their objects.
std::vector<SceneObject*> LevelRig::hiddenCopies() {
    std::vector<SceneObject*> out;
    for (SceneObject* c : edgeTop().children())
        if (auto* h = c->get<HOGhiddenObject>(); h && h->isHidden)
            out.push_back(c);
    return out;
}

// The counterpart of hiddenCopies: the same walk, keeping the objects whose isHidden is false.
std::vector<SceneObject*> LevelRig::decoys() {
    std::vector<SceneObject*> out;
    for (SceneObject* c : edgeTop().children())
        if (auto* h = c->get<HOGhiddenObject>(); h && !h->isHidden)
            out.push_back(c);
    return out;
}

} // namespace reef::test
