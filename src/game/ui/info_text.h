// The one-line banner under the top bar: a main text and a description, coloured as information or
// warning, with priorities and an optional hide condition; on its own it warns of full car parks,
// stores and houses.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine {
class SceneObject;
namespace ui {
class Image;
class Label;
class UIBuilder;
}  // namespace ui
}  // namespace engine

namespace game {

enum class InfoType : int32_t { Info = 0, Warning = 1 };

// Sits on a full-screen holder that stays active; `_panel` is the banner below it. A request of
// lower priority than the banner shown is ignored; equal or higher priority replaces it. Hide (or
// the stored condition turning true, checked every frame) brings the priority back to 0.
class InfoText : public engine::Component {
public:
    static inline InfoText* Instance = nullptr;

    // Utilization from which the watch warns (and below which its warning goes).
    static constexpr double kSaturation = 0.98;
    // The watch's warnings; the tutorial's house warning uses 3, its plain banners 1.
    static constexpr int32_t kSaturationPriority = 2;

    engine::SceneObject* _panel = nullptr;
    engine::ui::Image* _background = nullptr;
    engine::ui::Label* _mainText = nullptr;
    engine::ui::Label* _descText = nullptr;

    // The banner in the HUD canvas, hidden.
    static InfoText& Create(engine::ui::UIBuilder& hud);

    // Throws std::out_of_range for an InfoType outside its two members (and then changes nothing).
    void Show(const std::string& main, const std::string& desc, InfoType infoType,
              std::function<bool()> hideWhen = {}, int32_t priority = 1);
    void Hide();

    bool infoActive() const { return _infoActive; }
    InfoType infoType() const { return _infoType; }
    int32_t currentPriority() const { return _currentPriority; }

    // One check of the watch (normally run on every slow step): the first case that holds wins.
    //   vehicles at kSaturation or more: a warning to buy a vehicle while fewer than the city's
    //     building count are bought (its share only once one is bought), else nothing, and its own
    //     warning still up goes;
    //   otherwise the same for stores, then for houses.
    void CheckSaturation();

protected:
    void awake() override;
    void update() override;

private:
    engine::Routine SaturationWatch();

    bool _infoActive = false;
    InfoType _infoType = InfoType::Info;
    std::function<bool()> _hideWhen;
    int32_t _currentPriority = 0;
    bool watchShown_ = false;  // what is shown is the saturation watch's own warning
};

}  // namespace game
