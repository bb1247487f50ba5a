// GL 3.3 core batching of 2D quads: shaders, the frame's vertex buffer and scissored draw calls.
#include "engine/render/gl_batch2d.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/textures.h"

namespace engine::render {

namespace {

// Gathers a frame's quads in memory and turns them into one vertex upload and a short list of draw
// calls. Quad and AlphaQuad both go through Add, which applies the alpha, clip and rotation in
// effect at that moment, then extends the last draw call or opens another. End replays the calls
// in submission order, so later quads cover earlier ones. Create needs a current GL context, and
// Begin must come before the first quad because Add ignores quads outside a frame.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_coverage;
uniform vec4 u_transform;  // pixels to clip space: scale xy, offset zw
out vec2 v_uv;
out vec4 v_color;
out float v_coverage;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_coverage = a_coverage;
    gl_Position = vec4(a_position * u_transform.xy + u_transform.zw, 0.0, 1.0);
}
)";

// Coverage textures sample as (c, c, c, c); images are premultiplied. A coverage quad of an RGBA
// texture uses that texture's alpha.
constexpr const char* kFragmentShader = R"(
precision mediump float;
in vec2 v_uv;
in vec4 v_color;
in float v_coverage;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    o_color = v_color * mix(t, vec4(t.a), v_coverage);
}
)";

// Rounds to nearest after clamping, so 0.5 becomes 127.5 and then 128, and values above 1 cannot
// wrap around in the byte.
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The flag lasts for the whole process, so a texture missing in every frame does not flood the
// log.
void LogMissingTextureOnce() {
    static bool logged = false;
    if (logged) return;
    logged = true;
    Log("Render: a quad's texture was never uploaded; such quads are skipped");
}

}  // namespace

std::unique_ptr<GlBatch2D> GlBatch2D::Create() {
    if (!HasGLContext()) {
        Log("Render: no GL context; the 2D batch is not made");
        return nullptr;
    }
    // The constructor is private, which std::make_unique could not call.
    std::unique_ptr<GlBatch2D> batch(new GlBatch2D());
    // On failure the destructor runs as the pointer goes out of scope and frees whatever Init had
    // already made.
    if (!batch->Init()) return nullptr;
    return batch;
}

bool GlBatch2D::Init() {
    program_ = LinkProgram(kVertexShader, kFragmentShader, "", "Render");
    if (!program_) {
        ReleaseGpu();
        return false;
    }
    transformLocation_ = glGetUniformLocation(program_, "u_transform");
    glUseProgram(program_);
    // A program keeps its uniform values, so the sampler is set once, to the unit End activates.
    // glUniform1i acts on the program in use, hence the glUseProgram before it.
    glUniform1i(glGetUniformLocation(program_, "u_texture"), 0);
    glUseProgram(0);

    GLuint vao = 0, buffers[2] = {0, 0};
    glGenVertexArrays(1, &vao);
    glGenBuffers(2, buffers);
    vao_ = vao;
    vbo_ = buffers[0];
    ibo_ = buffers[1];
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The vertex array records this element buffer binding, so End gets the index buffer back just
    // by binding vao_. It does not record the GL_ARRAY_BUFFER binding; each glVertexAttribPointer
    // call below captures vbo_ instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, u)));
    glEnableVertexAttribArray(2);
    // GL_TRUE maps bytes 0..255 to 0..1, so the shader sees colours as fractions and a coverage of
    // 255 as exactly 1.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_TRUE, stride, reinterpret_cast<void*>(offsetof(Vertex, coverage)));
    glBindVertexArray(0);

    // A white texel times the vertex colour gives that colour, so solid fills need no shader of
    // their own.
    const uint8_t white[4] = {255, 255, 255, 255};
    white_ = CreateTexture(1, 1, white, TextureFilter::Nearest);
    return white_.id != 0;
}

GlBatch2D::~GlBatch2D() { ReleaseGpu(); }

// Can run twice, as when the owner calls it before the destructor does: the handles are zeroed and
// GL ignores deletes of 0. Without a context the handles are only forgotten.
void GlBatch2D::ReleaseGpu() {
    if (HasGLContext()) {
        if (program_) glDeleteProgram(program_);
        const GLuint buffers[2] = {vbo_, ibo_};
        glDeleteBuffers(2, buffers);
        const GLuint vao = vao_;
        if (vao) glDeleteVertexArrays(1, &vao);
        DestroyTexture(white_);
    }
    program_ = vao_ = vbo_ = ibo_ = 0;
    white_ = Texture{};
    indexCapacity_ = 0;
}

void GlBatch2D::Begin(int width, int height) {
    vertices_.clear();
    calls_.clear();
    clips_.Reset();
    alphas_.Reset();
    rotations_.Reset();
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    // Read once per frame because ScissorOf needs it while quads are being added; a viewport
    // changed before End would no longer match the stored scissors.
    if (program_) glGetIntegerv(GL_VIEWPORT, viewport_);
    inFrame_ = true;
}

GlBatch2D::Scissor GlBatch2D::ScissorOf(const Rect& clip) const {
    // Rounded edges keep exactly the pixels whose centres lie inside the clip. GL counts rows from
    // the bottom of the viewport.
    const float sx = static_cast<float>(viewport_[2]) / static_cast<float>(width_);
    const float sy = static_cast<float>(viewport_[3]) / static_cast<float>(height_);
    // On a viewport twice the target's width, a clip from 10.25 to 50 scales to 20.5 and 100,
    // giving columns 21 up to but not including 100.
    const int x0 = static_cast<int>(std::lround(clip.xMin() * sx)), x1 = static_cast<int>(std::lround(clip.xMax() * sx));
    const int y0 = static_cast<int>(std::lround(clip.yMin() * sy)), y1 = static_cast<int>(std::lround(clip.yMax() * sy));
    Scissor s;
    s.on = true;
    s.x = viewport_[0] + x0;
    // With a viewport 1200 high starting at 0, a clip whose bottom edge is at row 200 from the top
    // gets a scissor starting at 1000.
    s.y = viewport_[1] + viewport_[3] - y1;
    s.w = std::max(0, x1 - x0);
    s.h = std::max(0, y1 - y0);
    return s;
}

void GlBatch2D::Add(const Rect& dest, const Texture* texture, const Rect& uv, Color color, bool coverage) {
    if (!inFrame_ || !(dest.width > 0) || !(dest.height > 0)) return;
    color = ApplyAlpha(color, alphas_.current());
    if (!(color.a > 0)) return;  // premultiplied: adds nothing
    Scissor scissor;
    if (clips_.active()) {
        const Rect& clip = clips_.current();
        const Rect inside = Intersect(dest, clip);
        if (inside.width <= 0 || inside.height <= 0) return;
        // A quad wholly inside keeps the scissor off, so quads under different clips can still
        // share a draw call.
        if (!(inside == dest)) scissor = ScissorOf(clip);
    }
    uint32_t id = white_.id;
    Rect texCoords = uv;
    if (texture) {
        if (texture->id == 0) {
            LogMissingTextureOnce();
            return;
        }
        id = texture->id;
    } else if (!calls_.empty() && calls_.back().white && calls_.back().scissor == scissor) {
        // A fill that continues the current draw from its texture's white spot.
        id = calls_.back().texture;
        // Zero width and height make all four corners sample the same white point.
        texCoords = Rect{calls_.back().white->x, calls_.back().white->y, 0, 0};
    }
    // Taken before the vertices are appended, so it is this quad's own index and the start of any
    // call opened below.
    const uint32_t quad = static_cast<uint32_t>(vertices_.size() / 4);
    // Only the last call is a candidate: joining an older one would draw this quad beneath those
    // added in between.
    if (calls_.empty() || calls_.back().texture != id || !(calls_.back().scissor == scissor))
        calls_.push_back({id, scissor, quad, 0, texture ? WhiteTexel(texture) : nullptr});
    ++calls_.back().quadCount;

    // Opaque red at alpha 0.5 is stored as 128, 0, 0, 128.
    const uint8_t r = ToByte(color.r * color.a), g = ToByte(color.g * color.a), b = ToByte(color.b * color.a);
    const uint8_t a = ToByte(color.a), c = coverage ? 255 : 0;
    const float x0 = dest.xMin(), y0 = dest.yMin(), x1 = dest.xMax(), y1 = dest.yMax();
    const float u0 = texCoords.xMin(), v0 = texCoords.yMin(), u1 = texCoords.xMax(), v1 = texCoords.yMax();
    if (rotations_.active()) {
        // Only positions turn; each corner keeps its texture coordinates, so the image turns with
        // the quad.
        const glm::vec2 p[4] = {rotations_.Apply({x0, y0}), rotations_.Apply({x1, y0}), rotations_.Apply({x1, y1}),
                                rotations_.Apply({x0, y1})};
        vertices_.push_back({p[0].x, p[0].y, u0, v0, r, g, b, a, c, {}});
        vertices_.push_back({p[1].x, p[1].y, u1, v0, r, g, b, a, c, {}});
        vertices_.push_back({p[2].x, p[2].y, u1, v1, r, g, b, a, c, {}});
        vertices_.push_back({p[3].x, p[3].y, u0, v1, r, g, b, a, c, {}});
        return;
    }
    // Corners go top left, top right, bottom right, bottom left, the order End's index pattern
    // relies on.
    vertices_.push_back({x0, y0, u0, v0, r, g, b, a, c, {}});
    vertices_.push_back({x1, y0, u1, v0, r, g, b, a, c, {}});
    vertices_.push_back({x1, y1, u1, v1, r, g, b, a, c, {}});
    vertices_.push_back({x0, y1, u0, v1, r, g, b, a, c, {}});
}

void GlBatch2D::Quad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) {
    Add(dest, texture, uv, color, false);
}

void GlBatch2D::AlphaQuad(const Rect& dest, const Texture* texture, const Rect& uv, Color color) {
    Add(dest, texture, uv, color, true);
}

void GlBatch2D::End() {
    // Closing the frame and clearing the stats come before the early return, so an empty frame
    // reports zero draws.
    inFrame_ = false;
    stats_ = Stats{};
    if (!program_ || calls_.empty()) return;
    const size_t quads = vertices_.size() / 4;

    glBindVertexArray(vao_);
    if (quads > indexCapacity_) {
        // Two triangles per quad; the pattern never changes, so it is written only when it grows.
        size_t capacity = std::max<size_t>(1024, indexCapacity_);
        while (capacity < quads) capacity *= 2;
        // Capacity doubles from 1024, so 1500 quads give 2048.
        std::vector<uint32_t> indices(capacity * 6);
        for (size_t q = 0; q < capacity; ++q) {
            const auto v = static_cast<uint32_t>(q * 4);
            // Quad 1 owns vertices 4 to 7 and gets 4, 5, 6 and 6, 7, 4.
            const uint32_t pattern[6] = {v, v + 1, v + 2, v + 2, v + 3, v};
            std::copy(pattern, pattern + 6, &indices[q * 6]);
        }
        // Lands in ibo_ through the vertex array bound above, so that bind has to come first.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
        indexCapacity_ = capacity;
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // A fresh store each frame: the driver need not wait for last frame's draws to finish.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STREAM_DRAW);

    glUseProgram(program_);
    // For a target 800 wide, x 0 maps to -1 and x 800 to 1. The negative y scale puts row 0 at the
    // top.
    glUniform4f(transformLocation_, 2.0f / static_cast<float>(width_), -2.0f / static_cast<float>(height_), -1.0f, 1.0f);
    // Every quad has depth 0, so submission order must decide what covers what.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);

    // Recorded calls hold non-zero texture ids, so the first one always binds.
    uint32_t boundTexture = 0;
    Scissor current;
    // Matches the default `current`, whose scissor is off; the loop issues only the differences
    // from there.
    glDisable(GL_SCISSOR_TEST);
    for (const DrawCall& call : calls_) {
        if (call.texture != boundTexture) {
            glBindTexture(GL_TEXTURE_2D, call.texture);
            boundTexture = call.texture;
        }
        if (!(call.scissor == current)) {
            if (!call.scissor.on) glDisable(GL_SCISSOR_TEST);
            else if (!current.on) glEnable(GL_SCISSOR_TEST);
            if (call.scissor.on) glScissor(call.scissor.x, call.scissor.y, call.scissor.w, call.scissor.h);
            current = call.scissor;
        }
        // The last argument is a byte offset into the index buffer: a call starting at quad 3
        // begins at 3 * 6 * 4 = 72.
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(call.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<uintptr_t>(call.firstQuad) * 6 * sizeof(uint32_t)));
        ++stats_.draws;
    }
    stats_.quads = static_cast<int>(quads);

    // Later drawing (and the next frame's clear) must not inherit the scissor.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

}  // namespace engine::render
