// The walkable mesh: built from ground triangles tagged with area ids (Recast), queried for paths
// and nearest points (Detour).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;

namespace engine::nav {

// Areas are 0..15; a path may only cross areas whose bit is set in the mask.
inline constexpr int kMaxAreas = 16;
constexpr uint16_t AreaBit(int area) { return area >= 0 && area < kMaxAreas ? uint16_t(1u << area) : uint16_t(0); }
inline constexpr uint16_t kAllAreas = 0xffff;

// Walkable ground as triangles (world space, y up), each with its area id (0..15).
struct NavMeshSource {
    std::vector<glm::vec3> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    std::vector<uint8_t> areas;     // one per triangle
};

struct NavMeshSettings {
    float cellSize = 0.3f;       // horizontal voxel size, world units
    float cellHeight = 0.2f;
    float agentHeight = 1.8f;
    float agentRadius = 0.0f;    // how far paths keep from the walkable edge (0: they may touch it)
    float agentClimb = 0.4f;
    float maxEdgeError = 1.3f;   // how far the mesh outline may stray from the voxels, world units
};

// Corners from start to end, both included.
struct NavPath {
    std::vector<glm::vec3> corners;
    bool partial = false;  // the end was not reachable: the path stops at the nearest reachable point
    float Length() const;
};

class NavMesh {
public:
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // The mesh over `source`; nullptr (with a log line) when nothing walkable comes out of it.
    static std::unique_ptr<NavMesh> Build(const NavMeshSource& source, const NavMeshSettings& settings = {});

    // The path over polygons of the masked areas from the point of the mesh nearest `from` to the one
    // nearest `to` (within `searchExtent` of them). None when either point is off the mesh, or no
    // polygon of the masked areas joins them at all.
    std::optional<NavPath> FindPath(glm::vec3 from, glm::vec3 to, uint16_t areaMask = kAllAreas) const;
    // The nearest point of the mesh's masked areas within `searchExtent` (horizontally) of `point`.
    std::optional<glm::vec3> ClosestPoint(glm::vec3 point, uint16_t areaMask = kAllAreas) const;
    // The area id under `point` (nearest polygon within the extent), or -1 off the mesh.
    int AreaAt(glm::vec3 point) const;

    int polygonCount() const { return polygonCount_; }
    glm::vec3 searchExtent{2.0f, 2.0f, 2.0f};

private:
    NavMesh() = default;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    int polygonCount_ = 0;
};

}  // namespace engine::nav
