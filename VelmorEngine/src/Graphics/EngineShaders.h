#pragma once

// The engine's own shaders (VelmorEngine/Assets/Shaders), built into the library: the render
// effects find them wherever a program runs and whatever folder its content comes from

#include <string_view>

namespace Velmor
{
/// The source of the engine shader with that file name ("simple_quad.vert"); fatal when none has it
const char* EngineShader(std::string_view name);
} // namespace Velmor
