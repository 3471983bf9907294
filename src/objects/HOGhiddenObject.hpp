#pragma once
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/Reflector.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace reef {

/// The behaviour of every sea object template: the staggered entrance of its copies, and a press on a
/// hidden copy turned into a find. Also shows the hint marker over a hidden copy.
class HOGhiddenObject : public BehaviourOf<HOGhiddenObject> {
public:
    static constexpr std::string_view typeName = "HOGhiddenObject";
    // Operations the level controller sends by name.
    static constexpr std::string_view introMessage = "ObjectIntro";
    static constexpr std::string_view hintMessage = "ObjectHint";
    static constexpr std::string_view iconRotationMessage = "SetIconRotation";
    /// Name of the one hint marker of a level.
    static constexpr std::string_view hintMarkerName = "FindObject(Clone)";

    std::string objectName = "Object";  ///< Singular display name ("Crab").
    std::string nameArticle = "An";     ///< Article before the singular name ("A").
    std::string namePlural = "Objects"; ///< Plural display name ("Crabs").
    float iconRotation = 0;             ///< Degrees about the screen axis given to the icon copy.
    bool wiggle = false;                ///< Per-template flag kept for scene data; the level decides.
    bool isHidden = false;              ///< True on the level's targets only.
    TemplateRef hintObject;             ///< Template of the hint marker.
    bool clickable = true;              ///< False once a find is being played.
    float animationDelay = 0;           ///< Seconds before the entrance; set on every placed copy.
    ClipRef animationIntro = nullptr;   ///< Entrance clip.
    ClipRef animationHint = nullptr;    ///< Kept for scene data; nothing plays it.
    ClipRef animationFind = nullptr;    ///< Clip of a find.
    ClipRef animationIcon = nullptr;    ///< Clip of the icon copy.
    ClipRef animationWiggle = nullptr;  ///< Idle wiggle clip.

    void reflect(Reflector& r) override {
        r("objectName", objectName);
        r("nameArticle", nameArticle);
        r("namePlural", namePlural);
        r("iconRotation", iconRotation);
        r("wiggle", wiggle);
        r("isHidden", isHidden);
        r("hintObject", hintObject);
        r("clickable", clickable);
        r("animationDelay", animationDelay);
        r("animationIntro", animationIntro);
        r("animationHint", animationHint);
        r("animationFind", animationFind);
        r("animationIcon", animationIcon);
        r("animationWiggle", animationWiggle);
    }
    /// The operations of other behaviours this one sends by name.
    static std::vector<SentMessage> messagesSent();
    static std::vector<MessageEntry> messages() {
        return {message<&HOGhiddenObject::ObjectWiggle>("ObjectWiggle"),
                message<&HOGhiddenObject::ObjectIntro>(introMessage),
                message<&HOGhiddenObject::ObjectHint>(hintMessage),
                message<&HOGhiddenObject::ObjectFind>("ObjectFind"),
                message<&HOGhiddenObject::ObjectIcon>("ObjectIcon"),
                message<&HOGhiddenObject::SetIconRotation>(iconRotationMessage)};
    }

    void start() override;
    void onPress() override;

    /// Plays the wiggle clip.
    void ObjectWiggle();
    /// Plays the entrance clip.
    void ObjectIntro();
    /// Shows the hint marker over this copy (one marker per level at most).
    void ObjectHint();
    /// Plays the find clip.
    void ObjectFind();
    /// Plays the icon clip.
    void ObjectIcon();
    /// Turns the object about the screen axis to `iconRotation`.
    void SetIconRotation();

private:
    Routine Intro();
    Routine Press();
    void playClip(ClipRef clip);
};

} // namespace reef
