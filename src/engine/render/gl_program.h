// Compiling and linking the shader programs of the 2D and 3D passes (OpenGL 3.3 core, sources kept
// GLES-3-friendly).
#pragma once

#include <string>

#include <epoxy/gl.h>

namespace engine::render {

// A program from a vertex and a fragment shader body, each preceded by the version line and
// `defines` ("#define SHADOWS\n"). 0, with the compiler's or linker's message logged under `who`,
// when either fails.
GLuint LinkProgram(const char* vertex, const char* fragment, const std::string& defines, const char* who);

}  // namespace engine::render
