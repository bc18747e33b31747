#pragma once

// A GLSL program built from a vertex and a fragment source, with a cache of uniform locations

#include <Velmor/Math/Color.h>
#include <Velmor/Math/Matrix3.h>
#include <Velmor/Math/Vector2.h>

#include <string>
#include <unordered_map>

namespace Velmor
{
class Shader
{
public:
  /// Fatal "Hardware doesn't support shaders." when the driver lacks the shader extensions
  Shader();
  ~Shader();
  Shader(const Shader&) = delete;
  Shader& operator=(const Shader&) = delete;

  /// Reads both files through the content manager's text loader and compiles them
  bool LoadFromFiles(const std::string& vertexPath, const std::string& fragmentPath);
  /// Builds the program; a null source skips that stage. On a compile or link failure the shader
  /// is left without a program and false is returned
  bool Compile(const char* vertexSource, const char* fragmentSource);

  /// Makes the shader's program current; none (or no program) makes program 0 current
  static void UseShader(const Shader* shader);

  // Each one can be called whether or not the shader is in use; nothing without a program
  void SetUniform(const std::string& name, const Color& value);
  void SetUniform(const std::string& name, const Matrix3& value);
  void SetUniform(const std::string& name, float value);
  void SetUniform(const std::string& name, float x, float y);

  unsigned GetProgram() const { return program_; }
  /// Locations looked up since the last build
  std::size_t GetCachedUniformCount() const { return uniforms_.size(); }

private:
  /// Cached, or asked from GL; a name that is not an active uniform is fatal
  int getUniformLocation(const std::string& name);
  void release();

  unsigned program_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};
} // namespace Velmor
