#pragma once

// The page texture. Screencast frames arrive as PNG on the pipe's reader thread; a decoder thread
// of its own turns the newest into pixels, and the main thread only uploads the newest decoded
// frame into one of two reused textures and draws it over the whole window. Decoded frames live in
// three pixel buffers passed around between the threads and never freed, so a frame costs no
// allocation (fresh frame-sized memory is slow to touch: a page fault per 4 KiB).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Velmor::UI
{
class PageTexture
{
public:
  using Clock = std::chrono::steady_clock;

  PageTexture();
  ~PageTexture();

  PageTexture(const PageTexture&) = delete;
  PageTexture& operator=(const PageTexture&) = delete;

  /// Any thread: hands over one base64 PNG frame; replaces a frame that is still waiting
  void SubmitFrame(std::string base64Png, Clock::time_point received = Clock::now());

  /// Main thread: uploads the newest decoded frame, if any; true when the texture changed.
  /// Needs a current GL context, otherwise the frame is kept CPU-side only
  bool Upload();

  /// Main thread: the page over the whole window. Page pixels are premultiplied by alpha, so the
  /// blend is (one, one minus source alpha); GL state is restored afterwards
  void Draw();

  /// GL texture of the newest frame, 0 until a frame was uploaded with a context current
  unsigned GetTexture() const { return texture_; }
  int GetWidth() const { return width_; }
  int GetHeight() const { return height_; }

  /// Frames taken by Upload so far
  std::uint64_t GetFrameCount() const { return frameCount_; }
  /// When the newest taken frame came off the pipe
  Clock::time_point GetFrameReceived() const { return frameReceived_; }

  /// Premultiplied RGBA of the newest taken frame at (x, y) from the top-left, packed as
  /// 0xAABBGGRR; 0 outside the frame
  std::uint32_t GetFramePixel(int x, int y) const;

private:
  /// Premultiplied RGBA rows, top row first, no padding
  struct Frame
  {
    std::vector<std::uint8_t> pixels;
    int width = 0;
    int height = 0;
    Clock::time_point received;
  };

  void decodeLoop();
  static bool decodePng(const std::vector<std::uint8_t>& png, Frame& into);

  struct Slot
  {
    int width = 0;
    int height = 0;
  };

  unsigned textures_[2] = {0, 0};
  Slot slots_[2];
  int active_ = 0;
  unsigned texture_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::uint64_t frameCount_ = 0;
  Clock::time_point frameReceived_;
  Frame current_;

  std::mutex mutex_;
  std::condition_variable wake_;
  std::string encoded_;
  Clock::time_point encodedReceived_;
  bool hasEncoded_ = false;
  /// The newest decoded frame not yet taken; taken by swapping buffers with current_ or the
  /// decoder's own, so the three buffers only change hands
  Frame ready_;
  bool hasReady_ = false;
  bool stop_ = false;
  std::thread decoder_;
};
} // namespace Velmor::UI
