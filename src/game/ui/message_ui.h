// The centre message: a dimming curtain with a text and an optional picture, stepping through a
// list of messages one tap at a time.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/render/batch2d.h"
#include "engine/scene/component.h"
#include "engine/sched/routine.h"

namespace engine::ui {
class Image;
class Label;
class UIBuilder;
}  // namespace engine::ui

namespace game {

// One message of the centre message: a text (may be empty), a picture and a sound (both optional;
// the sound is a name for SfxManager).
struct MessageObject {
    std::string Message;
    std::optional<engine::render::Sprite> Image;
    std::string SfxSound;

    MessageObject() = default;
    MessageObject(std::string message) : Message(std::move(message)) {}  // NOLINT: a text is a message
    MessageObject(std::string message, std::optional<engine::render::Sprite> image)
        : Message(std::move(message)), Image(image) {}
    MessageObject(std::string message, std::optional<engine::render::Sprite> image, std::string sfxSound)
        : Message(std::move(message)), Image(image), SfxSound(std::move(sfxSound)) {}
};

// Usage — announce results to the player, one screen per tap:
//   if (MessageUI::Instance) MessageUI::Instance->ShowMessage(engine::Term("General_Sorry"));
//   MessageUI::Instance->ShowMessages({MessageObject(text, Sprites::Instance->Gold, "UICashReward"), "second"});
// The first message shows at once; each tap on the curtain shows the next; the tap after the last
// hides the curtain. The list belongs to that one call: nothing is queued across calls, and a second
// call while one is showing replaces what is shown (both routines then share the taps).
class MessageUI : public engine::Component {
public:
    static inline MessageUI* Instance = nullptr;

    static constexpr float kFadeSeconds = 0.2f;   // text, picture and curtain colours
    static constexpr float kScaleSeconds = 0.4f;  // text and picture grow from nothing

    engine::ui::Image* _curtain = nullptr;  // full screen; takes the taps while shown
    engine::ui::Label* _text = nullptr;
    engine::ui::Image* _plate = nullptr;  // the dark rounded plate under the text, shown with it
    engine::ui::Image* _image = nullptr;
    engine::render::Color _curtainVisible{}, _curtainNotVisible{}, _textVisible{}, _textNotVisible{};
    engine::render::Color _plateVisible{}, _plateNotVisible{};

    // Over everything else on the HUD canvas, hidden.
    static MessageUI& Create(engine::ui::UIBuilder& hud);

    void ShowMessages(std::vector<MessageObject> messages);
    void ShowMessages(const std::vector<std::string>& messages);
    void ShowMessage(MessageObject message);
    void ShowMessage(const std::string& message);
    // Bound to the curtain: the next message (or the end) on the next frame.
    void CurtainClick() { _showNext = true; }

    // The curtain is up (a message is showing).
    bool Showing() const;

protected:
    void awake() override { Publish(Instance); }

private:
    engine::Routine Stepping(std::vector<MessageObject> messages);
    void Show(const MessageObject& message);
    void Hide();

    bool _showNext = false;
};

}  // namespace game
