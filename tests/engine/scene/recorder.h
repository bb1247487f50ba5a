// A component that writes every life-cycle call it gets into a shared journal, for order tests.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/component.h"

namespace scene_test {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
public:
    Recorder(Journal& journal, std::string label) : journal_(journal), label_(std::move(label)) {}

    const std::string& label() const { return label_; }

protected:
    void awake() override { Note("awake"); }
    void onEnable() override { Note("onEnable"); }
    void start() override { Note("start"); }
    void update() override { Note("update"); }
    void lateUpdate() override { Note("lateUpdate"); }
    void fixedUpdate() override { Note("fixedUpdate"); }
    void onDisable() override { Note("onDisable"); }
    void onDestroy() override { Note("onDestroy"); }
    void onApplicationPause(bool paused) override { Note(paused ? "pause" : "resume"); }
    void onApplicationQuit() override { Note("quit"); }

private:
    void Note(const char* what) { journal_.push_back(label_ + ":" + what); }
    Journal& journal_;
    std::string label_;
};

inline bool IsKind(const std::string& e, const std::string& what) {
    return e.size() > what.size() && e.compare(e.size() - what.size(), what.size(), what) == 0 &&
           e[e.size() - what.size() - 1] == ':';
}

// Journal entries of one kind only ("awake", "update" ...), in order.
inline Journal Only(const Journal& j, const std::string& what) {
    Journal out;
    for (const auto& e : j) {
        if (IsKind(e, what)) out.push_back(e);
    }
    return out;
}

// The journal without entries of one kind (to ignore fixed steps, whose count depends on the frame length).
inline Journal Without(const Journal& j, const std::string& what) {
    Journal out;
    for (const auto& e : j) {
        if (!IsKind(e, what)) out.push_back(e);
    }
    return out;
}

}  // namespace scene_test
