#include <Velmor/Entity/Camera.h>

#include <cmath>

namespace Velmor
{
namespace
{
constexpr float Pi = 3.1415927f;

// Where cameras read the size of the view they fill unless told otherwise; the window installs
// itself while it exists, so the camera needs no window to exist
Camera::SizeSource& defaultSizeSource()
{
  static Camera::SizeSource source;
  return source;
}

Vector2 defaultSize()
{
  const Camera::SizeSource& source = defaultSizeSource();
  return source ? source() : Vector2::Zero;
}
} // namespace

Camera::Camera() : sizeSource_(defaultSize) {}

void Camera::SetDefaultSizeSource(SizeSource source)
{
  defaultSizeSource() = std::move(source);
}

void Camera::SetSizeSource(SizeSource source)
{
  sizeSource_ = source ? std::move(source) : SizeSource(defaultSize);
}

void Camera::Update(float deltaTime)
{
  position_ += (targetPosition_ - position_) * followRate_ * deltaTime;
  zoom_ += (targetZoom_ - zoom_) * zoomRate_ * deltaTime;

  shakeAmplitude_ -= shakeAmplitude_ * deltaTime * 4.5f;
  shakeTime_ += deltaTime;
  const float t = shakeTime_ * Pi;
  const Vector2 shake(std::cos(shakeFrequency_.x * t) * shakeAmplitude_,
                      std::sin(shakeFrequency_.y * t) * shakeAmplitude_ * shakeYRatio_);
  renderPosition_ = position_ + shake;

  windowSize_ = sizeSource_();
  updateMatrices();
}

void Camera::updateMatrices()
{
  // View: p ↦ (p − render position) / zoom
  const float inverseZoom = 1.0f / zoom_;
  view_ = Matrix3::Scale(inverseZoom, inverseZoom);
  view_.m[6] = -renderPosition_.x * inverseZoom;
  view_.m[7] = -renderPosition_.y * inverseZoom;

  const float w = windowSize_.x;
  const float h = windowSize_.y;
  // A window without area (none yet, or minimised to nothing) keeps the last projection rather
  // than filling the matrices with infinities
  if (w > 0.0f && h > 0.0f)
  {
    // The longer side shows zoom world units
    projection_ = w > h ? Matrix3::Scale(2.0f, 2.0f * w / h) : Matrix3::Scale(2.0f * h / w, 2.0f);
    ndcToScreen_ =
        Matrix3::FromColumns({w / 2.0f, 0.0f, 0.0f}, {0.0f, -h / 2.0f, 0.0f}, {w / 2.0f, h / 2.0f, 1.0f});
  }
  worldToNDC_ = projection_ * view_;
}

Vector2 Camera::ScreenToWorld(const Vector2& screen) const
{
  return (ndcToScreen_ * worldToNDC_).Inverse().TransformPoint(screen);
}
} // namespace Velmor
