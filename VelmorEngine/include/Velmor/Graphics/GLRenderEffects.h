#pragma once

// The three ways a renderable is drawn with OpenGL. One instance of each per process, made together
// on first use (after the GL context exists) and kept until the process ends

#include <Velmor/Graphics/RenderEffect.h>
#include <Velmor/Graphics/Shader.h>
#include <Velmor/Math/Matrix3.h>

#include <cstdint>
#include <unordered_map>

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
  /// Quads [first, first + count) of the vertex array bound
  void drawQuads(int first, int count) const;
  void unbindQuad() const;

  Matrix3 worldToNDC_;

private:
  unsigned vertexBuffer_ = 0;
  unsigned vertexArray_ = 0;
};

/// Draws big pictures only where they have pixels (see TextureCoverage.h): the picture of their
/// whole quad for less work
class DefaultRenderEffect : public GLRenderEffect
{
public:
  DefaultRenderEffect();
  void Begin(ECS::World* world) override;
  void Render(Renderable* renderable) override;
  void End() override;

private:
  /// The cells of a picture with pixels, as quads in the unit quad's space: the translucent ones,
  /// then the opaque ones
  struct CellMesh
  {
    unsigned buffer = 0;
    unsigned array = 0;
    int translucentQuads = 0;
    int opaqueQuads = 0;
  };
  /// The mesh for the renderable's picture, or null when it is drawn whole
  const CellMesh* cellsOf(const Renderable& renderable);

  Shader shader_;
  /// By texture serial number; empty meshes mark pictures drawn whole
  std::unordered_map<std::uint64_t, CellMesh> meshes_;
  /// Blending leaves the frame as it was under transparent texels and replaces it under opaque
  /// ones (blending on, source alpha and one minus source alpha), so cells may be left out
  bool cellsExact_ = false;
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
