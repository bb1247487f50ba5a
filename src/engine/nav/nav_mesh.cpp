// Building the walkable mesh with Recast and answering path queries with Detour.
#include "engine/nav/nav_mesh.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>

#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include "engine/core/log.h"

namespace engine::nav {

namespace {

// Turns tagged ground triangles into a Detour navigation mesh and answers nearest-point, area and
// path queries on it. Build runs the Recast stages in a fixed order, each reading the result of
// the one before, then packs the polygons for Detour; a stage that fails logs its name and yields
// nullptr. Area ids are raised by one on the way into Recast and lowered again before Detour sees
// them. Queries first snap their points to the mesh within searchExtent and filter polygons by the
// area bit stored as their flag.
constexpr int kMaxPathPolys = 512;
// Size of the search's node pool. When it runs out, Detour returns the best path found so far,
// which FindPath marks as partial.
constexpr int kMaxQueryNodes = 4096;
// Six is also Detour's own limit; dtCreateNavMeshData refuses polygons with more vertices.
constexpr int kVertsPerPoly = 6;

// Recast reserves area 0 for "not walkable": our area a travels through it as a + 1.
constexpr unsigned char ToRecastArea(int area) { return static_cast<unsigned char>(area + 1); }

// Owns the intermediate Recast results, so every early return in Build frees them. Stages not
// reached stay null, which the free functions accept. Do not copy it: both copies would free the
// same objects.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polys = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polys);
        rcFreePolyMeshDetail(detail);
    }
};

bool Fail(const char* step) {
    Log(std::string("NavMesh: ") + step + " failed; the city has no walkable mesh");
    return false;
}

class Filter {
public:
    // A polygon passes when its flag shares a bit with the mask. Area 2 has flag 4, so mask 5
    // admits areas 0 and 2; mask 0 admits nothing.
    explicit Filter(uint16_t areaMask) {
        // Polygons carry their area's bit as their flag.
        filter_.setIncludeFlags(areaMask);
        filter_.setExcludeFlags(0);
    }
    const dtQueryFilter* get() const { return &filter_; }

private:
    dtQueryFilter filter_;
};

}  // namespace

// Paths with no corner or just one have length 0.
float NavPath::Length() const {
    float length = 0;
    for (size_t i = 1; i < corners.size(); ++i) length += glm::distance(corners[i - 1], corners[i]);
    return length;
}

NavMesh::~NavMesh() {
    // The query refers to the mesh, so it is released first. Either may be null when Build gives
    // up halfway, which Detour accepts.
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
}

std::unique_ptr<NavMesh> NavMesh::Build(const NavMeshSource& source, const NavMeshSettings& s) {
    // Whole triangles only: 7 indices count as 2, and areas must then hold exactly 2 entries.
    const int triangles = static_cast<int>(source.indices.size() / 3);
    if (triangles == 0 || source.areas.size() != static_cast<size_t>(triangles)) {
        Fail("reading the walk areas");
        return nullptr;
    }
    std::vector<float> verts;
    verts.reserve(source.vertices.size() * 3);
    float bmin[3] = {FLT_MAX, FLT_MAX, FLT_MAX}, bmax[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (const glm::vec3& v : source.vertices) {
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], v[k]);
            bmax[k] = std::max(bmax[k], v[k]);
        }
        verts.insert(verts.end(), {v.x, v.y, v.z});
    }
    bmax[1] += s.agentHeight;  // room above the ground for the agents
    // Recast takes signed indices. One too large for int turns negative here and is caught by the
    // check below.
    std::vector<int> tris(source.indices.begin(), source.indices.end());
    for (int t : tris)
        if (t < 0 || static_cast<size_t>(t) >= source.vertices.size()) {
            Fail("reading the walk areas");
            return nullptr;
        }
    std::vector<unsigned char> areas(source.areas.size());
    // Ids above 15 are clamped before the shift: 20 becomes 15 and enters Recast as 16. Unshifted,
    // area 0 would count as not walkable.
    for (size_t i = 0; i < areas.size(); ++i) areas[i] = ToRecastArea(std::min<int>(source.areas[i], kMaxAreas - 1));

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = 45;
    // Recast wants these three in cells. Height and radius round up and climb rounds down, so
    // rounding never flatters the agent. The defaults give 1.8 / 0.2 = 9 cells of height, 0.4 /
    // 0.2 = 2 of climb and 0 of radius.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = s.maxEdgeError;
    cfg.minRegionArea = 2;
    cfg.mergeRegionArea = 20;
    cfg.maxVertsPerPoly = kVertsPerPoly;
    cfg.detailSampleDist = 6 * cfg.cs;  // the ground is flat; this library version fails without sampling
    cfg.detailSampleMaxError = 1;
    rcVcopy(cfg.bmin, bmin);
    rcVcopy(cfg.bmax, bmax);
    // The grid lies flat: width counts cells along x and height counts them along z, so 30 units
    // at 0.3 make 100 cells.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Recast's own logging and timers are off; Fail does the reporting.
    rcContext ctx(false);
    RecastParts r;
    r.solid = rcAllocHeightfield();
    if (!r.solid || !rcCreateHeightfield(&ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        Fail("the heightfield");
        return nullptr;
    }
    // Where triangles overlap at heights within the climb limit, Recast keeps the higher area id,
    // so the numbering of areas decides which one wins.
    if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(source.vertices.size()), tris.data(), areas.data(), triangles,
                              *r.solid, cfg.walkableClimb)) {
        Fail("rasterising the walk areas");
        return nullptr;
    }
    r.compact = rcAllocCompactHeightfield();
    if (!r.compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.compact)) {
        Fail("the compact heightfield");
        return nullptr;
    }
    // With radius 0 there is nothing to trim, and the mesh reaches the very edge of the ground.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *r.compact)) {
        Fail("eroding the edges");
        return nullptr;
    }
    // Monotone partitioning: much faster than the watershed, and the flat strips of walkway it
    // cuts into are what the paths run along anyway.
    if (!rcBuildRegionsMonotone(&ctx, *r.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        Fail("the regions");
        return nullptr;
    }
    r.contours = rcAllocContourSet();
    if (!r.contours || !rcBuildContours(&ctx, *r.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours)) {
        Fail("the contours");
        return nullptr;
    }
    r.polys = rcAllocPolyMesh();
    // Recast can succeed and still produce no polygons; that counts as a failure, so a finished
    // mesh has at least one.
    if (!r.polys || !rcBuildPolyMesh(&ctx, *r.contours, cfg.maxVertsPerPoly, *r.polys) || r.polys->npolys == 0) {
        Fail("the polygons");
        return nullptr;
    }
    r.detail = rcAllocPolyMeshDetail();
    if (!r.detail ||
        !rcBuildPolyMeshDetail(&ctx, *r.polys, *r.compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.detail)) {
        Fail("the detail mesh");
        return nullptr;
    }
    // Back to our area ids; each polygon's flag is its area's bit, which the query filters read.
    for (int i = 0; i < r.polys->npolys; ++i) {
        // Recast's 3 becomes area 2 with flag 4. This must happen before dtCreateNavMeshData,
        // which copies both arrays.
        const int area = r.polys->areas[i] == RC_NULL_AREA ? 0 : r.polys->areas[i] - 1;
        r.polys->areas[i] = static_cast<unsigned char>(area);
        r.polys->flags[i] = AreaBit(area);
    }

    dtNavMeshCreateParams params{};
    params.verts = r.polys->verts;
    params.vertCount = r.polys->nverts;
    params.polys = r.polys->polys;
    params.polyAreas = r.polys->areas;
    params.polyFlags = r.polys->flags;
    params.polyCount = r.polys->npolys;
    params.nvp = r.polys->nvp;
    params.detailMeshes = r.detail->meshes;
    params.detailVerts = r.detail->verts;
    params.detailVertsCount = r.detail->nverts;
    params.detailTris = r.detail->tris;
    params.detailTriCount = r.detail->ntris;
    // Detour takes the agent's sizes in world units, unlike the cell counts in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, r.polys->bmin);
    rcVcopy(params.bmax, r.polys->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // Detour allocates this block and copies the polygon data into it, so the Recast parts may go
    // when Build returns.
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        Fail("the navigation data");
        return nullptr;
    }
    // The constructor is private, which rules out std::make_unique.
    std::unique_ptr<NavMesh> out(new NavMesh());
    out->mesh_ = dtAllocNavMesh();
    if (!out->mesh_ || dtStatusFailed(out->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        // DT_TILE_FREE_DATA hands the block to the mesh only when init succeeds; until then it
        // must be freed here. Failures further down leave it to the destructor of out.
        dtFree(data);
        Fail("the navigation mesh");
        return nullptr;
    }
    out->query_ = dtAllocNavMeshQuery();
    if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_, kMaxQueryNodes))) {
        Fail("the path query");
        return nullptr;
    }
    out->polygonCount_ = r.polys->npolys;
    return out;
}

std::optional<glm::vec3> NavMesh::ClosestPoint(glm::vec3 point, uint16_t areaMask) const {
    const Filter filter(areaMask);
    dtPolyRef ref = 0;
    float nearest[3];
    // Detour reports success even when no polygon is in reach and leaves the reference 0, so both
    // are tested before nearest is read. The extent is a half size: 2 reaches two units each way,
    // vertically too.
    if (dtStatusFailed(query_->findNearestPoly(&point.x, &searchExtent.x, filter.get(), &ref, nearest)) || !ref) return std::nullopt;
    return glm::vec3(nearest[0], nearest[1], nearest[2]);
}

int NavMesh::AreaAt(glm::vec3 point) const {
    const Filter filter(kAllAreas);
    dtPolyRef ref = 0;
    float nearest[3];
    if (dtStatusFailed(query_->findNearestPoly(&point.x, &searchExtent.x, filter.get(), &ref, nearest)) || !ref) return -1;
    unsigned char area = 0;
    if (dtStatusFailed(mesh_->getPolyArea(ref, &area))) return -1;
    // Build stored the ids already lowered, so this is the caller's own 0..15 numbering.
    return area;
}

std::optional<NavPath> NavMesh::FindPath(glm::vec3 from, glm::vec3 to, uint16_t areaMask) const {
    const Filter filter(areaMask);
    dtPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    if (dtStatusFailed(query_->findNearestPoly(&from.x, &searchExtent.x, filter.get(), &startRef, start)) || !startRef)
        return std::nullopt;
    if (dtStatusFailed(query_->findNearestPoly(&to.x, &searchExtent.x, filter.get(), &endRef, end)) || !endRef)
        return std::nullopt;
    dtPolyRef polys[kMaxPathPolys];
    int count = 0;
    // Finds the chain of polygons from start to end. The query keeps its search nodes inside
    // itself, so two threads must not search the same NavMesh at once, although this method is
    // const.
    const dtStatus status = query_->findPath(startRef, endRef, start, end, filter.get(), polys, &count, kMaxPathPolys);
    if (dtStatusFailed(status) || count == 0) return std::nullopt;
    NavPath path;
    // True as well when the chain was cut at kMaxPathPolys or the node pool ran out, not only when
    // the end is cut off.
    path.partial = polys[count - 1] != endRef;
    float target[3] = {end[0], end[1], end[2]};
    if (path.partial) {
        // The end is not reachable: head for the nearest point of the last polygon reached.
        bool overPoly = false;
        query_->closestPointOnPoly(polys[count - 1], end, target, &overPoly);
    }
    float corners[kMaxPathPolys * 3];
    int cornerCount = 0;
    // Pulls the path tight through the polygon chain, leaving corners only where it has to turn.
    // The null arguments are per-corner flags and polygons, which are not needed here.
    if (dtStatusFailed(query_->findStraightPath(start, target, polys, count, corners, nullptr, nullptr, &cornerCount,
                                                kMaxPathPolys)) ||
        cornerCount == 0)
        return std::nullopt;
    path.corners.reserve(static_cast<size_t>(cornerCount));
    // Corners come as flat x, y, z triples: corner 2 starts at index 6.
    for (int i = 0; i < cornerCount; ++i) path.corners.emplace_back(corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]);
    return path;
}

}  // namespace engine::nav
