/*
 * Turns the browser's screencast frames, base64 PNG text, into a GL texture drawn over the window,
 * using three threads and one mutex. SubmitFrame leaves the newest text in encoded_ and wakes the
 * decoder thread. decodeLoop decodes it, finds the rectangle changed since its previous frame,
 * re-sorts the tiles in that rectangle and publishes the result in ready_. On the main thread,
 * Upload swaps ready_ into current_, sends the changed part to one of two alternating textures,
 * and Draw blends the texture's non-empty tiles. mutex_ guards the hand-over fields and the
 * decoder's stats; the other members belong to the main thread.
 */
#include "PageTexture.h"

#include "Base64.h"
#include "ThreadTime.h"

#include <Velmor/Graphics/RenderCounters.h>

#include <GL/glew.h>
#include <SDL.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Velmor::UI
{
PageTexture::PageTexture()
{
  decoder_ = std::thread([this] { decodeLoop(); });
}

PageTexture::~PageTexture()
{
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the decoder cannot check the wait predicate, miss the flag and then
    // sleep forever.
    stop_ = true;
  }
  wake_.notify_all();
  // Joined before the textures go and before any member is destroyed, since the decoder uses
  // mutex_, ready_ and stats_.
  decoder_.join();
  // Texture names can only be deleted with a context current; without one they are left as they
  // are.
  if (SDL_GL_GetCurrentContext())
    for (unsigned& texture : textures_)
      if (texture != 0)
        glDeleteTextures(1, &texture);
}

void PageTexture::SubmitFrame(std::string base64Png, Clock::time_point received,
                              std::chrono::system_clock::time_point captured)
{
  {
    std::lock_guard lock(mutex_);
    // Only one encoded frame waits at a time: a newer one overwrites it, so the decoder always
    // starts on the newest.
    encoded_ = std::move(base64Png);
    encodedReceived_ = received;
    encodedCaptured_ = captured;
    hasEncoded_ = true;
  }
  wake_.notify_one();
}

bool PageTexture::decodePng(const std::vector<std::uint8_t>& png, Frame& into)
{
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
    return false;
  // No window is larger; a frame claiming more is damaged, not worth gigabytes of buffer
  constexpr png_uint_32 kLargestSide = 16384;
  // Checked before allocating: the largest allowed frame, 16384 x 16384 x 4 bytes, is 1 GiB.
  if (image.width > kLargestSide || image.height > kLargestSide)
  {
    png_image_free(&image);
    return false;
  }
  // The browser's frames are 8-bit RGBA already: libpng copies them through unchanged
  image.format = PNG_FORMAT_RGBA;
  into.pixels.resize(PNG_IMAGE_SIZE(image));
  // Row stride 0 makes libpng pack rows with no padding, the layout Frame and the GL upload
  // expect.
  if (!png_image_finish_read(&image, nullptr, into.pixels.data(), 0, nullptr))
  {
    png_image_free(&image);
    return false;
  }
  into.width = static_cast<int>(image.width);
  into.height = static_cast<int>(image.height);
  return true;
}

PageTexture::Rect PageTexture::Rect::Union(const Rect& other) const
{
  // An empty side is ignored so that {0,0,0,0} does not stretch the result to the origin:
  // {10,20,5,5} with an empty rect stays {10,20,5,5}, not {0,0,15,25}.
  if (IsEmpty())
    return other;
  if (other.IsEmpty())
    return *this;
  const int left = std::min(x, other.x);
  const int top = std::min(y, other.y);
  const int right = std::max(x + width, other.x + other.width);
  const int bottom = std::max(y + height, other.y + other.height);
  return {left, top, right - left, bottom - top};
}

PageTexture::Rect PageTexture::findDamage(const Frame& frame, const std::vector<std::uint8_t>& previous,
                                          int previousWidth, int previousHeight)
{
  const Rect whole{0, 0, frame.width, frame.height};
  // Also covers the first frame, since previousWidth starts at 0.
  if (frame.width != previousWidth || frame.height != previousHeight ||
      previous.size() != frame.pixels.size())
    return whole;
  const std::size_t row = static_cast<std::size_t>(frame.width) * 4;
  auto rowDiffers = [&](int y)
  { return std::memcmp(frame.pixels.data() + y * row, previous.data() + y * row, row) != 0; };
  int top = 0;
  while (top < frame.height && !rowDiffers(top))
    ++top;
  // Every row is equal: an identical frame has empty damage.
  if (top == frame.height)
    return {};
  int bottom = frame.height - 1;
  while (bottom > top && !rowDiffers(bottom))
    --bottom;

  // Columns: the leftmost and rightmost differing pixel over the changed rows
  int left = frame.width;
  int right = -1;
  for (int y = top; y <= bottom; ++y)
  {
    const auto* now = reinterpret_cast<const std::uint32_t*>(frame.pixels.data() + y * row);
    const auto* before = reinterpret_cast<const std::uint32_t*>(previous.data() + y * row);
    int x = 0;
    // Only columns outside the box found so far are compared. With width 100 and a first changed
    // row spanning columns 10..20, the next rows check columns 0..9 and 99 down to 21 only.
    while (x < left && now[x] == before[x])
      ++x;
    // Reached only while no differing pixel has been found yet.
    if (x == frame.width)
      continue;
    left = std::min(left, x);
    int last = frame.width - 1;
    while (last > right && now[last] == before[last])
      --last;
    right = std::max(right, last);
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

void PageTexture::classifyTiles(Frame& frame, const Rect& area)
{
  // Rounded up: 1280 x 720 gives 40 columns and 23 rows, the last row covering 16 pixels.
  const int columns = (frame.width + TileSize - 1) / TileSize;
  const int rows = (frame.height + TileSize - 1) / TileSize;
  // resize keeps the states of existing tiles, which is what lets tiles outside `area` keep their
  // state from earlier frames.
  frame.tiles.resize(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), TileEmpty);
  if (area.IsEmpty())
    return;
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(frame.pixels.data());
  // The tiles touched by `area`: x from 40, width 30 covers tile columns 1 through 2.
  for (int ty = area.y / TileSize; ty <= (area.y + area.height - 1) / TileSize; ++ty)
    for (int tx = area.x / TileSize; tx <= (area.x + area.width - 1) / TileSize; ++tx)
    {
      bool any = false;
      bool opaque = true;
      // Tiles at the right and bottom edges are cut short: at width 1300, column 40 covers 20
      // pixels.
      const int width = std::min(TileSize, frame.width - tx * TileSize);
      const int height = std::min(TileSize, frame.height - ty * TileSize);
      for (int y = 0; y < height; ++y)
      {
        const std::uint32_t* p =
            pixels + static_cast<std::size_t>(ty * TileSize + y) * frame.width + tx * TileSize;
        for (int x = 0; x < width; ++x)
        {
          // Packed as 0xAABBGGRR: alpha in the top byte. A pixel of all zeros changes nothing
          any = any || p[x] != 0;
          // A pixel with alpha 0 but nonzero colour still adds colour under the premultiplied
          // blend, so `any` tests the whole value, not just alpha.
          opaque = opaque && (p[x] >> 24) == 0xFF;
        }
      }
      frame.tiles[static_cast<std::size_t>(ty) * columns + tx] =
          opaque ? TileOpaque : (any ? TileTranslucent : TileEmpty);
    }
}

void PageTexture::decodeLoop()
{
  std::string encoded;
  std::vector<std::uint8_t> bytes;
  Frame decoded;
  // The frame decoded before, to find what changed, and its tiles
  std::vector<std::uint8_t> previous;
  int previousWidth = 0;
  int previousHeight = 0;
  // Holds tile states across frames, so only the tiles inside each frame's damage are sorted
  // again.
  Frame tiles;
  for (;;)
  {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || hasEncoded_; });
      if (stop_)
        return;
      // The swap takes the text without copying it.
      encoded.swap(encoded_);
      decoded.received = encodedReceived_;
      decoded.captured = encodedCaptured_;
      hasEncoded_ = false;
    }
    const double start = ThreadCpuSeconds();
    // A damaged frame is skipped, and previous and ready_ stay as they were.
    if (!DecodeBase64(encoded, bytes) || !decodePng(bytes, decoded))
      continue;

    // Compared against previous before previous is brought up to date below.
    decoded.damage = findDamage(decoded, previous, previousWidth, previousHeight);
    if (decoded.width != previousWidth || decoded.height != previousHeight)
    {
      previous = decoded.pixels;
      previousWidth = decoded.width;
      previousHeight = decoded.height;
      // Cleared so classifyTiles starts every tile empty; the whole-frame damage then sorts them
      // all.
      tiles.tiles.clear();
    }
    else
    {
      // Only the damage rectangle is copied: outside it previous already equals the new frame.
      const std::size_t row = static_cast<std::size_t>(decoded.width) * 4;
      const std::size_t offset = static_cast<std::size_t>(decoded.damage.x) * 4;
      for (int y = decoded.damage.y; y < decoded.damage.y + decoded.damage.height; ++y)
        std::memcpy(previous.data() + y * row + offset, decoded.pixels.data() + y * row + offset,
                    static_cast<std::size_t>(decoded.damage.width) * 4);
    }
    // Only the tiles in the changed part are looked at again
    tiles.pixels.swap(decoded.pixels);
    tiles.width = decoded.width;
    tiles.height = decoded.height;
    classifyTiles(tiles, decoded.damage);
    tiles.pixels.swap(decoded.pixels);
    decoded.tiles = tiles.tiles;

    const double seconds = ThreadCpuSeconds() - start;
    std::lock_guard lock(mutex_);
    ++stats_.decoded;
    stats_.decodeSeconds += seconds;
    // A frame nobody took is replaced: its changes count as this one's
    if (hasReady_)
      decoded.damage = decoded.damage.Union(ready_.damage);
    // An untaken older frame's buffer becomes the decoder's next one
    std::swap(ready_, decoded);
    hasReady_ = true;
  }
}

bool PageTexture::Upload()
{
  {
    std::lock_guard lock(mutex_);
    if (!hasReady_)
      return false;
    // The frame shown so far goes back to the decoder through ready_
    std::swap(current_, ready_);
    hasReady_ = false;
  }
  ++frameCount_;
  frameReceived_ = current_.received;
  const Rect whole{0, 0, current_.width, current_.height};
  for (Slot& slot : slots_)
    slot.stale = slot.stale.Union(current_.damage);
  lastUpload_ = {};

  if (!SDL_GL_GetCurrentContext())
  {
    // Nothing reached a texture: whatever one holds is out of date
    for (Slot& slot : slots_)
      slot.stale = whole;
    return false;
  }

  const double start = ThreadCpuSeconds();
  drawnTiles_ = current_.tiles;
  // A frame like the one before changes nothing
  if (texture_ != 0 && current_.damage.IsEmpty() && slots_[active_].width == current_.width &&
      slots_[active_].height == current_.height)
    return true;

  // Two textures taken in turn: the upload never waits for the drawing of the previous frame,
  // which may still read the other one
  const int slot = textures_[active_] == 0 ? active_ : 1 - active_;
  Slot& target = slots_[slot];
  const bool resized =
      textures_[slot] == 0 || current_.width != target.width || current_.height != target.height;

  GLint alignment = 4;
  GLint rowLength = 0;
  GLint skipPixels = 0;
  GLint skipRows = 0;
  // The caller's unpack state is saved here and restored after the upload.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
  glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (resized)
  {
    // Both textures at once, so that neither needs the whole frame again for the next changes
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    // Both textures get the full frame and empty stale rects, so the next upload into either needs
    // only new damage.
    for (int i = 0; i < 2; ++i)
    {
      if (textures_[i] == 0)
      {
        glGenTextures(1, &textures_[i]);
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      }
      else
        glBindTexture(GL_TEXTURE_2D, textures_[i]);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, current_.width, current_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   current_.pixels.data());
      slots_[i] = {current_.width, current_.height, {}};
    }
    lastUpload_ = whole;
  }
  else if (!target.stale.IsEmpty())
  {
    // Only what changed since this texture was last filled
    const Rect& part = target.stale;
    glBindTexture(GL_TEXTURE_2D, textures_[slot]);
    // With the row length set to the frame width, the skip values select the part within the full
    // buffer: part {40,100,...} at width 1280 starts reading at byte (100*1280+40)*4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, current_.width);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, part.x);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, part.y);
    glTexSubImage2D(GL_TEXTURE_2D, 0, part.x, part.y, part.width, part.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    current_.pixels.data());
    lastUpload_ = part;
  }
  // The slot now holds current_; with an empty stale rect nothing was sent, but it still becomes
  // the active slot.
  target.stale = {};
  active_ = slot;
  texture_ = textures_[slot];
  width_ = current_.width;
  height_ = current_.height;
  glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glBindTexture(GL_TEXTURE_2D, 0);
  ++uploads_.uploaded;
  // An empty lastUpload_ adds 0.
  uploads_.uploadedPixels +=
      static_cast<std::uint64_t>(lastUpload_.width) * static_cast<std::uint64_t>(lastUpload_.height);
  uploads_.uploadSeconds += ThreadCpuSeconds() - start;
  return true;
}

void PageTexture::drawTiles(std::uint8_t state) const
{
  const int columns = (width_ + TileSize - 1) / TileSize;
  const int rows = (height_ + TileSize - 1) / TileSize;
  // Nothing is drawn unless the tile list matches the texture's size in tiles.
  if (drawnTiles_.size() != static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows))
    return;
  const float w = static_cast<float>(width_);
  const float h = static_cast<float>(height_);
  glBegin(GL_QUADS);
  for (int ty = 0; ty < rows; ++ty)
  {
    const int top = ty * TileSize;
    const int bottom = std::min(height_, top + TileSize);
    // Runs of tiles in the state, one quad each
    for (int tx = 0; tx < columns;)
    {
      if (drawnTiles_[static_cast<std::size_t>(ty) * columns + tx] != state)
      {
        ++tx;
        continue;
      }
      const int first = tx;
      while (tx < columns && drawnTiles_[static_cast<std::size_t>(ty) * columns + tx] == state)
        ++tx;
      const float u0 = static_cast<float>(first * TileSize) / w;
      // Clamped so a short last tile ends at the texture's edge: at width 1300, a run ending at
      // column 41 gives u1 = 1.
      const float u1 = static_cast<float>(std::min(width_, tx * TileSize)) / w;
      const float v0 = static_cast<float>(top) / h;
      const float v1 = static_cast<float>(bottom) / h;
      // The [-1, 1] square of the application's projection, texture row 0 at the top
      glTexCoord2f(u0, v0);
      // Identity matrices make these clip coordinates: u 0..1 maps to x -1..1, and v is flipped so
      // v0 is at the top.
      glVertex2f(u0 * 2.0f - 1.0f, 1.0f - v0 * 2.0f);
      glTexCoord2f(u0, v1);
      glVertex2f(u0 * 2.0f - 1.0f, 1.0f - v1 * 2.0f);
      glTexCoord2f(u1, v1);
      glVertex2f(u1 * 2.0f - 1.0f, 1.0f - v1 * 2.0f);
      glTexCoord2f(u1, v0);
      glVertex2f(u1 * 2.0f - 1.0f, 1.0f - v0 * 2.0f);
    }
  }
  glEnd();
}

void PageTexture::Draw()
{
  if (texture_ == 0 || width_ == 0 || !SDL_GL_GetCurrentContext())
    return;

  GLint program = 0;
  // glUseProgram is a GLEW pointer that may be null; the fixed-function draw needs program 0.
  if (glUseProgram)
  {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgram(0);
  }
  // The attribute stack saves enables, blend function, texture binding and colour; the matrices
  // are pushed separately.
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  // Modulating with white leaves the texture's colours unchanged.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, texture_);

  // Opaque tiles replace what is under them, translucent ones blend; empty ones would change nothing
  glDisable(GL_BLEND);
  drawTiles(TileOpaque);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  drawTiles(TileTranslucent);
  RenderCounters::Get().drawCalls += 2;
  const int columns = (width_ + TileSize - 1) / TileSize;
  // Counts the real pixels of each non-empty tile, edge tiles cut short.
  for (std::size_t i = 0; i < drawnTiles_.size(); ++i)
    if (drawnTiles_[i] != TileEmpty)
    {
      const int tx = static_cast<int>(i) % columns;
      const int ty = static_cast<int>(i) / columns;
      uploads_.drawnPixels += static_cast<std::uint64_t>(std::min(TileSize, width_ - tx * TileSize)) *
                              static_cast<std::uint64_t>(std::min(TileSize, height_ - ty * TileSize));
    }

  glBindTexture(GL_TEXTURE_2D, 0);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  // Ends in modelview mode, as the matrix mode is not part of the pushed attributes.
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
  if (glUseProgram && program != 0)
    glUseProgram(static_cast<GLuint>(program));
}

PageTexture::Stats PageTexture::GetStats() const
{
  // uploads_ is written only by Upload and Draw on the main thread, so it is copied without the
  // lock; the decoder's counts need mutex_.
  Stats stats = uploads_;
  std::lock_guard lock(mutex_);
  stats.decoded = stats_.decoded;
  stats.decodeSeconds = stats_.decodeSeconds;
  return stats;
}

std::uint32_t PageTexture::GetFramePixel(int x, int y) const
{
  if (x < 0 || y < 0 || x >= current_.width || y >= current_.height)
    return 0;
  const std::uint8_t* p = current_.pixels.data() + (static_cast<std::size_t>(y) * current_.width + x) * 4;
  // Built byte by byte, so the packing does not depend on CPU byte order: bytes 0x10, 0x20, 0x30,
  // 0xFF give 0xFF302010.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace Velmor::UI
