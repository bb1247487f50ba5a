// The citizens' low-polygon figures: a few colour sets, poses worked out in code (a bob and a
// swing of arms and legs), and one batch per frame that draws every citizen in a single call.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render3d/mesh.h"
#include "engine/scene/component.h"

namespace engine::render3d {
class MeshRenderer;
}

namespace game {

class Citizen;

inline constexpr int kFigureColorVariants = 6;
inline constexpr float kFigureHeight = 1.7f;

// Angles in degrees about the figure's own x axis (positive swings forward), heights in units.
struct FigurePose {
    float legLeft = 0, legRight = 0;
    float armLeft = 0, armRight = 0;
    float lean = 0;    // the body tips forward
    float lift = 0;    // the whole figure moves up (a bob) or down (sitting)
    float kneeBend = 0;
};

// The pose of `clip` `seconds` into it, for a figure moving at `speed` (the stride follows it).
FigurePose PoseOf(const std::string& clip, double seconds, float speed);
FigurePose Blend(const FigurePose& a, const FigurePose& b, float t);
// The pose a citizen shows now, cross-fades included.
FigurePose PoseOf(const Citizen& citizen, double now);

// A dark flat patch on the ground under something moving (`halfWidth` across x, `halfLength` along z).
engine::render3d::Mesh BlobShadowMesh(float halfWidth, float halfLength);

// Appends one figure (and its blob shadow) wearing colour set `variant`, posed and placed by `placement`.
void AppendFigure(std::vector<engine::render3d::Vertex>& vertices, std::vector<uint32_t>& indices, const glm::mat4& placement,
                  const FigurePose& pose, int variant);

// Draws every active citizen as one mesh, rebuilt each frame (only when something draws).
class CitizensRenderer : public engine::Component {
public:
    int drawnFigures() const { return drawn_; }

protected:
    void awake() override;
    void lateUpdate() override;

private:
    engine::render3d::MeshRenderer* renderer_ = nullptr;
    std::vector<engine::render3d::Vertex> vertices_;
    std::vector<uint32_t> indices_;
    int drawn_ = 0;
};

}  // namespace game
