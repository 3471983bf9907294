/*
 * Keeps track of which clip is current and since when, for plain named clips and for a small state
 * machine. No pose is computed here: starting a clip stores its pointer and the game time, and
 * isPlaying compares that time with the clock. Starting or stopping a clip also bumps
 * LayoutVersion, because a clip can move what a press hits.
 */
#include "platform/Animation.hpp"

#include "platform/Engine.hpp"
#include "platform/LayoutVersion.hpp"
#include "platform/Messages.hpp"

namespace reef {

void Animation::onEnable() {
    // A current clip blocks the automatic start, so enabling the component again does not restart
    // it; after stop() it plays anew.
    if (playAutomatically && clip && !current)
        play();
}

std::vector<MessageEntry> Animation::messages() {
    return {message<static_cast<bool (Animation::*)()>(&Animation::play)>(playMessage)};
}

bool Animation::play() {
    if (!clip)
        return false;
    current = clip;
    startTime = engine().time().time;
    // A clip moves what a press hits from now on.
    LayoutVersion::bump();
    return true;
}

bool Animation::play(std::string_view name) {
    ClipRef c = getClip(name);
    if (!c)
        return false;
    current = c;
    startTime = engine().time().time;
    LayoutVersion::bump();
    return true;
}

void Animation::stop() {
    current = nullptr;
    LayoutVersion::bump();
}

bool Animation::isPlaying() const {
    if (!current)
        return false;
    if (current->loop)
        return true;
    // Started at 10 with a length of 2, a clip plays until just before 12; current stays set after
    // that.
    return engine().time().time < startTime + current->length;
}

bool Animation::isPlaying(std::string_view name) const {
    return current && current->name == name && isPlaying();
}

ClipRef Animation::getClip(std::string_view name) const {
    for (ClipRef c : clips)
        if (c && c->name == name)
            return c;
    if (clip && clip->name == name)
        return clip;
    return nullptr;
}

float Animation::playTime() const {
    return static_cast<float>(engine().time().time - startTime);
}

AnimatorParameter& Animator::param(std::string_view name) {
    for (auto& p : parameters)
        if (p.name == name)
            return p;
    parameters.push_back(AnimatorParameter{std::string(name), false, false});
    return parameters.back();
}

bool Animator::enter(std::string_view name, bool value) {
    // The first matching state in list order wins.
    for (const auto& s : states)
        if (s.parameter == name && s.value == value) {
            current = s.clip;
            startTime = engine().time().time;
            LayoutVersion::bump();
            return true;
        }
    return false;
}

void Animator::setBool(std::string_view name, bool value) {
    AnimatorParameter& p = param(name);
    bool changed = p.value != value;
    p.value = value;
    // Setting the same value again does not restart the clip. A missing parameter is made as
    // false, so a first call with false enters nothing.
    if (changed)
        enter(name, value);
}

bool Animator::getBool(std::string_view name) const {
    for (const auto& p : parameters)
        if (p.name == name)
            return p.value;
    return false;
}

void Animator::setTrigger(std::string_view name) {
    AnimatorParameter& p = param(name);
    p.trigger = true;
    p.value = true;
    // A trigger that no state takes keeps its value true, which resetTrigger can clear later.
    if (enter(name, true))
        p.value = false;
}

void Animator::resetTrigger(std::string_view name) {
    AnimatorParameter& p = param(name);
    if (p.trigger)
        p.value = false;
}

} // namespace reef
