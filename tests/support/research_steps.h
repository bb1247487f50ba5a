// Script steps that buy research, for end-to-end tests that need a city's research done.
#pragma once

#include <string>

namespace testing_support {

// "action buy-research ID MAX" for every common research row, lower tiers first, so that with
// enough money every row ends at its maximum level.
std::string ResearchEverythingSteps();

}  // namespace testing_support
