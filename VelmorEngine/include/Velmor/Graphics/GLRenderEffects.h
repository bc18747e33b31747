#pragma once

// The three ways a renderable is drawn with OpenGL. One instance of each per process, made together
// on first use (after the GL context exists) and kept until the process ends

#include <Velmor/Graphics/RenderEffect.h>
#include <Velmor/Graphics/Shader.h>
#include <Velmor/Math/Matrix3.h>

namespace Velmor
{
/// An effect drawing the shared unit quad
class GLRenderEffect : public RenderEffect
{
public:
  /// The effect for the type, making all three on the first call
  static RenderEffect* Get(RenderEffectType type);

protected:
  GLRenderEffect();
  /// Binds the shared unit quad's vertex array
  void bindQuad() const;
  void drawQuad() const;
  void unbindQuad() const;

  Matrix3 worldToNDC_;

private:
  unsigned vertexBuffer_ = 0;
  unsigned vertexArray_ = 0;
};

class DefaultRenderEffect : public GLRenderEffect
{
public:
  DefaultRenderEffect();
  void Begin(ECS::World* world) override;
  void Render(Renderable* renderable) override;
  void End() override;

private:
  Shader shader_;
};

/// Two passes straight to the frame, horizontal then vertical; ignores visibility and tint
class BlurEffect : public GLRenderEffect
{
public:
  BlurEffect();
  void Begin(ECS::World* world) override;
  void Render(Renderable* renderable) override;
  void End() override;

private:
  Shader horizontal_;
  Shader vertical_;
};

/// Ripples whose phase advances by the frame time at every Begin, so once per drawn layer
class WaveEffect : public GLRenderEffect
{
public:
  WaveEffect();
  void Begin(ECS::World* world) override;
  void Render(Renderable* renderable) override;
  void End() override;

  float GetPhase() const { return phase_; }

private:
  Shader shader_;
  float phase_ = 0.0f;
};
} // namespace Velmor
