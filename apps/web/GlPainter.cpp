#include "GlPainter.hpp"

#include "SeaGradient.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

// The text texture's side in pixels; every WebGL 2 context has textures this large.
constexpr int textSide = 2048;

// The bodies are JavaScript: the formatter would split its operators.
// clang-format off
namespace {

// The page makes the WebGL 2 context (Module.reefGl) before the game starts; everything made with it lives
// in Module.reefGlState, made again after the context was lost and given back. Returns the state, or null.
EM_JS(void, reef_gl_js, (), {
    Module.reefGlSetup = function() {
        var gl = Module.reefGl;
        if (!gl || gl.isContextLost())
            return null;
        if (Module.reefGlState)
            return Module.reefGlState;
        if (!Module.reefGlWired) {
            Module.reefGlWired = true;
            gl.canvas.addEventListener("webglcontextlost", function(e) { e.preventDefault(); Module.reefGlState = null; });
            gl.canvas.addEventListener("webglcontextrestored", function() { Module.reefGlState = null; });
        }
        var vs = "#version 300 es\n" +
            "in vec2 aPos; in vec2 aUv; in vec4 aColour; in vec3 aExtra;\n" +
            "uniform vec2 uSize;\n" +
            "out vec2 vUv; out vec4 vColour; out vec3 vExtra;\n" +
            "void main() {\n" +
            "  vUv = aUv; vColour = aColour; vExtra = aExtra;\n" +
            "  gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0);\n" +
            "}\n";
        // One small program for each kind of quad (a software GL pays for every branch of one large
        // shader on every pixel), in the order of the kinds in GlPainter.cpp. Output is premultiplied.
        var head = "#version 300 es\n" +
            "precision highp float;\n" +
            "uniform sampler2D uAtlas; uniform sampler2D uText; uniform sampler2D uSea;\n" +
            "in vec2 vUv; in vec4 vColour; in vec3 vExtra;\n" +
            "out vec4 outColour;\n" +
            "void main() {\n";
        var cell = "  vec4 t = texture(uAtlas, vUv);\n" +
            "  outColour = vec4(t.rgb * vColour.rgb, t.a) * vColour.a;\n";
        var bodies = [
            cell,
            "  outColour = vec4(vColour.rgb, 1.0) * (vColour.a * texture(uText, vUv).a);\n",
            "  outColour = vec4(texture(uSea, vUv).rgb, 1.0);\n",
            "  outColour = vec4(vColour.rgb, 1.0) * vColour.a;\n",
            // vUv is the pixel from the centre, vExtra the half sides and the corner radius.
            "  vec2 q = abs(vUv) - vExtra.xy + vExtra.z;\n" +
            "  float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vExtra.z;\n" +
            "  outColour = vec4(vColour.rgb, 1.0) * vColour.a * clamp(0.5 - d, 0.0, 1.0);\n",
            // vExtra is the amount shown and the pixel from the centre; shown clockwise from twelve.
            "  float turn = atan(vExtra.y, -vExtra.z);\n" +
            "  if (turn < 0.0) turn += 6.2831853;\n" +
            "  if (turn > vExtra.x * 6.2831853) discard;\n" + cell
        ];
        function shader(type, source) {
            var s = gl.createShader(type);
            gl.shaderSource(s, source);
            gl.compileShader(s);
            if (!gl.getShaderParameter(s, gl.COMPILE_STATUS))
                console.warn("reefhunt: " + gl.getShaderInfoLog(s));
            return s;
        }
        var S = {gl : gl, programs : [], quads : 0, width : 1, height : 1};
        var vertex = shader(gl.VERTEX_SHADER, vs);
        for (var k = 0; k < bodies.length; k++) {
            var program = gl.createProgram();
            gl.attachShader(program, vertex);
            gl.attachShader(program, shader(gl.FRAGMENT_SHADER, head + bodies[k] + "}\n"));
            ["aPos", "aUv", "aColour", "aExtra"].forEach(function(n, i) { gl.bindAttribLocation(program, i, n); });
            gl.linkProgram(program);
            if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
                console.warn("reefhunt: no WebGL drawing: " + gl.getProgramInfoLog(program));
                return null;
            }
            gl.useProgram(program);
            gl.uniform1i(gl.getUniformLocation(program, "uAtlas"), 0);
            gl.uniform1i(gl.getUniformLocation(program, "uText"), 1);
            gl.uniform1i(gl.getUniformLocation(program, "uSea"), 2);
            S.programs.push({program : program, size : gl.getUniformLocation(program, "uSize")});
        }
        S.vao = gl.createVertexArray();
        gl.bindVertexArray(S.vao);
        S.vertices = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, S.vertices);
        [2, 2, 4, 3].forEach(function(n, i, all) {
            var at = all.slice(0, i).reduce(function(a, b) { return a + b; }, 0);
            gl.enableVertexAttribArray(i);
            gl.vertexAttribPointer(i, n, gl.FLOAT, false, 44, at * 4);
        });
        S.indices = gl.createBuffer();
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, S.indices);
        function texture(unit) {
            var t = gl.createTexture();
            gl.activeTexture(gl.TEXTURE0 + unit);
            gl.bindTexture(gl.TEXTURE_2D, t);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
            gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
            return t;
        }
        // Premultiplied, as the canvas keeps pictures: a cell scaled down has no dark rim.
        gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, true);
        texture(0);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, Module.reefAtlas);
        S.textSide = Module.reefGlTextSide;
        texture(1);
        gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, S.textSide, S.textSide, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
        texture(2);
        S.scratch = document.createElement("canvas");
        S.measure = S.scratch.getContext("2d");
        S.shelfX = 0;
        S.shelfY = 0;
        S.shelfH = 0;
        gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
        gl.disable(gl.DEPTH_TEST);
        Module.reefGlGeneration = (Module.reefGlGeneration || 0) + 1;
        Module.reefGlState = S;
        return S;
    };
});

EM_JS(int, reef_gl_available, (int textSide), {
    Module.reefGlTextSide = textSide;
    if (!Module.reefGlSetup())
        return 0;
    Module.reefPainter = "webgl";
    return 1;
});

// The generation of the context's resources (made again when it was given back after a loss), or 0 when
// there is no context now.
EM_JS(int, reef_gl_generation, (), {
    return Module.reefGlSetup() ? Module.reefGlGeneration : 0;
});

// Starts a frame of `width` x `height` pixels, all of them cleared to one colour.
EM_JS(void, reef_gl_begin, (int width, int height, float r, float g, float b), {
    var S = Module.reefGlState;
    if (!S)
        return;
    var gl = S.gl;
    gl.viewport(0, 0, width, height);
    S.width = width;
    S.height = height;
    gl.disable(gl.SCISSOR_TEST);
    gl.clearColor(r, g, b, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    Module.reefCommands = 0;
});

// The sea picture: width x height RGBA bytes.
EM_JS(void, reef_gl_sea, (const unsigned char* pixels, int w, int h), {
    var S = Module.reefGlState;
    if (!S)
        return;
    var gl = S.gl;
    gl.activeTexture(gl.TEXTURE2);
    gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, w, h, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                  HEAPU8.subarray(pixels, pixels + w * h * 4));
});

// Draws a text run white on clear into a free place of the text texture, with the Canvas back end font
// and baseline; writes its TextSlot to `out` (eight floats). 0 when the texture has no room left.
EM_JS(int, reef_gl_text, (const char* text, float size, int bold, float* out), {
    var S = Module.reefGlState;
    if (!S)
        return 0;
    var gl = S.gl, m = S.measure, s = UTF8ToString(text);
    var font = (bold ? "bold " : "") + size + "px ReefSans, sans-serif";
    m.font = font;
    var advance = m.measureText(s).width;
    var ascent = size * Module.reefAscent, descent = size * Module.reefDescent;
    // Room for the strokes that reach past the advance and the line box.
    var pad = Math.ceil(size * 0.2) + 2;
    var w = Math.ceil(advance) + 2 * pad, h = Math.ceil(ascent + descent) + 2 * pad;
    if (S.shelfX + w > S.textSide) {
        S.shelfX = 0;
        S.shelfY += S.shelfH;
        S.shelfH = 0;
    }
    if (w > S.textSide || S.shelfY + h > S.textSide)
        return 0;
    var x = S.shelfX, y = S.shelfY, baseline = pad + Math.ceil(ascent);
    S.shelfX += w;
    S.shelfH = Math.max(S.shelfH, h);
    S.scratch.width = w;
    S.scratch.height = h;
    m.font = font;
    m.fillStyle = "#fff";
    m.textAlign = "left";
    m.textBaseline = "alphabetic";
    m.fillText(s, pad, baseline);
    gl.activeTexture(gl.TEXTURE1);
    gl.texSubImage2D(gl.TEXTURE_2D, 0, x, y, gl.RGBA, gl.UNSIGNED_BYTE, S.scratch);
    var o = out >> 2;
    HEAPF32[o] = x;
    HEAPF32[o + 1] = y;
    HEAPF32[o + 2] = w;
    HEAPF32[o + 3] = h;
    HEAPF32[o + 4] = advance;
    HEAPF32[o + 5] = pad;
    HEAPF32[o + 6] = baseline;
    HEAPF32[o + 7] = (ascent - descent) / 2;
    return 1;
});

// The text texture starts empty again (its runs are drawn anew as they are asked for).
EM_JS(void, reef_gl_text_reset, (), {
    var S = Module.reefGlState;
    if (S)
        S.shelfX = S.shelfY = S.shelfH = 0;
});

// Draws `quads` quads of four vertices of eleven floats each, in `count` batches of ten floats: the kind,
// the first quad and the number of quads; for an opaque rectangle (kind 6) its left, top, right and bottom
// pixels and its colour, cleared to in place of drawing.
EM_JS(void, reef_gl_draw, (const float* vertices, int quads, const float* batches, int count), {
    var S = Module.reefGlState;
    if (!S)
        return;
    var gl = S.gl;
    if (quads > S.quads) {
        var n = Math.max(quads, S.quads * 2, 256), ix = new Uint32Array(n * 6);
        for (var i = 0; i < n; i++) {
            ix.set([i * 4, i * 4 + 1, i * 4 + 2, i * 4, i * 4 + 2, i * 4 + 3], i * 6);
        }
        gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, ix, gl.STATIC_DRAW);
        S.quads = n;
    }
    if (quads > 0)
        gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + quads * 44), gl.STREAM_DRAW);
    var f = HEAPF32, at = batches >> 2;
    for (var b = 0; b < count; b++, at += 10) {
        var kind = f[at];
        if (kind == 6) {
            gl.enable(gl.SCISSOR_TEST);
            gl.scissor(f[at + 3], S.height - f[at + 6], f[at + 5] - f[at + 3], f[at + 6] - f[at + 4]);
            gl.clearColor(f[at + 7], f[at + 8], f[at + 9], 1);
            gl.clear(gl.COLOR_BUFFER_BIT);
            gl.disable(gl.SCISSOR_TEST);
        } else {
            var p = S.programs[kind];
            gl.useProgram(p.program);
            gl.uniform2f(p.size, S.width, S.height);
            // The sea is opaque: nothing to blend.
            if (kind == 2)
                gl.disable(gl.BLEND);
            else
                gl.enable(gl.BLEND);
            gl.drawElements(gl.TRIANGLES, f[at + 2] * 6, gl.UNSIGNED_INT, f[at + 1] * 24);
        }
        Module.reefCommands++;
    }
});

} // namespace
// clang-format on

namespace reef::web {

namespace {

// What draws a batch: the page's program of the same number, or (Clear) a clear of a rectangle.
enum Kind : int {
    AtlasCell = 0,
    TextRun = 1,
    SeaPicture = 2,
    Flat = 3,
    Rounded = 4,
    RadialCell = 5,
    Clear = 6
};

float unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

draw::Rgba clamped(const draw::Rgba& c) {
    return {unit(c.r), unit(c.g), unit(c.b), unit(c.a)};
}

} // namespace

GlPainter::GlPainter(const draw::Atlas& a) : atlas(a) {
    reef_gl_js();
}

bool GlPainter::available() {
    reef_gl_js();
    return reef_gl_available(textSide) != 0;
}

void GlPainter::quad(int kind, const Vertex (&corners)[4]) {
    if (batches.empty() || batches.back().kind != static_cast<float>(kind))
        batches.push_back(
            {static_cast<float>(kind), static_cast<float>(vertices.size() / 4), 0, 0, 0, 0, 0, 0, 0, 0});
    batches.back().count += 1;
    vertices.insert(vertices.end(), std::begin(corners), std::end(corners));
}

void GlPainter::flush() {
    static_assert(sizeof(Vertex) == 11 * sizeof(float), "the page reads eleven floats a vertex");
    static_assert(sizeof(Batch) == 10 * sizeof(float), "the page reads ten floats a batch");
    if (fresh) {
        // A frame starts black. When its first command is an opaque rectangle, the whole canvas is cleared
        // to its colour instead and only the pixels around it to black: where the GL is software, a clear of
        // the whole canvas is far quicker than a clear of a part, and a level's background is most of it.
        fresh = false;
        float r = 0, g = 0, b = 0;
        if (!batches.empty() && batches.front().kind == static_cast<float>(Clear)) {
            const Batch first = batches.front();
            const auto w = static_cast<float>(width), h = static_cast<float>(height);
            r = first.r;
            g = first.g;
            b = first.b;
            batches.erase(batches.begin());
            for (const Batch& around :
                 {Batch{static_cast<float>(Clear), 0, 0, 0, 0, w, first.y0, 0, 0, 0},
                  Batch{static_cast<float>(Clear), 0, 0, 0, first.y1, w, h, 0, 0, 0},
                  Batch{static_cast<float>(Clear), 0, 0, 0, first.y0, first.x0, first.y1, 0, 0, 0},
                  Batch{static_cast<float>(Clear), 0, 0, first.x1, first.y0, w, first.y1, 0, 0, 0}})
                if (around.x1 > around.x0 && around.y1 > around.y0)
                    batches.insert(batches.begin(), around);
        }
        reef_gl_begin(width, height, r, g, b);
    }
    reef_gl_draw(reinterpret_cast<const float*>(vertices.data()), static_cast<int>(vertices.size() / 4),
                 reinterpret_cast<const float*>(batches.data()), static_cast<int>(batches.size()));
    vertices.clear();
    batches.clear();
}

void GlPainter::sea(const draw::Sea& s) {
    if (!(s.base == seaBase)) {
        // The quads before this one still show the old picture.
        if (!batches.empty())
            flush();
        std::vector<std::uint8_t> pixels = draw::seaPicture(s.base);
        reef_gl_sea(pixels.data(), draw::seaWidth, draw::seaHeight);
        seaBase = s.base;
    }
    const draw::Rect& r = s.rect;
    quad(SeaPicture, {{r.x, r.y, 0, 0, 1, 1, 1, 1, 0, 0, 0},
                      {r.x + r.w, r.y, 1, 0, 1, 1, 1, 1, 0, 0, 0},
                      {r.x + r.w, r.y + r.h, 1, 1, 1, 1, 1, 1, 0, 0, 0},
                      {r.x, r.y + r.h, 0, 1, 1, 1, 1, 1, 0, 0, 0}});
}

void GlPainter::fill(const draw::Fill& f, int width, int height) {
    const draw::Rect& r = f.rect;
    if (!(r.w > 0 && r.h > 0) || !(f.colour.a > 0))
        return;
    const draw::Rgba c = clamped(f.colour);
    const float hw = r.w / 2, hh = r.h / 2, radius = std::clamp(f.radius, 0.0f, std::min(hw, hh));
    if (radius <= 0 && c.a >= 1) {
        // An opaque rectangle is a clear of its pixels: far cheaper than drawing them where the GL is
        // software, and the panels and the bands behind a level are most of the screen.
        const float x0 = std::clamp(std::round(r.x), 0.0f, static_cast<float>(width));
        const float x1 = std::clamp(std::round(r.x + r.w), 0.0f, static_cast<float>(width));
        const float y0 = std::clamp(std::round(r.y), 0.0f, static_cast<float>(height));
        const float y1 = std::clamp(std::round(r.y + r.h), 0.0f, static_cast<float>(height));
        if (x1 > x0 && y1 > y0)
            batches.push_back({Clear, 0, 0, x0, y0, x1, y1, c.r, c.g, c.b});
        return;
    }
    if (radius <= 0) {
        quad(Flat, {{r.x, r.y, 0, 0, c.r, c.g, c.b, c.a, 0, 0, 0},
                    {r.x + r.w, r.y, 0, 0, c.r, c.g, c.b, c.a, 0, 0, 0},
                    {r.x + r.w, r.y + r.h, 0, 0, c.r, c.g, c.b, c.a, 0, 0, 0},
                    {r.x, r.y + r.h, 0, 0, c.r, c.g, c.b, c.a, 0, 0, 0}});
        return;
    }
    // One pixel of margin around the rectangle for its soft edge.
    const float x0 = r.x - 1, y0 = r.y - 1, x1 = r.x + r.w + 1, y1 = r.y + r.h + 1;
    quad(Rounded, {{x0, y0, -hw - 1, -hh - 1, c.r, c.g, c.b, c.a, hw, hh, radius},
                   {x1, y0, hw + 1, -hh - 1, c.r, c.g, c.b, c.a, hw, hh, radius},
                   {x1, y1, hw + 1, hh + 1, c.r, c.g, c.b, c.a, hw, hh, radius},
                   {x0, y1, -hw - 1, hh + 1, c.r, c.g, c.b, c.a, hw, hh, radius}});
}

void GlPainter::turned(float cx, float cy, float hw, float hh, float angle, bool flip,
                       const draw::Atlas::Cell& cell, const draw::Rgba& c) {
    const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
    float u0 = static_cast<float>(cell.x) / aw, u1 = static_cast<float>(cell.x + cell.w) / aw;
    const float v0 = static_cast<float>(cell.y) / ah, v1 = static_cast<float>(cell.y + cell.h) / ah;
    if (flip)
        std::swap(u0, u1);
    const float t = angle * 3.14159265f / 180, co = std::cos(t), si = std::sin(t);
    // Clockwise on a screen whose y points down, as the Canvas back end turns.
    auto at = [&](float lx, float ly, float u, float v) {
        return Vertex{cx + co * lx - si * ly, cy + si * lx + co * ly, u, v, c.r, c.g, c.b, c.a, 0, 0, 0};
    };
    quad(AtlasCell, {at(-hw, -hh, u0, v0), at(hw, -hh, u1, v0), at(hw, hh, u1, v1), at(-hw, hh, u0, v1)});
}

void GlPainter::sprite(const draw::Sprite& s) {
    if (s.cell < 0 || static_cast<std::size_t>(s.cell) >= atlas.cells().size())
        return;
    const draw::Atlas::Cell& cell = atlas.cells()[static_cast<std::size_t>(s.cell)];
    const draw::Rgba c = clamped(s.tint);
    draw::Rect r = s.rect;
    if (s.reveal == draw::Reveal::Whole) {
        turned(r.x + r.w / 2, r.y + r.h / 2, r.w / 2, r.h / 2, s.angle, s.flipX, cell, c);
        return;
    }
    // A revealed sprite is never turned: the part shown is the same part of the cell as of the rectangle.
    const float amount = unit(s.amount);
    const float aw = static_cast<float>(atlas.width()), ah = static_cast<float>(atlas.height());
    const float u0 = static_cast<float>(cell.x) / aw, v1 = static_cast<float>(cell.y + cell.h) / ah;
    float u1 = static_cast<float>(cell.x + cell.w) / aw, v0 = static_cast<float>(cell.y) / ah;
    int kind = AtlasCell;
    if (s.reveal == draw::Reveal::Horizontal) {
        r.w *= amount;
        u1 = u0 + (u1 - u0) * amount;
    } else if (s.reveal == draw::Reveal::Vertical) {
        r.y += r.h * (1 - amount);
        r.h *= amount;
        v0 = v1 - (v1 - v0) * amount;
    } else {
        kind = RadialCell;
    }
    const float hw = s.rect.w / 2, hh = s.rect.h / 2;
    quad(kind, {{r.x, r.y, u0, v0, c.r, c.g, c.b, c.a, amount, -hw, -hh},
                {r.x + r.w, r.y, u1, v0, c.r, c.g, c.b, c.a, amount, hw, -hh},
                {r.x + r.w, r.y + r.h, u1, v1, c.r, c.g, c.b, c.a, amount, hw, hh},
                {r.x, r.y + r.h, u0, v1, c.r, c.g, c.b, c.a, amount, -hw, hh}});
}

void GlPainter::particles(const draw::Particles& p) {
    if (p.cell < 0 || static_cast<std::size_t>(p.cell) >= atlas.cells().size())
        return;
    const draw::Atlas::Cell& cell = atlas.cells()[static_cast<std::size_t>(p.cell)];
    draw::Rgba c = clamped(p.colour);
    const float a = c.a;
    for (const draw::Particle& q : p.items) {
        c.a = unit(a * q.alpha);
        turned(q.x, q.y, q.size / 2, q.size / 2, q.angle, false, cell, c);
    }
}

const GlPainter::TextSlot* GlPainter::slotFor(const draw::Text& t) {
    // The text, a zero byte, then the bytes of its size and its face.
    key.assign(t.text);
    key += '\0';
    key.append(reinterpret_cast<const char*>(&t.size), sizeof t.size);
    key += t.bold ? 'b' : 'r';
    if (auto it = slotOf.find(key); it != slotOf.end())
        return &slots[static_cast<std::size_t>(it->second)];
    TextSlot slot{};
    if (!reef_gl_text(t.text.c_str(), t.size, t.bold ? 1 : 0, &slot.x)) {
        // The texture is full: what is gathered is drawn with it as it is, then it starts again.
        flush();
        slots.clear();
        slotOf.clear();
        reef_gl_text_reset();
        if (!reef_gl_text(t.text.c_str(), t.size, t.bold ? 1 : 0, &slot.x))
            return nullptr;
    }
    slotOf.emplace(key, static_cast<int>(slots.size()));
    slots.push_back(slot);
    return &slots.back();
}

void GlPainter::text(const draw::Text& t) {
    if (t.text.empty() || !(t.size > 0) || !(t.colour.a > 0))
        return;
    static_assert(std::is_standard_layout_v<TextSlot> && sizeof(TextSlot) == 8 * sizeof(float),
                  "the page writes eight floats a text slot");
    const TextSlot* s = slotFor(t);
    if (!s)
        return;
    const draw::Rect& b = t.box;
    const float start = t.align == draw::Align::Centre  ? b.x + b.w / 2 - s->advance / 2
                        : t.align == draw::Align::Right ? b.x + b.w - s->advance
                                                        : b.x;
    // Whole pixels, so the run's pixels land on the screen's one to one.
    const float x = std::round(start) - s->left, y = std::round(b.y + b.h / 2 + s->shift) - s->baseline;
    const auto side = static_cast<float>(textSide);
    const float u0 = s->x / side, v0 = s->y / side, u1 = (s->x + s->w) / side, v1 = (s->y + s->h) / side;
    const draw::Rgba c = clamped(t.colour);
    quad(TextRun, {{x, y, u0, v0, c.r, c.g, c.b, c.a, 0, 0, 0},
                   {x + s->w, y, u1, v0, c.r, c.g, c.b, c.a, 0, 0, 0},
                   {x + s->w, y + s->h, u1, v1, c.r, c.g, c.b, c.a, 0, 0, 0},
                   {x, y + s->h, u0, v1, c.r, c.g, c.b, c.a, 0, 0, 0}});
}

void GlPainter::paint(const draw::Frame& frame) {
    const int now = reef_gl_generation();
    if (now == 0) {
        // No context now: draw the frame once it is back.
        signature.forget();
        return;
    }
    if (now != generation) {
        // A new context starts blank, with empty textures.
        generation = now;
        slots.clear();
        slotOf.clear();
        seaBase = {0, 0, 0, -1};
        signature.forget();
    }
    // The canvas shows the last frame until another is drawn, so an unchanged one is not drawn again.
    if (!signature.changed(frame))
        return;
    width = frame.width;
    height = frame.height;
    fresh = true;
    vertices.clear();
    batches.clear();
    for (const draw::Command& command : frame.commands)
        std::visit(
            [&](const auto& c) {
                using T = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<T, draw::Sea>)
                    sea(c);
                else if constexpr (std::is_same_v<T, draw::Fill>)
                    fill(c, frame.width, frame.height);
                else if constexpr (std::is_same_v<T, draw::Sprite>)
                    sprite(c);
                else if constexpr (std::is_same_v<T, draw::Text>)
                    text(c);
                else
                    particles(c);
            },
            command.what);
    flush();
}

} // namespace reef::web
