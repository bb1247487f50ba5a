// Shader compile and link with their messages logged.
#include "engine/render/gl_program.h"

#include "engine/core/log.h"

namespace engine::render {

namespace {

// The one line that differs for OpenGL ES 3 ("#version 300 es").
constexpr const char* kVersion = "#version 330 core\n";

// Turns two shader bodies into a linked program, with Compile handling each stage and LinkProgram
// joining them. Every stage is assembled from the version line, the defines and the body, in that
// order because GLSL wants #version first. Failures are logged and come back as 0, with the failed
// object already deleted.
GLuint Compile(GLenum type, const std::string& defines, const char* body, const char* who) {
    const GLuint shader = glCreateShader(type);
    const char* sources[3] = {kVersion, defines.c_str(), body};
    glShaderSource(shader, 3, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        Log(std::string(who) + ": a shader does not compile: " + info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const char* vertex, const char* fragment, const std::string& defines, const char* who) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, defines, vertex, who);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, defines, fragment, who);
    GLuint program = 0;
    // Both stages have been compiled by now, so errors in both reach the log in one run.
    if (vs && fs) {
        program = glCreateProgram();
        glAttachShader(program, vs);
        glAttachShader(program, fs);
        glLinkProgram(program);
        GLint ok = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &ok);
        if (!ok) {
            char info[1024] = {};
            glGetProgramInfoLog(program, sizeof info, nullptr, info);
            Log(std::string(who) + ": shaders do not link: " + info);
            glDeleteProgram(program);
            program = 0;
        }
    }
    // A shader attached to a program is only marked for deletion and goes away with it, so a
    // linked program stays usable.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return program;
}

}  // namespace engine::render
