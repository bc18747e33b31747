#pragma once

// A sprite-sheet animation: a texture cut into a grid of equal frames, played at a fixed rate

#include <Velmor/Graphics/Texture2D.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Content/ContentManager.h>
#include <Velmor/Utilities/EventDispatcher.h>

#include <string>

namespace Velmor
{
enum AnimationEvent
{
  FrameChanged = 0
};

class Animation : public Asset, public EventDispatcher<AnimationEvent>
{
public:
  /// Frames run left to right, then row by row, over the texture's (padded) size
  Animation(Texture2D* texture, float frameWidth, int frameCount, float frameDuration, bool loop = true,
            bool pingPong = false);
  /// Same texture and settings, from frame 0, with no listeners
  Animation(const Animation& other);
  Animation& operator=(const Animation&) = delete;

  /// Reads an animation file (fatal on a bad file)
  static Animation* FromFile(const std::string& path);

  /// Advances by `deltaTime` seconds; at most one frame per call (time past a frame is dropped)
  void Update(float deltaTime);

  void SetPaused(bool paused) { paused_ = paused; }
  bool IsPaused() const { return paused_; }

  Texture2D* GetTexture() const { return texture_; }
  int GetCurrentFrame() const { return currentFrame_; }
  int GetFrameCount() const { return frameCount_; }
  unsigned GetFramesPerRow() const { return framesPerRow_; }
  float GetFrameWidth() const { return frameWidth_; }
  float GetFrameHeight() const { return frameHeight_; }
  float GetFrameDuration() const { return frameDuration_; }
  const Vector2& GetTextureScale() const { return textureScale_; }
  const Vector2& GetTextureOffset() const { return textureOffset_; }
  bool IsLooping() const { return loop_; }
  bool IsPingPong() const { return pingPong_; }
  /// Whether the last update changed the frame
  bool FrameHasChanged() const { return frameChanged_; }

private:
  Texture2D* texture_;
  int currentFrame_ = 0;
  int step_ = 1;
  int frameCount_;
  unsigned framesPerRow_;
  float frameWidth_;
  float frameHeight_;
  float frameTimer_ = 0.0f;
  float frameDuration_;
  Vector2 textureScale_;
  Vector2 textureOffset_{0.0f, 0.0f};
  bool loop_;
  bool pingPong_;
  bool paused_ = false;
  bool frameChanged_ = false;
};

template <> struct AssetTraits<Animation>
{
  static Animation* Loader(const std::string& path) { return Animation::FromFile(path); }
  static Animation* Copier(const Animation& cached) { return new Animation(cached); }
};

/// The animation's path; reading loads a private copy through the content manager
template <> struct JsonSerializer<Animation*>
{
  static Json Serialize(Animation* const& animation);
  static void Deserialize(const Json& json, Animation*& out);
};
} // namespace Velmor
