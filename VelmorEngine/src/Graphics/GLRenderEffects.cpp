#include <Velmor/Graphics/GLRenderEffects.h>

#include "Graphics/EngineShaders.h"

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Systems/Utilities/Ease.h>

#include <GL/glew.h>

#include <cmath>
#include <memory>

namespace Velmor
{
namespace
{
const GLfloat quadVertices[8] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};

const Matrix3& worldMatrixOf(Renderable* renderable)
{
  return renderable->GetEntity()->GetTransform()->GetWorldMatrix();
}

// The frame of the texture to show, for the shaders' texture_offset and texture_scale
void setFrame(Shader& shader, const Renderable* renderable)
{
  shader.SetUniform("texture_offset", renderable->GetTextureOffset().x, renderable->GetTextureOffset().y);
  shader.SetUniform("texture_scale", renderable->GetTextureScale().x, renderable->GetTextureScale().y);
}
} // namespace

GLRenderEffect::GLRenderEffect()
{
  glGenBuffers(1, &vertexBuffer_);
  glGenVertexArrays(1, &vertexArray_);
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quadVertices, quadVertices, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

RenderEffect* GLRenderEffect::Get(RenderEffectType type)
{
  // Never destroyed: the GL context may be gone by the time static objects are torn down
  static RenderEffect* const* table = []
  {
    static RenderEffect* effects[RenderEffectTypeCount] = {new DefaultRenderEffect(), new BlurEffect(),
                                                           new WaveEffect()};
    return effects;
  }();
  return table[type];
}

void GLRenderEffect::bindQuad() const
{
  glBindVertexArray(vertexArray_);
}

void GLRenderEffect::drawQuad() const
{
  glDrawArrays(GL_QUADS, 0, 4);
}

void GLRenderEffect::unbindQuad() const
{
  glBindVertexArray(0);
}

DefaultRenderEffect::DefaultRenderEffect()
{
  shader_.Compile(EngineShader("simple_quad.vert"), EngineShader("texture.frag"));
}

void DefaultRenderEffect::Begin(ECS::World* world)
{
  worldToNDC_ = world->GetCamera().GetWorldToNDC();
  BindTexture(nullptr);
  bindQuad();
  Shader::UseShader(&shader_);
}

void DefaultRenderEffect::Render(Renderable* renderable)
{
  if (!renderable->IsVisible() || !renderable->GetTexture())
    return;
  shader_.SetUniform("world_to_NDC", worldToNDC_);
  shader_.SetUniform("obj_to_world", worldMatrixOf(renderable));
  glActiveTexture(GL_TEXTURE0);
  BindTexture(renderable->GetTexture());
  shader_.SetUniform("tint", renderable->GetTint());
  setFrame(shader_, renderable);
  drawQuad();
}

void DefaultRenderEffect::End()
{
  unbindQuad();
  Shader::UseShader(nullptr);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

BlurEffect::BlurEffect()
{
  horizontal_.Compile(EngineShader("blur_x.vert"), EngineShader("blur_x.frag"));
  vertical_.Compile(EngineShader("blur_y.vert"), EngineShader("blur_y.frag"));
}

void BlurEffect::Begin(ECS::World* world)
{
  worldToNDC_ = world->GetCamera().GetWorldToNDC();
  BindTexture(nullptr);
  bindQuad();
}

void BlurEffect::Render(Renderable* renderable)
{
  Texture2D* texture = renderable->GetTexture();
  if (!texture)
    return;
  const Matrix3 modelView = worldToNDC_ * worldMatrixOf(renderable);
  glActiveTexture(GL_TEXTURE0);

  Shader::UseShader(&horizontal_);
  horizontal_.SetUniform("model_view", modelView);
  horizontal_.SetUniform("blur_size", 1.0f / texture->GetSize().x);
  setFrame(horizontal_, renderable);
  BindTexture(texture);
  drawQuad();

  Shader::UseShader(&vertical_);
  vertical_.SetUniform("model_view", modelView);
  vertical_.SetUniform("blur_size", 1.0f / texture->GetSize().y);
  setFrame(vertical_, renderable);
  BindTexture(texture);
  drawQuad();
}

void BlurEffect::End()
{
  unbindQuad();
  Shader::UseShader(nullptr);
}

WaveEffect::WaveEffect()
{
  shader_.Compile(EngineShader("simple_quad.vert"), EngineShader("wave.frag"));
}

void WaveEffect::Begin(ECS::World* world)
{
  worldToNDC_ = world->GetCamera().GetWorldToNDC();
  phase_ = std::fmod(phase_ + world->GetDeltaTime() * 0.05f, 1.0f);
  if (phase_ < 0.0f)
    phase_ += 1.0f;
  BindTexture(nullptr);
  bindQuad();
}

void WaveEffect::Render(Renderable* renderable)
{
  if (!renderable->IsVisible() || !renderable->GetTexture())
    return;
  Shader::UseShader(&shader_);
  shader_.SetUniform("world_to_NDC", worldToNDC_);
  shader_.SetUniform("obj_to_world", worldMatrixOf(renderable));
  glActiveTexture(GL_TEXTURE0);
  BindTexture(renderable->GetTexture());
  shader_.SetUniform("center", 0.5f, 0.5f);
  shader_.SetUniform("time", Ease::SineInOut(phase_));
  shader_.SetUniform("tint", renderable->GetTint());
  setFrame(shader_, renderable);
  drawQuad();
  Shader::UseShader(nullptr);
}

void WaveEffect::End()
{
  unbindQuad();
  Shader::UseShader(nullptr);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
} // namespace Velmor
