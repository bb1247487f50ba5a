// Mesh data checks and the GPU copies of meshes (vertex array, vertex and index buffers).
#include "engine/render3d/mesh.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <unordered_set>
#include <utility>

#include "engine/core/log.h"
#include "engine/render/textures.h"

namespace engine::render3d {

namespace {
// Meshes holding GPU objects, so the window can release them all before its context goes.
// Never destroyed, so meshes that outlive static destruction order can still leave it.
std::unordered_set<Mesh*>& Uploaded() {
    // Keeps a mesh's vertex and index data on the CPU and mirrors it into OpenGL buffers on
    // demand. SetData checks and stores the geometry and marks it dirty; Bind then uploads it if
    // needed and binds the vertex array. The set here holds the address of each mesh that owns GL
    // objects, so uploads, moves and releases must keep it in step. ReleaseAllGpu walks it, and
    // the CPU data stays, ready for another upload.
    static auto* set = new std::unordered_set<Mesh*>();
    return *set;
}
}  // namespace

// The GL names stay 0 and the copy starts dirty through the member initialisers, so two meshes
// never delete the same objects.
Mesh::Mesh(const Mesh& other) : vertices_(other.vertices_), indices_(other.indices_), bounds_(other.bounds_) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        vertices_ = other.vertices_;
        indices_ = other.indices_;
        bounds_ = other.bounds_;
        // GL objects this mesh already has are kept; the next Bind refills them with the copied
        // data.
        dirty_ = true;
    }
    return *this;
}

Mesh::Mesh(Mesh&& other) noexcept
    : vertices_(std::move(other.vertices_)), indices_(std::move(other.indices_)), bounds_(other.bounds_),
      vao_(std::exchange(other.vao_, 0)), vbo_(std::exchange(other.vbo_, 0)), ibo_(std::exchange(other.ibo_, 0)),
      dirty_(std::exchange(other.dirty_, true)) {
    // Copying the bounds left the source's in place, so they are reset to match its emptied
    // geometry.
    other.bounds_ = Bounds{};
    if (vao_) {
        // The set stores addresses, so the entry has to follow the GL objects to their new owner.
        Uploaded().erase(&other);
        Uploaded().insert(this);
    }
}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this == &other) return *this;
    // Must come before the names are overwritten, or this mesh's own GL objects could no longer be
    // deleted.
    ReleaseGpu();
    vertices_ = std::move(other.vertices_);
    indices_ = std::move(other.indices_);
    bounds_ = std::exchange(other.bounds_, Bounds{});
    vao_ = std::exchange(other.vao_, 0);
    vbo_ = std::exchange(other.vbo_, 0);
    ibo_ = std::exchange(other.ibo_, 0);
    dirty_ = std::exchange(other.dirty_, true);
    if (vao_) {
        Uploaded().erase(&other);
        Uploaded().insert(this);
    }
    return *this;
}

Mesh::~Mesh() { ReleaseGpu(); }

void Mesh::SetData(std::vector<Vertex> vertices, std::vector<uint32_t> indices) {
    bool valid = indices.size() % 3 == 0;
    // Stops at the first bad index. With 4 vertices the highest index accepted is 3.
    for (size_t i = 0; valid && i < indices.size(); ++i) valid = indices[i] < vertices.size();
    if (!valid) {
        Log("Render3D: mesh data refused (" + std::to_string(indices.size()) + " indices over " +
            std::to_string(vertices.size()) + " vertices)");
        vertices.clear();
        indices.clear();
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    bounds_ = Bounds{};
    // Covers vertices that no triangle uses as well.
    for (const Vertex& v : vertices_) bounds_.Encapsulate(v.position);
    dirty_ = true;
}

void Mesh::Bind() {
    if (dirty_ || !vao_) Upload();
    glBindVertexArray(vao_);
}

void Mesh::Upload() {
    if (!vao_) {
        GLuint vao = 0, buffers[2] = {0, 0};
        glGenVertexArrays(1, &vao);
        glGenBuffers(2, buffers);
        vao_ = vao;
        vbo_ = buffers[0];
        ibo_ = buffers[1];
        Uploaded().insert(this);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        const auto stride = static_cast<GLsizei>(sizeof(Vertex));
        glEnableVertexAttribArray(0);
        // Records the vertex buffer bound at this moment in the vertex array, so the buffer must
        // be bound first. The locations 0 to 3 have to match the shaders' inputs.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, color)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
    } else {
        glBindVertexArray(vao_);
        // The array buffer binding is not part of the vertex array, so it is bound again for the
        // refill below.
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    }
    // Replaces the whole storage, so the new data may be larger or smaller than the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding belongs to the vertex array bound above.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STATIC_DRAW);
    dirty_ = false;
}

void Mesh::ReleaseGpu() {
    if (!vao_) return;
    // Without a context no GL call can be made; the names are then just forgotten.
    if (render::HasGLContext()) {
        const GLuint vao = vao_;
        const GLuint buffers[2] = {vbo_, ibo_};
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(2, buffers);
    }
    Uploaded().erase(this);
    vao_ = vbo_ = ibo_ = 0;
    dirty_ = true;
}

void Mesh::ReleaseAllGpu() {
    // ReleaseGpu edits the set: take it first.
    std::unordered_set<Mesh*> meshes;
    meshes.swap(Uploaded());
    // Each mesh then tries to erase itself from the emptied set, which does nothing.
    for (Mesh* m : meshes) m->ReleaseGpu();
}

}  // namespace engine::render3d
