/*
 * Draws renderables as textured unit quads through three GL effects that share one vertex array
 * holding four corners. For each layer and effect, RenderSystem::Draw calls Begin once, then
 * Render for each renderable, then End. Begin reads the camera's world-to-NDC matrix and binds the
 * quad, and End unbinds it and clears the program. The default effect can replace the quad with a
 * cached per-texture mesh that leaves out empty cells and draws opaque cells without blending. The
 * blur draws each renderable twice, and the wave animates by a phase advanced in Begin.
 */
#include <Velmor/Graphics/GLRenderEffects.h>

#include "Graphics/EngineShaders.h"
#include "Graphics/TextureCoverage.h"

#include <Velmor/Entity/Components/Transform.h>
#include <Velmor/Entity/Entity.h>
#include <Velmor/Entity/World.h>
#include <Velmor/Graphics/RenderCounters.h>
#include <Velmor/Systems/Utilities/Ease.h>

#include <GL/glew.h>

#include <cmath>
#include <memory>
#include <vector>

namespace Velmor
{
namespace
{
// The four corners are bottom-left, bottom-right, top-right and top-left, drawn as one GL_QUADS
// primitive. The cell meshes repeat this corner order.
const GLfloat quadVertices[8] = {-1.0f, -1.0f, 1.0f, -1.0f, 1.0f, 1.0f, -1.0f, 1.0f};

const Matrix3& worldMatrixOf(Renderable* renderable)
{
  // Assumes the renderable has an entity with a Transform.
  return renderable->GetEntity()->GetTransform()->GetWorldMatrix();
}

// The frame of the texture to show, for the shaders' texture_offset and texture_scale
void setFrame(Shader& shader, const Renderable* renderable)
{
  shader.SetUniform("texture_offset", renderable->GetTextureOffset().x, renderable->GetTextureOffset().y);
  shader.SetUniform("texture_scale", renderable->GetTextureScale().x, renderable->GetTextureScale().y);
}
} // namespace

// A GL context must be current here, because the buffer and vertex array are created at
// construction. Attribute 0 holds two floats per corner.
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
    // The effects are built on the first call to Get, so that call must come after a GL context
    // exists.
    static RenderEffect* effects[RenderEffectTypeCount] = {new DefaultRenderEffect(), new BlurEffect(),
                                                           new WaveEffect()};
    return effects;
  }();
  // The type indexes the table directly, so it must be below RenderEffectTypeCount.
  return table[type];
}

void GLRenderEffect::bindQuad() const
{
  glBindVertexArray(vertexArray_);
}

void GLRenderEffect::drawQuad() const
{
  ++RenderCounters::Get().drawCalls;
  glDrawArrays(GL_QUADS, 0, 4);
}

// Counts are in quads of four vertices each. For example, drawQuads(3, 2) draws vertices 12 to 19.
void GLRenderEffect::drawQuads(int first, int count) const
{
  ++RenderCounters::Get().drawCalls;
  glDrawArrays(GL_QUADS, first * 4, count * 4);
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
  // The camera matrix is read once per batch and then reused for every Render call until End.
  worldToNDC_ = world->GetCamera().GetWorldToNDC();
  // Binding null also resets the texture matrix, so it starts at identity for the whole batch.
  BindTexture(nullptr);
  bindQuad();
  Shader::UseShader(&shader_);
  GLint source = 0;
  GLint destination = 0;
  GLint sourceAlpha = 0;
  GLint destinationAlpha = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  glGetIntegerv(GL_BLEND_DST_RGB, &destination);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &sourceAlpha);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &destinationAlpha);
  // Only with standard alpha blending does a fully transparent texel leave the frame unchanged.
  // That makes it safe to skip empty cells, and opaque texels then simply overwrite.
  cellsExact_ = glIsEnabled(GL_BLEND) && source == GL_SRC_ALPHA && sourceAlpha == GL_SRC_ALPHA &&
                destination == GL_ONE_MINUS_SRC_ALPHA && destinationAlpha == GL_ONE_MINUS_SRC_ALPHA;
}

const DefaultRenderEffect::CellMesh* DefaultRenderEffect::cellsOf(const Renderable& renderable)
{
  const Texture2D* texture = renderable.GetTexture();
  // Only the whole picture, unmoved: an animation frame or a scrolled texture shows other texels
  if (!cellsExact_ || texture->GetSize().x < TextureCoverage::SmallestSide ||
      texture->GetSize().y < TextureCoverage::SmallestSide ||
      renderable.GetTextureOffset() != Vector2(0, 0) || renderable.GetTextureScale() != Vector2(1, 1))
    return nullptr;
  // Meshes are cached by the texture's serial number, which stays distinct even between textures
  // that share a GL name.
  auto found = meshes_.find(texture->GetSerialNumber());
  if (found == meshes_.end())
  {
    CellMesh mesh;
    const TextureCoverage* coverage = FindTextureCoverage(*texture);
    // A padded texture, whose size differs from its image size, would put cells over the wrong
    // texels. A texture with no coverage gets an empty entry instead.
    if (coverage && texture->GetSize() == texture->GetImageSize())
    {
      // Runs of cells alike along each row, one quad each, corners in the unit quad's order
      std::vector<GLfloat> translucent;
      std::vector<GLfloat> opaque;
      // The quad spans 2 units from -1 to 1. With 4 cells a side, for instance, step is 0.5 and
      // row 1 runs from a top of 0.5 down to a bottom of 0.
      const float step = 2.0f / static_cast<float>(TextureCoverage::Cells);
      for (int row = 0; row < TextureCoverage::Cells; ++row)
      {
        // Image row 0 is the quad's top
        const float top = 1.0f - step * static_cast<float>(row);
        // The last row and column are snapped to exactly -1 or 1, so accumulated float error
        // cannot leave a gap at the quad's edge.
        const float bottom = row + 1 == TextureCoverage::Cells ? -1.0f : top - step;
        for (int column = 0; column < TextureCoverage::Cells;)
        {
          const TextureCoverage::Cell cell = coverage->At(column, row);
          const int first = column;
          // Advances over the run of identical cells. Column then points past the run, so the
          // continue below also skips empty runs.
          while (column < TextureCoverage::Cells && coverage->At(column, row) == cell)
            ++column;
          if (cell == TextureCoverage::Empty)
            continue;
          const float left = -1.0f + step * static_cast<float>(first);
          const float right =
              column == TextureCoverage::Cells ? 1.0f : -1.0f + step * static_cast<float>(column);
          std::vector<GLfloat>& into = cell == TextureCoverage::Opaque ? opaque : translucent;
          into.insert(into.end(), {left, bottom, right, bottom, right, top, left, top});
        }
      }
      // Eight floats make one quad, which is four corners of two floats each.
      mesh.translucentQuads = static_cast<int>(translucent.size() / 8);
      mesh.opaqueQuads = static_cast<int>(opaque.size() / 8);
      // Translucent quads come first in one buffer, so the opaque ones start at quad index
      // translucentQuads.
      translucent.insert(translucent.end(), opaque.begin(), opaque.end());
      glGenBuffers(1, &mesh.buffer);
      glGenVertexArrays(1, &mesh.array);
      glBindVertexArray(mesh.array);
      glBindBuffer(GL_ARRAY_BUFFER, mesh.buffer);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(translucent.size() * sizeof(GLfloat)),
                   translucent.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      // Creating the mesh bound its own vertex array, so the unit quad is bound again for the
      // caller.
      bindQuad();
    }
    // Textures that fail the test above are cached too, with array 0, so their check is not
    // repeated on later frames.
    found = meshes_.emplace(texture->GetSerialNumber(), mesh).first;
  }
  return found->second.array != 0 ? &found->second : nullptr;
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
  // A null result means the plain quad is drawn instead.
  const CellMesh* cells = cellsOf(*renderable);
  if (!cells)
  {
    drawQuad();
    return;
  }
  glBindVertexArray(cells->array);
  if (cells->translucentQuads > 0)
    drawQuads(0, cells->translucentQuads);
  if (cells->opaqueQuads > 0)
  {
    // Under a tint without transparency an opaque texel replaces the frame's pixel: no blending
    const bool replace = renderable->GetTint().a >= 1.0f;
    if (replace)
      glDisable(GL_BLEND);
    drawQuads(cells->translucentQuads, cells->opaqueQuads);
    // Blending is turned back on because Begin found it enabled, and later renderables expect it.
    if (replace)
      glEnable(GL_BLEND);
  }
  // The next renderable may draw the unit quad, so the quad is rebound.
  bindQuad();
}

void DefaultRenderEffect::End()
{
  unbindQuad();
  Shader::UseShader(nullptr);
  // The fixed-function current color is reset to white for whatever draws after the batch.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

BlurEffect::BlurEffect()
{
  horizontal_.Compile(EngineShader("blur_x.vert"), EngineShader("blur_x.frag"));
  vertical_.Compile(EngineShader("blur_y.vert"), EngineShader("blur_y.frag"));
}

void BlurEffect::Begin(ECS::World* world)
{
  // No program is made current here, because Render switches between the two passes for each
  // renderable.
  worldToNDC_ = world->GetCamera().GetWorldToNDC();
  BindTexture(nullptr);
  bindQuad();
}

void BlurEffect::Render(Renderable* renderable)
{
  Texture2D* texture = renderable->GetTexture();
  if (!texture)
    return;
  // The two matrices are combined on the CPU into the single model_view uniform that the blur
  // shaders take.
  const Matrix3 modelView = worldToNDC_ * worldMatrixOf(renderable);
  glActiveTexture(GL_TEXTURE0);

  Shader::UseShader(&horizontal_);
  horizontal_.SetUniform("model_view", modelView);
  // The blur offset is one texel in texture coordinates. For example, a texture 256 wide gives
  // 1/256.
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
  // The phase advances by 0.05 per unit of delta time and wraps into [0, 1). For example, 0.98
  // plus a delta of 1 becomes 0.03.
  phase_ = std::fmod(phase_ + world->GetDeltaTime() * 0.05f, 1.0f);
  // fmod keeps the sign of its argument, so a negative delta could leave the phase below 0.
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
  // The shader receives the eased phase rather than a raw time.
  shader_.SetUniform("time", Ease::SineInOut(phase_));
  shader_.SetUniform("tint", renderable->GetTint());
  setFrame(shader_, renderable);
  drawQuad();
  // The program is cleared after each renderable.
  Shader::UseShader(nullptr);
}

void WaveEffect::End()
{
  unbindQuad();
  Shader::UseShader(nullptr);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
} // namespace Velmor
