// Triangle meshes: vertices (position, normal, colour, uv) and 32-bit indices on the CPU, with a GPU
// copy uploaded when first drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/geometry/geometry.h"

namespace engine::render3d {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};  // multiplied by the material's tint
    glm::vec2 uv{0.0f};     // only read when the material has a texture
};

// A triangle (a, b, c) faces the side (b - a) × (c - a) points to; on screen its front appears
// clockwise (cameras look along +Z with +X right and +Y up). Back faces are culled.
//
// Copies share no GPU objects: a copy uploads its own when drawn. Main thread only.
class Mesh {
public:
    Mesh() = default;
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices) { SetData(std::move(vertices), std::move(indices)); }
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    ~Mesh();

    // Replaces the geometry and recomputes the bounds; the GPU copy is refreshed at the next draw.
    // Data with an index past the vertices, or a count not a multiple of three, is refused (logged)
    // and the mesh is left empty.
    void SetData(std::vector<Vertex> vertices, std::vector<uint32_t> indices);

    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    size_t triangleCount() const { return indices_.size() / 3; }
    bool empty() const { return indices_.empty(); }
    // In the mesh's own space.
    const Bounds& bounds() const { return bounds_; }

    // --- GPU copy (used by the renderer) ---
    // Uploads when never uploaded or changed since; binds the vertex array. Needs a current context.
    void Bind();
    bool uploaded() const { return vao_ != 0; }
    // Deletes the GPU copy (when a context is current) and forgets it; the next draw uploads again.
    void ReleaseGpu();
    // Deletes the GPU copies of every mesh (the context is about to go).
    static void ReleaseAllGpu();

private:
    void Upload();

    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
    uint32_t vao_ = 0, vbo_ = 0, ibo_ = 0;
    bool dirty_ = true;  // the GPU copy is missing or stale
};

}  // namespace engine::render3d
