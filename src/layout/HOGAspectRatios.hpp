#pragma once
#include "layout/CustomAspects.hpp"
#include "platform/Behaviour.hpp"
#include "platform/Messages.hpp"
#include "platform/ObjectRef.hpp"

#include <string_view>
#include <vector>

namespace reef {

/// Fits a scene to the screen's shape once, when the scene starts: the background is stretched to the
/// camera's visible width and the header and footer take the scale of the nearest known shape.
/// Sits on the scene object that carries the scene's camera.
class HOGAspectRatios : public BehaviourOf<HOGAspectRatios> {
public:
    static constexpr std::string_view typeName = "HOGAspectRatios";

    ObjectRef cameraObject;                 ///< The own scene object with its camera; taken at start.
    ObjectRef backgroundObject;             ///< Full-width background with a sprite renderer.
    ObjectRef header;                       ///< Top bar; may be empty.
    ObjectRef footer;                       ///< Bottom bar; may be empty.
    ObjectRef topEdge;                      ///< Carried for the scene; the layout does not move it.
    RecordList<CustomAspects> customAspect; ///< Known shapes, widest first; entries 0 to 4 are consulted.

    void reflect(Reflector& r) override {
        r("cameraObject", cameraObject);
        r("backgroundObject", backgroundObject);
        r("header", header);
        r("footer", footer);
        r("topEdge", topEdge);
        r("customAspect", customAspect);
    }
    static std::vector<MessageEntry> messages() { return {}; }

    void start() override;

    /// The comparison key of a width-to-height ratio: ratio x 100 rounded to the nearest whole
    /// number, halves to the even neighbour (1.125 gives 112).
    static int aspectKey(float ratio);
    /// The entry the header and footer take for a screen ratio, or -1 when they stay as they are.
    /// An exact match wins; between two shapes the narrower one; wider than all, the widest.
    static int entryFor(float screenRatio, const std::vector<CustomAspects>& table);

private:
    void apply(const CustomAspects& entry);
};

} // namespace reef
