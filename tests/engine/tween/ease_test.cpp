// Easing curves: reference values of every ease, and inputs outside [0, 1].
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace engine;

namespace {

struct EaseCase {
    Ease ease;
    const char* name;
    double at0, at25, at50, at75, at100;
};

// Reference values from the textbook Penner forms (e.g. out-quad as -t(t-2)), overshoot 1.70158.
const EaseCase kEases[] = {
    {Ease::Linear, "Linear", 0, 0.25, 0.5, 0.75, 1},
    {Ease::InQuad, "InQuad", 0, 0.0625, 0.25, 0.5625, 1},
    {Ease::OutQuad, "OutQuad", 0, 0.4375, 0.75, 0.9375, 1},
    {Ease::InOutQuad, "InOutQuad", 0, 0.125, 0.5, 0.875, 1},
    {Ease::InOutSine, "InOutSine", 0, 0.146446609, 0.5, 0.853553391, 1},
    {Ease::OutQuart, "OutQuart", 0, 0.68359375, 0.9375, 0.99609375, 1},
    {Ease::OutQuint, "OutQuint", 0, 0.762695312, 0.96875, 0.999023438, 1},
    {Ease::InBack, "InBack", 0, -0.0641365625, -0.0876975, 0.182590312, 1},
    {Ease::OutBack, "OutBack", 0, 0.817409688, 1.0876975, 1.06413656, 1},
};

TEST(Ease, ReferenceValuesOfEveryEase) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EaseValue(c.ease, 0.0), c.at0);  // exact ends: a finished tween sits on its end value
        EXPECT_NEAR(EaseValue(c.ease, 0.25), c.at25, 1e-8);
        EXPECT_NEAR(EaseValue(c.ease, 0.5), c.at50, 1e-8);
        EXPECT_NEAR(EaseValue(c.ease, 0.75), c.at75, 1e-8);
        EXPECT_EQ(EaseValue(c.ease, 1.0), c.at100);
    }
}

TEST(Ease, OutsideTheUnitRangeClampsToTheEnds) {
    for (const EaseCase& c : kEases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EaseValue(c.ease, -0.5), 0.0);
        EXPECT_EQ(EaseValue(c.ease, 1.5), 1.0);
        EXPECT_EQ(EaseValue(c.ease, std::numeric_limits<double>::quiet_NaN()), 0.0);
    }
}

}  // namespace
