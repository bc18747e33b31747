/*
 * Plays a sprite-sheet animation whose frames are frameWidth_ wide and laid out left to right, row
 * after row. Each frame is shown through a texture offset and scale in coordinates relative to the
 * sheet size. Update advances one frame each frameDuration_ in one of three modes: ping-pong,
 * looping with wrap, or one-shot stopping on the last frame. A frame change sets frameChanged_ for
 * that call and dispatches FrameChanged. FromFile checks the JSON before building the animation,
 * and the JSON serializer writes an animation as its name.
 */
#include <Velmor/Graphics/Animation.h>

#include <Velmor/Utilities/Assert.h>

#include <algorithm>
#include <cmath>

namespace Velmor
{
Animation::Animation(Texture2D* texture, float frameWidth, int frameCount, float frameDuration, bool loop,
                     bool pingPong)
    : texture_(texture), frameCount_(frameCount), frameWidth_(frameWidth), frameDuration_(frameDuration),
      loop_(loop), pingPong_(pingPong)
{
  SetSender(this);
  // Narrower than a texel a frame shows nothing, and the frames per row would overflow
  Assert(frameWidth_ >= 1.0f && std::isfinite(frameWidth_),
         "Animation frame width must be at least one texel (%g).", static_cast<double>(frameWidth_));
  Assert(frameCount_ >= 1, "Animation frame count must be positive (%i).", frameCount_);
  const Vector2 size = texture_->GetSize();
  // A frame wider than the sheet still counts as one per row, so the arithmetic never divides by 0
  framesPerRow_ = std::max(1u, static_cast<unsigned>(std::trunc(size.x / frameWidth_)));
  // The height is the sheet height over the number of rows, e.g. 8 frames at 4 per row on a
  // 128-tall sheet give 2 rows of height 64.
  frameHeight_ = size.y / (static_cast<float>(frameCount_) / static_cast<float>(framesPerRow_));
  // Continuing the example: (64 / 256, 64 / 128) gives a scale of (0.25, 0.5).
  textureScale_ = Vector2(frameWidth_ / size.x, frameHeight_ / size.y);
}

Animation::Animation(const Animation& other)
    : Asset(other), EventDispatcher<AnimationEvent>(), texture_(other.texture_),
      frameCount_(other.frameCount_), framesPerRow_(other.framesPerRow_), frameWidth_(other.frameWidth_),
      frameHeight_(other.frameHeight_), frameDuration_(other.frameDuration_),
      textureScale_(other.textureScale_), loop_(other.loop_), pingPong_(other.pingPong_)
{
  // Events from the copy name the copy as sender.
  SetSender(this);
}

Animation* Animation::FromFile(const std::string& path)
{
  const auto text = ContentManager::LoadText(path);
  std::string error;
  const Json root = Json::parse(*text, error);
  if (!error.empty())
    FatalError("Error parsing Animation JSON (%s)\n%s", path, error);
  if (!root.is_object())
    FatalError("Expecting Animation root to be object.\n%s", path);

  if (root["texture"].is_null())
    FatalError("Animation missing texture property.\n%s", path);
  if (root["frame_width"].is_null())
    FatalError("Animation missing frame width property.\n%s", path);
  if (root["frame_count"].is_null())
    FatalError("Animation missing frame count property.\n%s", path);
  if (root["frame_duration"].is_null())
    FatalError("Animation missing frame duration property.\n%s", path);

  // A sheet needs real frames to divide into. The width is checked as the float the animation
  // holds, so a width that rounds to 0 or to infinity is refused here rather than divided by
  const double frameWidth = root["frame_width"].number_value();
  // The negated test also refuses NaN.
  if (!(frameWidth > 0.0))
    FatalError("Animation frame width must be positive.\n%s", path);
  if (frameWidth < 1.0)
    FatalError("Animation frame width must be at least one texel.\n%s", path);
  // A width finite as a double, such as 1e39, becomes infinity as a float.
  if (!std::isfinite(static_cast<float>(frameWidth)))
    FatalError("Animation frame width is too large.\n%s", path);
  if (root["frame_count"].int_value() < 1)
    FatalError("Animation frame count must be positive.\n%s", path);

  Texture2D* texture = nullptr;
  JsonSerializer<Texture2D*>::Deserialize(root["texture"], texture);
  // Looping defaults to on when absent; ping-pong reads as off when absent.
  const bool loop = root["loop"].is_null() ? true : root["loop"].bool_value();
  const bool pingPong = root["ping_pong"].bool_value();
  auto* animation = new Animation(texture, static_cast<float>(frameWidth), root["frame_count"].int_value(),
                                  static_cast<float>(root["frame_duration"].number_value()), loop, pingPong);
  return animation;
}

void Animation::Update(float deltaTime)
{
  // Cleared on every call, so FrameHasChanged is true only for the call that changed the frame.
  frameChanged_ = false;
  // A single frame never advances.
  if (paused_ || frameCount_ < 2)
    return;
  frameTimer_ += deltaTime;
  if (frameTimer_ < frameDuration_)
    return;
  // Reset to zero, so any time beyond frameDuration_ is dropped.
  frameTimer_ = 0.0f;

  const int previous = currentFrame_;
  if (loop_ && pingPong_)
  {
    // Example with 3 frames: 0, 1, 2, then 2 + 1 reaches 3 and step_ flips to -1, giving 1, 0;
    // then 0 - 1 goes below 0 and it flips back to 1.
    if (currentFrame_ + step_ < 0 || currentFrame_ + step_ >= frameCount_)
      step_ = -step_;
    currentFrame_ += step_;
  }
  else if (loop_)
    currentFrame_ = (currentFrame_ + 1) % frameCount_;
  else if (currentFrame_ + 1 < frameCount_)
    ++currentFrame_;

  // A one-shot animation resting on its last frame sends no event.
  if (currentFrame_ == previous)
    return;
  frameChanged_ = true;
  // Example: frame 5 at 4 per row is column 1, row 1, giving offset (0.25, 0.5) with scale (0.25,
  // 0.5).
  const int column = currentFrame_ % static_cast<int>(framesPerRow_);
  const int row = currentFrame_ / static_cast<int>(framesPerRow_);
  textureOffset_ =
      Vector2(static_cast<float>(column) * textureScale_.x, static_cast<float>(row) * textureScale_.y);
  Dispatch(FrameChanged, nullptr);
}

Json JsonSerializer<Animation*>::Serialize(Animation* const& animation)
{
  // A null pointer is written as JSON null, which Deserialize reads back as null.
  return animation ? Json(animation->GetName()) : Json();
}

void JsonSerializer<Animation*>::Deserialize(const Json& json, Animation*& out)
{
  if (json.is_null())
  {
    out = nullptr;
    return;
  }
  Assert(ContentManager::Instance != nullptr, "Animations need a content manager.");
  // Loaded by name with the LoadCopy mode.
  out = ContentManager::Instance->Load<Animation>(json.string_value(), LoadCopy);
}
} // namespace Velmor
