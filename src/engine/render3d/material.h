// Materials: a shader and named properties (colours, floats, textures) shared by mesh renderers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <glm/glm.hpp>

namespace engine::render {
struct Texture;
}

namespace engine::render3d {

enum class ShaderKind : uint8_t {
    Lit,    // vertex colour × tint × texture, lit by the main directional light and its shadows
    Unlit,  // vertex colour × tint × texture as it is
};

// The properties the built-in shaders read; a material may hold any others (they are kept, and
// ignored by these shaders). Unset ones take the defaults given.
inline constexpr const char* kColorProperty = "_Color";        // colour, tint (default white)
inline constexpr const char* kMainTexProperty = "_MainTex";    // texture (default white)
inline constexpr const char* kEmissionProperty = "_Emission";  // float 0..1, Lit only: 1 ignores the light (default 0)
inline constexpr const char* kGrayscaleProperty = "_Grayscale";  // float 0..1: 1 draws the colours grey (default 0)

// Renderers hold materials through shared pointers: changing one changes every renderer using it.
// Materials are opaque; the alpha of colours is kept but not blended.
class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, glm::vec4 color = glm::vec4(1.0f));

    ShaderKind shader() const { return shader_; }
    void setShader(ShaderKind shader) { shader_ = shader; }

    // Setting a property of another type under the same name replaces it.
    void SetColor(std::string_view name, glm::vec4 color);
    void SetFloat(std::string_view name, float value);
    // The texture must outlive its use here (the texture registry's entries do).
    void SetTexture(std::string_view name, const render::Texture* texture);
    // Missing, or of another type: black, 0, nullptr.
    glm::vec4 GetColor(std::string_view name) const;
    float GetFloat(std::string_view name) const;
    const render::Texture* GetTexture(std::string_view name) const;
    bool HasProperty(std::string_view name) const;
    void RemoveProperty(std::string_view name);

    glm::vec4 color() const { return GetColor(kColorProperty); }
    void setColor(glm::vec4 color) { SetColor(kColorProperty, color); }

    enum class PropertyType : uint8_t { Color, Float, Texture };
    struct Property {
        PropertyType type = PropertyType::Float;
        glm::vec4 color{0.0f};
        float value = 0;
        const render::Texture* texture = nullptr;
    };
    const std::map<std::string, Property, std::less<>>& properties() const { return properties_; }
    // A property of `type`, or nullptr.
    const Property* Find(std::string_view name, PropertyType type) const;

private:
    Property& Slot(std::string_view name);

    ShaderKind shader_;
    std::map<std::string, Property, std::less<>> properties_;
};

}  // namespace engine::render3d
