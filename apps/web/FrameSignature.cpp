/*
 * Turns a frame into a run of bytes and compares it with the run of the last changed frame.
 * Everything a painter reads from a command has to go into the bytes, or a change in it would
 * leave the old picture on the canvas.
 */
#include "FrameSignature.hpp"

#include <type_traits>
#include <utility>

namespace reef::web {

namespace {

// Copies the value's memory as it lies, so T should have no padding and no pointers: neither tells
// what is shown.
template <class T> void bytesOf(std::vector<unsigned char>& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const unsigned char*>(&value);
    out.insert(out.end(), p, p + sizeof(T));
}

} // namespace

bool FrameSignature::changed(const draw::Frame& frame) {
    bytes(frame, next);
    if (next == last)
        return false;
    // The swap keeps both buffers' memory for later frames. After forget `last` is empty, while a
    // signature holds at least the width and height, so the two cannot be equal.
    std::swap(last, next);
    return true;
}

void FrameSignature::bytes(const draw::Frame& frame, std::vector<unsigned char>& out) const {
    out.clear();
    bytesOf(out, frame.width);
    bytesOf(out, frame.height);
    for (const draw::Command& command : frame.commands) {
        // The kind goes first, so commands of different kinds with equal fields still differ.
        bytesOf(out, command.what.index());
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, draw::Text>) {
                    bytesOf(out, c.box);
                    bytesOf(out, c.size);
                    bytesOf(out, c.bold);
                    bytesOf(out, c.colour);
                    bytesOf(out, c.align);
                    // The length marks where the text ends and the next command's bytes begin.
                    bytesOf(out, c.text.size());
                    out.insert(out.end(), c.text.begin(), c.text.end());
                } else if constexpr (std::is_same_v<T, draw::Particles>) {
                    bytesOf(out, c.cell);
                    bytesOf(out, c.colour);
                    for (const draw::Particle& p : c.items)
                        bytesOf(out, p);
                } else if constexpr (std::is_same_v<T, draw::Sprite>) {
                    // Field by field: the struct's padding bytes say nothing.
                    bytesOf(out, c.cell);
                    bytesOf(out, c.rect);
                    bytesOf(out, c.angle);
                    bytesOf(out, c.flipX);
                    bytesOf(out, c.tint);
                    bytesOf(out, c.reveal);
                    bytesOf(out, c.amount);
                } else if constexpr (std::is_same_v<T, draw::Fill>) {
                    bytesOf(out, c.rect);
                    bytesOf(out, c.colour);
                    bytesOf(out, c.radius);
                } else {
                    bytesOf(out, c.rect);
                    bytesOf(out, c.base);
                }
            },
            command.what);
    }
}

} // namespace reef::web
