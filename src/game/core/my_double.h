// A shared cell holding one double: research values are read through it at every use.
#pragma once

#include <memory>
#include <string>

#include "engine/core/format.h"

namespace game {

// Created once by its owner and shared by std::shared_ptr, so every reader sees the current value.
struct MyDouble {
    double Value = 0;

    MyDouble() = default;
    explicit MyDouble(double value) : Value(value) {}

    // The default text of the number ("1", "0.25").
    std::string ToString() const { return engine::DoubleToText(Value); }
};

using MyDoubleRef = std::shared_ptr<MyDouble>;

inline MyDoubleRef MakeMyDouble(double value = 0) { return std::make_shared<MyDouble>(value); }

}  // namespace game
