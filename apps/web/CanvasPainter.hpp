#pragma once
#include "Atlas.hpp"
#include "DrawList.hpp"
#include "FrameSignature.hpp"
#include "Painter.hpp"

#include <map>
#include <tuple>

namespace reef::web {

/// The Canvas 2D back end, for browsers without WebGL 2 (and `?canvas=1`): every command is a call of the
/// canvas's own drawing.
class CanvasPainter : public Painter {
public:
    explicit CanvasPainter(const draw::Atlas& atlas);
    void paint(const draw::Frame& frame) override;
    void invalidate() override { signature.forget(); }

private:
    int seaFor(const draw::Rgba& base);
    void sprite(const draw::Sprite& s);
    void particles(const draw::Particles& p);

    const draw::Atlas& atlas;
    /// Sea pictures already made, by base colour.
    std::map<std::tuple<float, float, float, float>, int> seas;
    FrameSignature signature;
};

} // namespace reef::web
