#pragma once
// What one frame shows, as an ordered list of drawing commands in output pixels, decided once for every
// front end. Back ends execute the list in order and decide nothing themselves: no poses, no sorting, no
// layout. Coordinates are pixels from the top-left corner of the output, y pointing down.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace reef {
class SceneObject;
}

namespace reef::draw {

/// A colour of four floats from 0 to 1, alpha not premultiplied.
struct Rgba {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

/// A rectangle in output pixels: left, top, width, height.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

/// The sea behind everything: the gradient that `seaPixel` (SeaGradient.hpp) makes of `base`, stretched
/// over `rect`.
struct Sea {
    Rect rect;
    Rgba base;
};

/// A filled rectangle; `radius` > 0 rounds its corners by that many pixels (never more than half a side).
struct Fill {
    Rect rect;
    Rgba colour;
    float radius = 0;
};

/// How much of a sprite shows: all of it, or `amount` (0..1) of it, growing from the left (horizontal),
/// from the bottom (vertical) or clockwise from twelve o'clock about the centre (radial).
enum class Reveal : std::uint8_t { Whole, Horizontal, Vertical, Radial };

/// An atlas cell drawn into `rect`, turned by `angle` degrees clockwise about the rectangle's centre,
/// mirrored left to right when `flipX` (before turning), and multiplied by `tint` (its alpha is the
/// sprite's opacity). A horizontal or vertical reveal shows the same part of the cell as of the rectangle.
struct Sprite {
    int cell = 0; ///< Index into the atlas (Atlas.hpp); always a valid cell.
    Rect rect;
    float angle = 0;
    bool flipX = false;
    Rgba tint;
    Reveal reveal = Reveal::Whole;
    float amount = 1;
};

/// How a text run sits in its box, left to right; vertically it is always centred.
enum class Align : std::uint8_t { Left, Centre, Right };

/// One line of plain text (no emoji: those are sprites of their own) in the text font, `size` pixels
/// (the font's em), centred vertically in `box` and aligned in it as `align` says. The builder has
/// measured it to fit the box's width with the shared font metrics (TextMetrics.hpp).
struct Text {
    std::string text; ///< UTF-8
    Rect box;
    float size = 16;
    bool bold = false;
    Rgba colour;
    Align align = Align::Left;
};

/// One particle of a system: its centre, side and turn (degrees clockwise), and its opacity.
struct Particle {
    float x = 0, y = 0, size = 0, angle = 0, alpha = 1;
};

/// Particles of one system: each an atlas cell `size` pixels square about its centre, tinted by
/// `colour` with `colour.a * alpha` as its opacity.
struct Particles {
    int cell = 0;
    Rgba colour;
    std::vector<Particle> items;
};

/// One drawing command and the scene object it comes from (null for the sea and the host's overlays).
struct Command {
    const SceneObject* source = nullptr;
    std::variant<Sea, Fill, Sprite, Text, Particles> what;
};

/// A rectangle that a press hits, in the same poses as drawn: a UI control taking clicks (`ui`) or the
/// bounding square of a world press area. Later entries are nearer the player.
struct Press {
    const SceneObject* object = nullptr;
    Rect rect;
    bool ui = false;
};

/// One frame: the output size, the commands far to near, and the press rectangles.
struct Frame {
    int width = 0, height = 0;
    std::vector<Command> commands;
    std::vector<Press> presses;
};

} // namespace reef::draw
