#pragma once

// The world camera: follows a target position and zoom at per-second rates, adds a decaying shake,
// and keeps the matrices from world units to NDC and from window pixels back to the world

#include <Velmor/Math/Matrix3.h>
#include <Velmor/Math/Vector2.h>

#include <functional>

namespace Velmor
{
class Camera
{
public:
  /// Where the window size comes from; read on every update, so a resized window is followed
  using SizeSource = std::function<Vector2()>;

  /// Reads the window manager's size
  Camera();

  void SetPosition(const Vector2& position) { position_ = position; }
  void SetTargetPosition(const Vector2& target) { targetPosition_ = target; }
  /// The extent of the window's longer side, in world units
  void SetZoom(float zoom) { zoom_ = zoom; }
  void SetTargetZoom(float target) { targetZoom_ = target; }
  /// Adds to the shake amplitude (world units), which decays on its own
  void AddShake(float amount) { shakeAmplitude_ += amount; }
  void SetFollowRate(const Vector2& rate) { followRate_ = rate; }
  void SetZoomRate(float rate) { zoomRate_ = rate; }
  void SetShakeFrequency(const Vector2& frequency) { shakeFrequency_ = frequency; }
  /// Replaces this camera's size source (tests, off-screen views); null restores the default
  void SetSizeSource(SizeSource source);
  /// The size source of every camera without one of its own: the window manager installs its size
  /// while it exists; without one the size is (0, 0)
  static void SetDefaultSizeSource(SizeSource source);

  /// Steps by deltaTime seconds and recomputes the matrices
  void Update(float deltaTime);

  const Vector2& GetPosition() const { return position_; }
  const Vector2& GetTargetPosition() const { return targetPosition_; }
  /// Position plus shake: the centre the matrices use
  const Vector2& GetRenderPosition() const { return renderPosition_; }
  float GetZoom() const { return zoom_; }
  float GetTargetZoom() const { return targetZoom_; }
  float GetShakeAmplitude() const { return shakeAmplitude_; }
  /// The window size the matrices were last built for
  const Vector2& GetWindowSize() const { return windowSize_; }

  const Matrix3& GetView() const { return view_; }
  const Matrix3& GetProjection() const { return projection_; }
  const Matrix3& GetWorldToNDC() const { return worldToNDC_; }
  /// NDC to window pixels: origin top-left, y downwards
  const Matrix3& GetNDCToScreen() const { return ndcToScreen_; }

  /// A window pixel position in world units, through the last update's matrices
  Vector2 ScreenToWorld(const Vector2& screen) const;

private:
  void updateMatrices();

  float shakeYRatio_ = 0.7f;
  Vector2 renderPosition_;
  Vector2 position_;
  Vector2 targetPosition_;
  Vector2 windowSize_;
  SizeSource sizeSource_;
  float zoom_ = 1.0f;
  float targetZoom_ = 1.0f;
  Vector2 followRate_{4.0f, 4.0f};
  Vector2 shakeFrequency_{5.5f, 5.5f};
  float zoomRate_ = 2.0f;
  float shakeAmplitude_ = 0.0f;
  float shakeTime_ = 0.0f;
  Matrix3 view_;
  Matrix3 projection_;
  Matrix3 worldToNDC_;
  Matrix3 ndcToScreen_;
};
} // namespace Velmor
