// Moving an agent along its path.
#include "engine/nav/nav_agent.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/scene/transform.h"
#include "engine/time/game_time.h"

namespace engine::nav {

void NavAgent::SetPath(const NavPath& path) {
    corners_ = path.corners;
    next_ = corners_.size() > 1 ? 1 : 0;
    after_.assign(corners_.size(), 0.0);
    for (size_t i = corners_.size(); i-- > 1;) after_[i - 1] = after_[i] + glm::distance(corners_[i - 1], corners_[i]);
    isStopped = false;
}

void NavAgent::ResetPath() {
    corners_.clear();
    after_.clear();
    next_ = 0;
    velocity_ = glm::vec3(0.0f);
}

float NavAgent::remainingDistance() const {
    if (corners_.empty() || next_ >= corners_.size()) return 0;
    float d = glm::distance(transform().position(), corners_[next_]);
    for (size_t i = next_ + 1; i < corners_.size(); ++i) d += glm::distance(corners_[i - 1], corners_[i]);
    return d;
}

double NavAgent::Estimate(glm::vec3 at, double& slack) const {
    const double rest = glm::distance(at, corners_[next_]) + after_[next_];
    // Each of the float sum's additions rounds by at most half a unit in the last place (2^-24 of
    // the sum so far, which never exceeds the whole); twice that per term covers it.
    slack = rest * static_cast<double>(corners_.size() - next_ + 1) * 1.2e-7;
    return rest;
}

bool NavAgent::remainingDistanceAtLeast(float length) const {
    if (corners_.empty() || next_ >= corners_.size()) return 0 >= length;
    double slack = 0;
    const double rest = Estimate(transform().position(), slack);
    if (rest - slack >= length) return true;
    if (rest + slack < length) return false;
    return remainingDistance() >= length;
}

glm::vec3 NavAgent::destination() const { return corners_.empty() ? transform().position() : corners_.back(); }

void NavAgent::update() { Step(static_cast<float>(Time::deltaTime())); }

void NavAgent::Step(float dt) {
    velocity_ = glm::vec3(0.0f);
    if (isStopped || corners_.empty() || !(dt > 0) || !(speed > 0)) return;
    glm::vec3 at = transform().position();
    const glm::vec3 start = at;
    float budget = speed * dt;
    // Never past the stopping distance before the end (mid-path, the step is surely shorter than
    // what is left, and the sum of the rest is not needed).
    double slack = 0;
    const double rest = Estimate(at, slack);
    if (!(rest - slack >= static_cast<double>(stoppingDistance) + budget))
        budget = std::min(budget, std::max(0.0f, remainingDistance() - stoppingDistance));
    while (budget > 0 && next_ < corners_.size()) {
        const glm::vec3 to = corners_[next_];
        const float d = glm::distance(at, to);
        if (d <= budget) {
            at = to;
            budget -= d;
            ++next_;
        } else {
            at += (to - at) * (budget / d);
            budget = 0;
        }
    }
    if (next_ >= corners_.size()) next_ = corners_.size() - 1;  // stays heading for the end
    transform().setPosition(at);
    velocity_ = (at - start) / dt;
    const glm::vec3 flat(velocity_.x, 0, velocity_.z);
    if (updateRotation && glm::dot(flat, flat) > 1e-8f)
        transform().setRotation(glm::quat(glm::vec3(0, std::atan2(flat.x, flat.z), 0)));
}

}  // namespace engine::nav
