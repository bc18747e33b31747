/*
 * Looks up engine shader sources by file name in a table filled from a generated include.
 * EngineShader searches the table linearly and treats an unknown name as fatal.
 */
#include "Graphics/EngineShaders.h"

#include <Velmor/Utilities/Assert.h>

#include <string>

namespace Velmor
{
namespace
{
const struct
{
  std::string_view name;
  const char* source;
} shaders[] = {
#include "EngineShaderSources.inc"
};
} // namespace

const char* EngineShader(std::string_view name)
{
  for (const auto& shader : shaders)
    if (shader.name == name)
      return shader.source;
  FatalError("No engine shader named %s.", std::string(name));
}
} // namespace Velmor
