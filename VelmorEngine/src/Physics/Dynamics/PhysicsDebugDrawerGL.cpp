/*
 * Draws the debug lines through the OpenGL fixed-function pipeline and does nothing without a
 * current SDL GL context. It loads the world-to-NDC matrix as the modelview over an identity
 * projection, pushes both matrices and pops them afterwards, then resets the current colour to
 * white.
 */
#include <Velmor/Physics/Dynamics/PhysicsDebugDrawer.h>

#include <GL/glew.h>
#include <SDL.h>

namespace Velmor::ECS
{
void PhysicsDebugDrawer::DrawLines(const std::vector<Line>& lines, const Matrix3& worldToNDC)
{
  if (SDL_GL_GetCurrentContext() == nullptr)
    return;
  // The 2D matrix as a 4x4 one: z passes through, w comes from the third row
  const float* m = worldToNDC.Data();
  const GLfloat matrix[16] = {m[0], m[1], 0.0f, m[2], m[3], m[4], 0.0f, m[5],
                              0.0f, 0.0f, 1.0f, 0.0f, m[6], m[7], 0.0f, m[8]};
  // Program 0 selects the fixed-function pipeline, which the matrix stack and glBegin calls use.
  glUseProgram(0);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadMatrixf(matrix);
  glBegin(GL_LINES);
  for (const Line& line : lines)
  {
    glColor4f(line.color.r, line.color.g, line.color.b, line.color.a);
    glVertex2f(line.from.x, line.from.y);
    glVertex2f(line.to.x, line.to.y);
  }
  glEnd();
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}
} // namespace Velmor::ECS
