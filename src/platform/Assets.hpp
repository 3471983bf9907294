#pragma once
#include "platform/Math.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace reef {

/// One keyframe of a clip track: time in seconds from the clip's start and a value.
struct Keyframe {
    float time = 0;
    Vec3 value;
};

/// A named animation clip: its length and optional keyframe tracks, evaluated where it is drawn.
struct Clip {
    std::string name;
    float length = 0; ///< Seconds.
    bool loop = false;
    std::vector<Keyframe> position; ///< Offset from the object's own position.
    std::vector<Keyframe> scale;    ///< Multiplies the object's own scale.
    std::vector<Keyframe> rotation; ///< Euler degrees added to the object's own.
    std::vector<Keyframe> alpha;    ///< x is the alpha multiplier.
    bool active = true;             ///< A clip with "active": false hides its object while it plays.
};

/// The pose a clip gives at a moment: offsets applied on top of the object's transform.
struct ClipPose {
    Vec3 position;
    Vec3 scale{1, 1, 1};
    Vec3 rotation;
    float alpha = 1;
};

/// Samples `clip` at `t` seconds after its start (clamped to its length, or wrapped when it loops).
ClipPose sampleClip(const Clip& clip, float t);

/// A sprite: a colour emoji glyph or a simple shape, its colour and its size in world units.
struct Sprite {
    std::string name;
    std::string glyph; ///< UTF-8 emoji, or empty for a shape.
    std::string shape; ///< "rect", "circle", "roundrect", "star" when glyph is empty.
    Color color;
    Vec2 size{1, 1};
};

/// A sound: name and length in seconds; front ends synthesise its tone from data/sounds.json.
struct AudioClip {
    std::string name;
    float length = 0.2f;
};

using ClipRef = const Clip*;
using SpriteRef = const Sprite*;
using AudioRef = const AudioClip*;

/// The named clips, sprites and sounds of data/; entries keep their addresses for the library's life.
class Assets {
public:
    const Clip* clip(const std::string& name) const;
    const Sprite* sprite(const std::string& name) const;
    const AudioClip* audio(const std::string& name) const;
    Clip& addClip(Clip c);
    Sprite& addSprite(Sprite s);
    AudioClip& addAudio(AudioClip a);
    const std::map<std::string, std::unique_ptr<Clip>>& clips() const { return clipMap; }
    const std::map<std::string, std::unique_ptr<Sprite>>& sprites() const { return spriteMap; }
    const std::map<std::string, std::unique_ptr<AudioClip>>& sounds() const { return audioMap; }

private:
    std::map<std::string, std::unique_ptr<Clip>> clipMap;
    std::map<std::string, std::unique_ptr<Sprite>> spriteMap;
    std::map<std::string, std::unique_ptr<AudioClip>> audioMap;
};

} // namespace reef
