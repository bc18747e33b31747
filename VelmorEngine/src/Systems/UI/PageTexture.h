#pragma once

// The page texture. Screencast frames arrive as PNG on the pipe's reader thread; a decoder thread
// of its own turns the newest into pixels, and the main thread only uploads the newest decoded
// frame into one of two reused textures and draws it over the whole window. Decoded frames live in
// three pixel buffers passed around between the threads and never freed, so a frame costs no
// allocation (fresh frame-sized memory is slow to touch: a page fault per 4 KiB).
//
// The browser always sends whole frames, though a page mostly changes in a small part and is mostly
// transparent over the game. So the decoder also finds the rectangle that changed since the frame
// before and which tiles of the frame hold any pixels (and which are opaque): the upload sends only
// what changed since that texture was last filled, and the drawing covers only the tiles with
// pixels, opaque ones without blending. Transparent pixels leave the game's pixels as they are, so
// the picture is the same as drawing the whole frame.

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

  /// Side of the square tiles the drawing skips or draws without blending, in pixels
  static constexpr int TileSize = 32;

  /// A part of a frame in pixels from its top-left corner; empty when its width or height is 0
  struct Rect
  {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    /// The smallest rectangle holding both
    Rect Union(const Rect& other) const;
    bool operator==(const Rect&) const = default;
  };

  /// What a tile of the frame holds
  enum TileState : std::uint8_t
  {
    TileEmpty = 0,
    TileTranslucent = 1,
    TileOpaque = 2
  };

  PageTexture();
  ~PageTexture();

  PageTexture(const PageTexture&) = delete;
  PageTexture& operator=(const PageTexture&) = delete;

  /// What the page's frames have cost so far, for the measuring mode
  struct Stats
  {
    std::uint64_t decoded = 0;
    /// Base64 and PNG, and finding the changed part and the tiles: the decoder thread's CPU time
    double decodeSeconds = 0.0;
    std::uint64_t uploaded = 0;
    /// The main thread's CPU time
    double uploadSeconds = 0.0;
    std::uint64_t uploadedPixels = 0;
    std::uint64_t drawnPixels = 0;
  };

  /// Any thread: hands over one base64 PNG frame; replaces a frame that is still waiting.
  /// `captured`: when the browser drew it, if it said
  void SubmitFrame(std::string base64Png, Clock::time_point received = Clock::now(),
                   std::chrono::system_clock::time_point captured = {});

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
  /// When the browser drew the newest taken frame; the epoch when it did not say
  std::chrono::system_clock::time_point GetFrameCaptured() const { return current_.captured; }
  /// The part of the newest taken frame that differs from the frame taken before it (the whole
  /// frame for the first one and after a size change)
  Rect GetFrameDamage() const { return current_.damage; }
  /// The part of the texture the last Upload sent
  Rect GetLastUpload() const { return lastUpload_; }
  /// The tiles of the newest taken frame, row by row, TileSize pixels each (the last ones of a row
  /// or column may be cut short)
  const std::vector<std::uint8_t>& GetFrameTiles() const { return current_.tiles; }

  Stats GetStats() const;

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
    std::chrono::system_clock::time_point captured;
    /// Changed since the frame taken before it
    Rect damage;
    std::vector<std::uint8_t> tiles;
  };

  void decodeLoop();
  static bool decodePng(const std::vector<std::uint8_t>& png, Frame& into);
  /// The part of `frame` that differs from `previous` (whole when their sizes differ)
  static Rect findDamage(const Frame& frame, const std::vector<std::uint8_t>& previous, int previousWidth,
                         int previousHeight);
  /// Sorts the tiles inside `area` again; the others keep their state
  static void classifyTiles(Frame& frame, const Rect& area);
  void drawTiles(std::uint8_t state) const;

  struct Slot
  {
    int width = 0;
    int height = 0;
    /// Changed since this texture was last filled
    Rect stale;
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
  Rect lastUpload_;
  /// The tiles of the frame in the texture drawn
  std::vector<std::uint8_t> drawnTiles_;
  /// Main thread's share of the stats
  Stats uploads_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::string encoded_;
  Clock::time_point encodedReceived_;
  std::chrono::system_clock::time_point encodedCaptured_;
  bool hasEncoded_ = false;
  /// The newest decoded frame not yet taken; taken by swapping buffers with current_ or the
  /// decoder's own, so the three buffers only change hands
  Frame ready_;
  bool hasReady_ = false;
  bool stop_ = false;
  /// Guarded by mutex_
  Stats stats_;
  std::thread decoder_;
};
} // namespace Velmor::UI
