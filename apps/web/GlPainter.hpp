#pragma once
#include "Atlas.hpp"
#include "DrawList.hpp"
#include "FrameSignature.hpp"
#include "Painter.hpp"

#include <map>
#include <string>
#include <vector>

namespace reef::web {

/// The WebGL 2 back end: the whole frame as quads in one vertex buffer, drawn in draw-list order with a
/// call per run of quads of one kind, so a frame of hundreds of turned sprites is a few draw calls. Sprites
/// and particles sample the atlas, texts a texture of text runs drawn once each by the canvas's own text
/// drawing (the same font and shapes as the Canvas back end), the sea its picture; filled rectangles are
/// coloured quads whose rounded corners the shader cuts.
class GlPainter : public Painter {
public:
    explicit GlPainter(const draw::Atlas& atlas);
    /// False when the page has no WebGL 2 context or its shader does not build here: use the Canvas 2D
    /// painter then.
    static bool available();

    void paint(const draw::Frame& frame) override;
    void invalidate() override { signature.forget(); }

private:
    /// One corner of a quad: its place in pixels, its texture place, its colour (alpha not premultiplied),
    /// and three numbers for the program of its kind.
    struct Vertex {
        float x, y, u, v, r, g, b, a, e0, e1, e2;
    };
    /// Quads of one kind in a row, or a rectangle cleared to a colour: what the page draws with one call.
    struct Batch {
        float kind, first, count, x0, y0, x1, y1, r, g, b;
    };
    /// Where a text run sits in the text texture, in its pixels, and how to place it: its advance width,
    /// the pixels left of the text's start, the baseline from the slot's top, and the baseline's offset
    /// from the middle of the line's box.
    struct TextSlot {
        float x, y, w, h, advance, left, baseline, shift;
    };

    void sea(const draw::Sea& s);
    void fill(const draw::Fill& f, int width, int height);
    void sprite(const draw::Sprite& s);
    void particles(const draw::Particles& p);
    void text(const draw::Text& t);
    /// The slot of a text run, drawn into the text texture when it is new; null when it cannot be.
    const TextSlot* slotFor(const draw::Text& t);
    /// A quad turned by `angle` degrees clockwise about its centre, its texture mirrored when `flip`.
    void turned(float cx, float cy, float hw, float hh, float angle, bool flip, const draw::Atlas::Cell& c,
                const draw::Rgba& colour);
    void quad(int kind, const Vertex (&corners)[4]);
    /// Draws the quads gathered so far.
    void flush();

    const draw::Atlas& atlas;
    FrameSignature signature;
    std::vector<Vertex> vertices;
    std::vector<Batch> batches;
    /// The runs in the text texture: their places, and their indices by key.
    std::vector<TextSlot> slots;
    std::map<std::string, int, std::less<>> slotOf;
    std::string key;
    /// The base colour of the sea picture in its texture; a = -1 when there is none yet.
    draw::Rgba seaBase{0, 0, 0, -1};
    /// The frame being drawn: its size, and whether nothing of it is drawn yet.
    int width = 1, height = 1;
    bool fresh = false;
    /// The page's GL context's resources are remade after a lost context; this counts them.
    int generation = 0;
};

} // namespace reef::web
