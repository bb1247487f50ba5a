// The column of round HUD buttons: closing up the gaps the hidden ones leave.
#include "game/ui/button_column.h"

#include "engine/scene/object.h"
#include "engine/ui/ui_rect.h"

namespace game {

namespace {

engine::ui::UIRect* RectOf(engine::SceneObject* object) { return object ? object->GetComponent<engine::ui::UIRect>() : nullptr; }

}  // namespace

void ButtonColumn::Add(engine::SceneObject& shown, std::vector<engine::SceneObject*> moved, bool beside) {
    Button button{&shown, std::move(moved), {}, {}};
    for (engine::SceneObject* object : button.moved) {
        engine::ui::UIRect* rect = RectOf(object);
        button.built.push_back(rect ? rect->anchoredPosition() : glm::vec2{});
        button.rects.push_back(rect);
    }
    if (!beside || rows_.empty()) rows_.emplace_back();
    rows_.back().push_back(std::move(button));
}

void ButtonColumn::Layout() {
    if (rows_.empty()) return;
    // A row's place is where its first button was built; the first moved object is the button itself.
    auto builtAt = [](const Button& b) { return b.built.empty() ? glm::vec2{} : b.built.front(); };
    float y = builtAt(rows_.front().front()).y;
    for (size_t r = 0; r < rows_.size(); ++r) {
        std::vector<Button>& row = rows_[r];
        size_t slot = 0;  // the next free place in the row, from the right
        for (Button& button : row) {
            if (!button.shown->activeSelf()) continue;
            const glm::vec2 offset = glm::vec2{builtAt(row[slot]).x, y} - builtAt(button);
            ++slot;
            for (size_t i = 0; i < button.moved.size(); ++i) {
                engine::ui::UIRect* rect = button.rects[i] ? button.rects[i] : RectOf(button.moved[i]);
                const glm::vec2 place = button.built[i] + offset;
                if (rect && rect->anchoredPosition() != place) rect->setAnchoredPosition(place);
            }
        }
        // A row with no button shown takes no room; the next row comes at this row's height to it.
        if (slot > 0 && r + 1 < rows_.size()) y += builtAt(rows_[r + 1].front()).y - builtAt(row.front()).y;
    }
}

}  // namespace game
