// An agent that walks its object along a path of the walkable mesh: speed, arrival and stopping.
#pragma once

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/nav/nav_mesh.h"
#include "engine/scene/component.h"

namespace engine::nav {

// Moves its object every frame by speed × Δt along the corners of its path, turning it to face
// the way it goes. The path is computed by the caller (paths are often shared), so nothing is ever
// pending. Disabled, it keeps its path but does not move.
class NavAgent final : public Component {
public:
    float speed = 3.5f;            // world units per second
    float stoppingDistance = 0;    // it stops this far before the end of the path
    bool updateRotation = true;    // face the direction of travel
    bool isStopped = false;        // keeps the path, does not move

    // Follows `path` from its first corner, starting at the object's current place.
    void SetPath(const NavPath& path);
    void ResetPath();
    bool hasPath() const { return !corners_.empty(); }
    // Always false: paths are given whole.
    bool pathPending() const { return false; }
    // Along the path from where the agent stands to its end; 0 without a path.
    float remainingDistance() const;
    // remainingDistance() >= length, mostly without walking the rest of the path.
    bool remainingDistanceAtLeast(float length) const;
    // The end of the path, or the object's position without one.
    glm::vec3 destination() const;
    glm::vec3 velocity() const { return velocity_; }

    // One step of `dt` seconds (the frame calls it through update).
    void Step(float dt);

protected:
    void update() override;

private:
    // The rest of the path from `at` (where the object stands) reckoned from the lengths kept below,
    // and `slack`: how far the float sum
    // remainingDistance() makes can lie from it. Only where the two are too close to tell apart
    // does a caller need that sum, which walks every corner left.
    double Estimate(glm::vec3 at, double& slack) const;

    std::vector<glm::vec3> corners_;
    std::vector<double> after_;  // after_[i]: the path's length from corner i to its end
    size_t next_ = 0;  // the corner it heads for
    glm::vec3 velocity_{0.0f};
};

}  // namespace engine::nav
