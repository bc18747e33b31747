#pragma once

#include <Velmor/Entity/Systems/FilterSystem.h>
#include <Velmor/Math/Vector2.h>

/// Keeps every body with a CameraContainComponent in view: each frame the camera's targets become
/// the box around them (padded), widened to the window's shape; the camera eases towards them
class CameraController : public Velmor::ECS::FilterSystem
{
public:
  explicit CameraController(Velmor::ECS::World* world);

  void Begin() override;
  void Process(Velmor::ECS::Entity* entity) override;
  void End() override;

  /// Frames the contained bodies at once, leaving nothing to ease
  void Snap();

  const Velmor::Vector2& GetBoxMinimum() const { return boxMinimum_; }
  const Velmor::Vector2& GetBoxMaximum() const { return boxMaximum_; }

private:
  /// The zoom and centre that frame the box in the camera's window
  void frame(float& zoom, Velmor::Vector2& centre) const;

  Velmor::Vector2 boxMinimum_;
  Velmor::Vector2 boxMaximum_;
};
