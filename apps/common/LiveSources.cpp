/*
 * Walks the object tree from the engine's roots and gathers the enabled audio sources of active
 * objects into a set built afresh on each call.
 */
#include "LiveSources.hpp"

#include <functional>

namespace reef {

std::set<const AudioSource*> liveAudioSources(const Engine& engine) {
    std::set<const AudioSource*> live;
    // Held in a std::function so that the lambda can call itself by name.
    std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
        if (o.activeInHierarchy())
            for (const auto& c : o.components())
                if (auto* s = dynamic_cast<const AudioSource*>(c.get()); s && s->enabled())
                    live.insert(s);
        for (const SceneObject* k : o.children())
            walk(*k);
    };
    for (const SceneObject* r : engine.roots())
        walk(*r);
    return live;
}

} // namespace reef
