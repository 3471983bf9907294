/*
 * Stores clips, sprites and audio by name and works out a clip's pose at a given time. Lookups
 * return null for an unknown name. Sampling first maps the time into the clip and then reads each
 * track on its own.
 */
#include "platform/Assets.hpp"

namespace reef {

namespace {
Vec3 sampleTrack(const std::vector<Keyframe>& track, float t, Vec3 fallback) {
    if (track.empty())
        return fallback;
    if (t <= track.front().time)
        return track.front().value;
    for (std::size_t i = 1; i < track.size(); ++i) {
        const Keyframe& b = track[i];
        if (t <= b.time) {
            // The checks before leave t after a and no later than b: with keys at 1 and 3, t = 1.5
            // gives k = 0.25.
            const Keyframe& a = track[i - 1];
            float span = b.time - a.time;
            float k = span > 0 ? (t - a.time) / span : 1;
            return a.value + (b.value - a.value) * k;
        }
    }
    return track.back().value;
}
template <class T> const T* findIn(const std::map<std::string, std::unique_ptr<T>>& m, const std::string& n) {
    auto it = m.find(n);
    return it == m.end() ? nullptr : it->second.get();
}
template <class T> T& putIn(std::map<std::string, std::unique_ptr<T>>& m, T v) {
    auto& slot = m[v.name];
    // Assigning into the existing object keeps its address, so pointers handed out earlier stay
    // valid and see the new content.
    if (slot)
        *slot = std::move(v);
    else
        slot = std::make_unique<T>(std::move(v));
    return *slot;
}
} // namespace

ClipPose sampleClip(const Clip& clip, float t) {
    // With a length of 2, t = 5 becomes 1 in a looping clip and 2 in any other.
    if (clip.loop && clip.length > 0)
        t = std::fmod(t, clip.length);
    else if (t > clip.length)
        t = clip.length;
    ClipPose pose;
    pose.position = sampleTrack(clip.position, t, {});
    pose.scale = sampleTrack(clip.scale, t, {1, 1, 1});
    pose.rotation = sampleTrack(clip.rotation, t, {});
    // Alpha travels in the x of a vector track; an empty track gives 1.
    pose.alpha = sampleTrack(clip.alpha, t, {1, 0, 0}).x;
    return pose;
}

const Clip* Assets::clip(const std::string& name) const {
    return findIn(clipMap, name);
}
const Sprite* Assets::sprite(const std::string& name) const {
    return findIn(spriteMap, name);
}
const AudioClip* Assets::audio(const std::string& name) const {
    return findIn(audioMap, name);
}
Clip& Assets::addClip(Clip c) {
    return putIn(clipMap, std::move(c));
}
Sprite& Assets::addSprite(Sprite s) {
    return putIn(spriteMap, std::move(s));
}
AudioClip& Assets::addAudio(AudioClip a) {
    return putIn(audioMap, std::move(a));
}

} // namespace reef
