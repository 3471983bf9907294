/*
 * Draws a frame on a 2D canvas by passing each command, as plain numbers, to a JavaScript
 * function. paint skips an unchanged frame; otherwise it clears the canvas and visits the commands
 * in order, so later ones cover earlier ones. The clearing step also fetches the context that the
 * drawing functions take from Module, so it must run before them. Sprites and particles get their
 * pictures from Module.reefTinted, which the constructor installs. The functions that turn the
 * canvas put the transform back, because the next command expects plain canvas pixels.
 */
#include "CanvasPainter.hpp"

#include "SeaGradient.hpp"

#include <emscripten.h>

#include <type_traits>
#include <vector>

// The bodies are JavaScript: the formatter would split its operators.
// clang-format off
namespace {

// The page keeps the canvas's context, the atlas picture and the tinted copies of its cells on Module.
EM_JS(void, reef_canvas_begin, (int width, int height), {
    var c = Module.canvas;
    if (!Module.reefCtx)
        Module.reefCtx = c.getContext("2d", {alpha : false});
    var ctx = Module.reefCtx;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalAlpha = 1;
    ctx.imageSmoothingEnabled = true;
    ctx.fillStyle = "#000";
    ctx.fillRect(0, 0, c.width, c.height);
    Module.reefCommands = 0;
});

// A sea picture of 48 x 256 RGBA bytes, kept as a small canvas of its own and stretched when drawn.
EM_JS(void, reef_canvas_sea_make, (int id, const unsigned char* pixels, int w, int h), {
    var pic = document.createElement("canvas");
    pic.width = w;
    pic.height = h;
    var g = pic.getContext("2d");
    var img = g.createImageData(w, h);
    img.data.set(HEAPU8.subarray(pixels, pixels + w * h * 4));
    g.putImageData(img, 0, 0);
    (Module.reefSeas = Module.reefSeas || {})[id] = pic;
});

// The picture under `id` must already have been made. Smoothing, switched on at the start of the
// frame, blends its few columns and rows when they are stretched over the rectangle.
EM_JS(void, reef_canvas_sea, (int id, float x, float y, float w, float h), {
    var ctx = Module.reefCtx;
    ctx.globalAlpha = 1;
    ctx.drawImage(Module.reefSeas[id], x, y, w, h);
    Module.reefCommands++;
});

// Colour channels come in as 0 to 1 and are rounded to 0 to 255, so 0.5 becomes 128; alpha stays a
// fraction, as CSS expects.
EM_JS(void, reef_canvas_fill,
      (float x, float y, float w, float h, float r, float g, float b, float a, float radius), {
          var ctx = Module.reefCtx;
          ctx.globalAlpha = 1;
          ctx.fillStyle = "rgba(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," +
                          Math.round(b * 255) + "," + a + ")";
          if (radius > 0) {
              // The path starts just right of the top left corner and runs clockwise. Each arcTo
              // draws the straight side up to its corner and then the curve, and the last one ends
              // where the path began.
              ctx.beginPath();
              ctx.moveTo(x + radius, y);
              ctx.arcTo(x + w, y, x + w, y + h, radius);
              ctx.arcTo(x + w, y + h, x, y + h, radius);
              ctx.arcTo(x, y + h, x, y, radius);
              ctx.arcTo(x, y, x + w, y, radius);
              ctx.closePath();
              ctx.fill();
          } else {
              ctx.fillRect(x, y, w, h);
          }
          Module.reefCommands++;
      });

// The cell's picture tinted by an RGB multiply, made once per cell and colour; white is the atlas itself.
EM_JS(void, reef_canvas_tinted_js, (), {
    Module.reefPainter = "canvas";
    Module.reefTinted = function(sx, sy, sw, sh, r, g, b) {
        var atlas = Module.reefAtlas;
        // White needs no copy, so the result points into the atlas at the cell's own place. A
        // tinted copy holds one cell and starts at 0, 0, which is why callers must use the
        // returned x and y and not sx and sy.
        if (r >= 1 && g >= 1 && b >= 1)
            return {img : atlas, x : sx, y : sy};
        // Rounded channels make the key, so tints that look the same share a copy: 0.5 and 0.501
        // both give 128.
        var key =
            sx + "," + sy + "," + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255);
        var cache = Module.reefTints = Module.reefTints || new Map();
        var pic = cache.get(key);
        if (!pic) {
            pic = document.createElement("canvas");
            pic.width = sw;
            pic.height = sh;
            var t = pic.getContext("2d");
            t.drawImage(atlas, sx, sy, sw, sh, 0, 0, sw, sh);
            // Multiply scales each channel by the tint: 200 under a tint of 128 becomes about 100.
            // It also paints the cell's clear pixels with the plain tint, so the cell is drawn
            // once more with destination-in, which keeps the colours but brings back the cell's
            // own alpha.
            t.globalCompositeOperation = "multiply";
            t.fillStyle =
                "rgb(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," + Math.round(b * 255) + ")";
            t.fillRect(0, 0, sw, sh);
            t.globalCompositeOperation = "destination-in";
            t.drawImage(atlas, sx, sy, sw, sh, 0, 0, sw, sh);
            pic = {img: pic, x: 0, y: 0};
            cache.set(key, pic);
        }
        return pic;
    };
});

// reveal: 0 whole, 1 from the left, 2 from the bottom, 3 clockwise from twelve o'clock.
EM_JS(void, reef_canvas_sprite,
      (int sx, int sy, int sw, int sh, float x, float y, float w, float h, float angle, int flip, float r,
       float g, float b, float a, int reveal, float amount),
      {
          var ctx = Module.reefCtx;
          var src = Module.reefTinted(sx, sy, sw, sh, r, g, b);
          ctx.globalAlpha = Math.max(0, Math.min(1, a));
          if (reveal == 1) {
              // Source and target are cut by the same share, so the picture is uncovered and not
              // squeezed. The reveal branches use neither angle nor flip.
              ctx.drawImage(src.img, src.x, src.y, sw * amount, sh, x, y, w * amount, h);
          } else if (reveal == 2) {
              // The top edge moves down as the height shrinks, which keeps the bottom in place.
              // With amount 0.25, a cell 64 high and a target 80 high, the lowest 16 rows are
              // drawn 60 pixels down, 20 high.
              ctx.drawImage(src.img, src.x, src.y + sh * (1 - amount), sw, sh * amount, x,
                            y + h * (1 - amount), w, h * amount);
          } else if (reveal == 3) {
              var cx = x + w / 2, cy = y + h / 2;
              ctx.save();
              ctx.beginPath();
              ctx.moveTo(cx, cy);
              // A radius of w + h reaches past the corners, so the wedge cuts the picture only
              // along its two straight edges. Amount 0.25 turns from twelve to three o'clock and
              // shows the upper right quarter.
              ctx.arc(cx, cy, w + h, -Math.PI / 2, -Math.PI / 2 + amount * 2 * Math.PI, false);
              ctx.closePath();
              ctx.clip();
              ctx.drawImage(src.img, src.x, src.y, sw, sh, x, y, w, h);
              // A clip can only be narrowed, so restoring the saved state is what removes it;
              // otherwise later commands would be cut to this wedge.
              ctx.restore();
          } else if (angle == 0 && !flip) {
              ctx.drawImage(src.img, src.x, src.y, sw, sh, x, y, w, h);
          } else {
              var t = angle * Math.PI / 180, c = Math.cos(t), s = Math.sin(t), m = flip ? -1 : 1;
              // The origin moves to the rectangle's centre, hence the target at -w / 2, -h / 2.
              // The mirroring applies before the turn, so a flipped sprite still turns clockwise
              // for a positive angle.
              ctx.setTransform(c * m, s * m, -s, c, x + w / 2, y + h / 2);
              ctx.drawImage(src.img, src.x, src.y, sw, sh, -w / 2, -h / 2, w, h);
              ctx.setTransform(1, 0, 0, 1, 0, 0);
          }
          Module.reefCommands++;
      });

// align: 0 left, 1 centred, 2 right. The line's box (the font's ascent plus descent) is centred on the
// box's centre, as the other back ends place it.
EM_JS(void, reef_canvas_text,
      (const char* text, float x, float y, float w, float h, float size, int bold, float r, float g, float b,
       float a, int align),
      {
          var ctx = Module.reefCtx;
          ctx.globalAlpha = 1;
          ctx.font = (bold ? "bold " : "") + size + "px ReefSans, sans-serif";
          ctx.fillStyle = "rgba(" + Math.round(r * 255) + "," + Math.round(g * 255) + "," +
                          Math.round(b * 255) + "," + a + ")";
          ctx.textAlign = align == 1 ? "center" : align == 2 ? "right" : "left";
          ctx.textBaseline = "alphabetic";
          var ascent = size * Module.reefAscent, descent = size * Module.reefDescent;
          var baseline = y + h / 2 + (ascent - descent) / 2;
          var tx = align == 1 ? x + w / 2 : align == 2 ? x + w : x;
          ctx.fillText(UTF8ToString(text), tx, baseline);
          Module.reefCommands++;
      });

// Particles as five floats each: x, y, size, angle, alpha.
EM_JS(void, reef_canvas_particles,
      (int sx, int sy, int sw, int sh, float r, float g, float b, float a, const float* items, int count), {
          var ctx = Module.reefCtx;
          var src = Module.reefTinted(sx, sy, sw, sh, r, g, b);
          var f = HEAPF32;
          for (var i = 0; i < count; i++) {
              // `items` is a byte address, while HEAPF32 is indexed in floats, hence the shift by
              // two. Particle 2 starts ten floats after the first.
              var p = (items >> 2) + i * 5;
              var px = f[p], py = f[p + 1], size = f[p + 2], angle = f[p + 3], alpha = f[p + 4];
              // The shared alpha times the particle's own: 0.5 and 0.5 give 0.25. The tint is the
              // same for the whole group, so one picture serves all its particles.
              ctx.globalAlpha = Math.max(0, Math.min(1, a * alpha));
              if (angle == 0) {
                  ctx.drawImage(src.img, src.x, src.y, sw, sh, px - size / 2, py - size / 2, size, size);
              } else {
                  var t = angle * Math.PI / 180, c = Math.cos(t), s = Math.sin(t);
                  ctx.setTransform(c, s, -s, c, px, py);
                  ctx.drawImage(src.img, src.x, src.y, sw, sh, -size / 2, -size / 2, size, size);
                  ctx.setTransform(1, 0, 0, 1, 0, 0);
              }
          }
          Module.reefCommands++;
      });

} // namespace
// clang-format on

namespace reef::web {

// The atlas is kept by reference and must outlive the painter.
CanvasPainter::CanvasPainter(const draw::Atlas& a) : atlas(a) {
    reef_canvas_tinted_js();
}

// Gives the page's id for the sea of this base colour, making the picture on first use. Colours
// match only when all four floats are equal.
int CanvasPainter::seaFor(const draw::Rgba& base) {
    auto key = std::make_tuple(base.r, base.g, base.b, base.a);
    if (auto it = seas.find(key); it != seas.end())
        return it->second;
    // Entries are not removed, so the size plus one is an unused id: the first colour gets 1, the
    // second 2.
    int id = static_cast<int>(seas.size()) + 1;
    std::vector<std::uint8_t> pixels = draw::seaPicture(base);
    // The page copies the pixels into its own canvas during the call, so the vector may go when
    // this function returns.
    reef_canvas_sea_make(id, pixels.data(), draw::seaWidth, draw::seaHeight);
    seas[key] = id;
    return id;
}

void CanvasPainter::sprite(const draw::Sprite& s) {
    const draw::Atlas::Cell& c = atlas.cells()[static_cast<std::size_t>(s.cell)];
    // The reveal goes over as its number, so the enum's values must keep matching the cases in
    // reef_canvas_sprite.
    reef_canvas_sprite(c.x, c.y, c.w, c.h, s.rect.x, s.rect.y, s.rect.w, s.rect.h, s.angle, s.flipX ? 1 : 0,
                       s.tint.r, s.tint.g, s.tint.b, s.tint.a, static_cast<int>(s.reveal), s.amount);
}

void CanvasPainter::particles(const draw::Particles& p) {
    static_assert(sizeof(draw::Particle) == 5 * sizeof(float), "particles are passed as five floats each");
    const draw::Atlas::Cell& c = atlas.cells()[static_cast<std::size_t>(p.cell)];
    reef_canvas_particles(c.x, c.y, c.w, c.h, p.colour.r, p.colour.g, p.colour.b, p.colour.a,
                          reinterpret_cast<const float*>(p.items.data()), static_cast<int>(p.items.size()));
}

void CanvasPainter::paint(const draw::Frame& frame) {
    // The canvas keeps the last frame, so an unchanged one is not drawn again.
    if (!signature.changed(frame))
        return;
    reef_canvas_begin(frame.width, frame.height);
    for (const draw::Command& command : frame.commands)
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, draw::Sea>) {
                    // seaFor runs as an argument, before the call, so the picture exists by the
                    // time it is drawn.
                    reef_canvas_sea(seaFor(c.base), c.rect.x, c.rect.y, c.rect.w, c.rect.h);
                } else if constexpr (std::is_same_v<T, draw::Fill>) {
                    reef_canvas_fill(c.rect.x, c.rect.y, c.rect.w, c.rect.h, c.colour.r, c.colour.g,
                                     c.colour.b, c.colour.a, c.radius);
                } else if constexpr (std::is_same_v<T, draw::Sprite>) {
                    sprite(c);
                } else if constexpr (std::is_same_v<T, draw::Text>) {
                    reef_canvas_text(c.text.c_str(), c.box.x, c.box.y, c.box.w, c.box.h, c.size,
                                     c.bold ? 1 : 0, c.colour.r, c.colour.g, c.colour.b, c.colour.a,
                                     static_cast<int>(c.align));
                } else {
                    // What is left is Particles; a new kind of command needs a branch of its own
                    // above.
                    particles(c);
                }
            },
            command.what);
}

} // namespace reef::web
