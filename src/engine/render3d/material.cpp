// Material properties by name.
#include "engine/render3d/material.h"

namespace engine::render3d {

// Stores typed values by name for the shaders to read. The setters go through Slot, which finds or
// creates a cleared entry, and the getters through Find, which checks the type before handing the
// entry out. The constructor sets the tint, so a new material starts with one property.
Material::Material(ShaderKind shader, glm::vec4 color) : shader_(shader) { SetColor(kColorProperty, color); }

Material::Property& Material::Slot(std::string_view name) {
    // The map's transparent comparison lets a string_view be looked up without building a string,
    // which happens just on insertion.
    auto it = properties_.find(name);
    if (it == properties_.end()) it = properties_.emplace(std::string(name), Property{}).first;
    // Clearing the entry drops what an earlier type left: a colour replaced by a float keeps no
    // colour behind.
    it->second = Property{};
    return it->second;
}

void Material::SetColor(std::string_view name, glm::vec4 color) {
    Property& p = Slot(name);
    p.type = PropertyType::Color;
    p.color = color;
}

void Material::SetFloat(std::string_view name, float value) {
    Property& p = Slot(name);
    p.type = PropertyType::Float;
    p.value = value;
}

void Material::SetTexture(std::string_view name, const render::Texture* texture) {
    Property& p = Slot(name);
    p.type = PropertyType::Texture;
    p.texture = texture;
}

const Material::Property* Material::Find(std::string_view name, PropertyType type) const {
    auto it = properties_.find(name);
    // A type mismatch counts as missing. The pointer leads into the map, so it must not be used
    // after the property is removed.
    return it != properties_.end() && it->second.type == type ? &it->second : nullptr;
}

glm::vec4 Material::GetColor(std::string_view name) const {
    const Property* p = Find(name, PropertyType::Color);
    // The fallback has zero alpha too and is not the shader's default; use Find to tell an unset
    // colour from a stored black.
    return p ? p->color : glm::vec4(0.0f);
}

float Material::GetFloat(std::string_view name) const {
    const Property* p = Find(name, PropertyType::Float);
    return p ? p->value : 0.0f;
}

const render::Texture* Material::GetTexture(std::string_view name) const {
    const Property* p = Find(name, PropertyType::Texture);
    return p ? p->texture : nullptr;
}

bool Material::HasProperty(std::string_view name) const { return properties_.find(name) != properties_.end(); }

void Material::RemoveProperty(std::string_view name) {
    auto it = properties_.find(name);
    if (it != properties_.end()) properties_.erase(it);
}

}  // namespace engine::render3d
