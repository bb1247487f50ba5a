// The bounded call log every recording backend keeps, so tests can read what the game asked for.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace services {

// The calls so far, oldest first. A long session keeps only the recent ones: once 10,000 calls are
// held, the oldest 5,000 make room, so memory stays bounded and the latest calls stay readable.
template <class Call>
class Recording {
public:
    static constexpr std::size_t kLimit = 10000;
    static constexpr std::size_t kDropped = 5000;

    void Add(Call call) {
        if (calls_.size() >= kLimit) calls_.erase(calls_.begin(), calls_.begin() + kDropped);
        calls_.push_back(std::move(call));
    }
    const std::vector<Call>& Calls() const { return calls_; }
    void Clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

}  // namespace services
