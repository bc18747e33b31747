#include <Velmor/Graphics/Shader.h>

#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Utilities/Assert.h>

#include <GL/glew.h>

namespace Velmor
{
namespace
{
// Where GL sets a program's uniforms without making it current (4.1, or the extension), the
// current program is left alone with no need to read and restore it around every uniform: about
// half the CPU time of submitting a sprite under Mesa
bool directUniforms()
{
  return GLEW_VERSION_4_1 || GLEW_ARB_separate_shader_objects;
}

/// Restores the current program at the end of a scope
class ProgramGuard
{
public:
  ProgramGuard() { glGetIntegerv(GL_CURRENT_PROGRAM, &previous_); }
  ~ProgramGuard() { glUseProgram(static_cast<GLuint>(previous_)); }
  ProgramGuard(const ProgramGuard&) = delete;
  ProgramGuard& operator=(const ProgramGuard&) = delete;

private:
  GLint previous_ = 0;
};

/// A compiled stage, or 0 after a failure (the log is read and dropped: the caller reports false)
GLuint compileStage(GLenum type, const char* source)
{
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint status = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
  if (status != GL_TRUE)
  {
    char log[1024];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}
} // namespace

Shader::Shader()
{
  if (!GLEW_ARB_shading_language_100 || !GLEW_ARB_shader_objects || !GLEW_ARB_vertex_shader ||
      !GLEW_ARB_fragment_shader)
    FatalError("Hardware doesn't support shaders.");
}

Shader::~Shader()
{
  release();
}

void Shader::release()
{
  if (program_ != 0)
    glDeleteProgram(program_);
  program_ = 0;
  uniforms_.clear();
}

bool Shader::LoadFromFiles(const std::string& vertexPath, const std::string& fragmentPath)
{
  const auto vertex = ContentManager::LoadText(vertexPath);
  const auto fragment = ContentManager::LoadText(fragmentPath);
  return Compile(vertex->c_str(), fragment->c_str());
}

bool Shader::Compile(const char* vertexSource, const char* fragmentSource)
{
  release();
  program_ = glCreateProgram();

  const struct
  {
    GLenum type;
    const char* source;
  } stages[] = {{GL_VERTEX_SHADER, vertexSource}, {GL_FRAGMENT_SHADER, fragmentSource}};
  for (const auto& stage : stages)
  {
    if (!stage.source)
      continue;
    const GLuint shader = compileStage(stage.type, stage.source);
    if (shader == 0)
    {
      release();
      return false;
    }
    glAttachShader(program_, shader);
    // The program keeps the attached stage alive
    glDeleteShader(shader);
  }

  // The quad's vertices come in on attribute 0, whatever order the driver would choose
  glBindAttribLocation(program_, 0, "position");
  glLinkProgram(program_);
  GLint linked = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &linked);
  if (linked != GL_TRUE)
  {
    char log[1024];
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    release();
    return false;
  }
  glFlush();
  return true;
}

void Shader::UseShader(const Shader* shader)
{
  glUseProgram(shader ? shader->program_ : 0);
}

int Shader::getUniformLocation(const std::string& name)
{
  auto found = uniforms_.find(name);
  if (found != uniforms_.end())
    return found->second;
  const GLint location = glGetUniformLocation(program_, name.c_str());
  if (location == -1)
    FatalError("Uniform not found in shader: %s", name);
  uniforms_.emplace(name, location);
  return location;
}

void Shader::SetUniform(const std::string& name, const Color& value)
{
  if (program_ == 0)
    return;
  if (directUniforms())
  {
    glProgramUniform4f(program_, getUniformLocation(name), value.r, value.g, value.b, value.a);
    return;
  }
  ProgramGuard guard;
  glUseProgram(program_);
  glUniform4f(getUniformLocation(name), value.r, value.g, value.b, value.a);
}

void Shader::SetUniform(const std::string& name, const Matrix3& value)
{
  if (program_ == 0)
    return;
  if (directUniforms())
  {
    glProgramUniformMatrix3fv(program_, getUniformLocation(name), 1, GL_FALSE, value.Data());
    return;
  }
  ProgramGuard guard;
  glUseProgram(program_);
  glUniformMatrix3fv(getUniformLocation(name), 1, GL_FALSE, value.Data());
}

void Shader::SetUniform(const std::string& name, float value)
{
  if (program_ == 0)
    return;
  if (directUniforms())
  {
    glProgramUniform1f(program_, getUniformLocation(name), value);
    return;
  }
  ProgramGuard guard;
  glUseProgram(program_);
  glUniform1f(getUniformLocation(name), value);
}

void Shader::SetUniform(const std::string& name, float x, float y)
{
  if (program_ == 0)
    return;
  if (directUniforms())
  {
    glProgramUniform2f(program_, getUniformLocation(name), x, y);
    return;
  }
  ProgramGuard guard;
  glUseProgram(program_);
  glUniform2f(getUniformLocation(name), x, y);
}
} // namespace Velmor
