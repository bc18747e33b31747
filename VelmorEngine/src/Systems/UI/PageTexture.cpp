#include "PageTexture.h"

#include "Base64.h"

#include <GL/glew.h>
#include <SDL.h>
#include <png.h>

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
    stop_ = true;
  }
  wake_.notify_all();
  decoder_.join();
  if (SDL_GL_GetCurrentContext())
    for (unsigned& texture : textures_)
      if (texture != 0)
        glDeleteTextures(1, &texture);
}

void PageTexture::SubmitFrame(std::string base64Png, Clock::time_point received)
{
  {
    std::lock_guard lock(mutex_);
    encoded_ = std::move(base64Png);
    encodedReceived_ = received;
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
  if (image.width > kLargestSide || image.height > kLargestSide)
  {
    png_image_free(&image);
    return false;
  }
  // The browser's frames are 8-bit RGBA already: libpng copies them through unchanged
  image.format = PNG_FORMAT_RGBA;
  into.pixels.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, into.pixels.data(), 0, nullptr))
  {
    png_image_free(&image);
    return false;
  }
  into.width = static_cast<int>(image.width);
  into.height = static_cast<int>(image.height);
  return true;
}

void PageTexture::decodeLoop()
{
  std::string encoded;
  std::vector<std::uint8_t> bytes;
  Frame decoded;
  for (;;)
  {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stop_ || hasEncoded_; });
      if (stop_)
        return;
      encoded.swap(encoded_);
      decoded.received = encodedReceived_;
      hasEncoded_ = false;
    }
    if (!DecodeBase64(encoded, bytes) || !decodePng(bytes, decoded))
      continue;
    std::lock_guard lock(mutex_);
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

  if (!SDL_GL_GetCurrentContext())
    return false;

  // Two textures taken in turn: the upload never waits for the drawing of the previous frame,
  // which may still read the other one
  const int slot = textures_[active_] == 0 ? active_ : 1 - active_;
  Slot& target = slots_[slot];
  const bool resized =
      textures_[slot] == 0 || current_.width != target.width || current_.height != target.height;
  if (textures_[slot] == 0)
  {
    glGenTextures(1, &textures_[slot]);
    glBindTexture(GL_TEXTURE_2D, textures_[slot]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  else
    glBindTexture(GL_TEXTURE_2D, textures_[slot]);

  GLint alignment = 4;
  GLint rowLength = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  if (resized)
  {
    target.width = current_.width;
    target.height = current_.height;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, current_.width, current_.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 current_.pixels.data());
  }
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, current_.width, current_.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    current_.pixels.data());
  active_ = slot;
  texture_ = textures_[slot];
  width_ = current_.width;
  height_ = current_.height;
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

void PageTexture::Draw()
{
  if (texture_ == 0 || width_ == 0 || !SDL_GL_GetCurrentContext())
    return;

  GLint program = 0;
  if (glUseProgram)
  {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glUseProgram(0);
  }
  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glDisable(GL_DEPTH_TEST);
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, texture_);

  // The [-1, 1] square of the application's projection, texture row 0 at the top
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex2f(-1.0f, 1.0f);
  glTexCoord2f(0.0f, 1.0f);
  glVertex2f(-1.0f, -1.0f);
  glTexCoord2f(1.0f, 1.0f);
  glVertex2f(1.0f, -1.0f);
  glTexCoord2f(1.0f, 0.0f);
  glVertex2f(1.0f, 1.0f);
  glEnd();

  glBindTexture(GL_TEXTURE_2D, 0);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopAttrib();
  if (glUseProgram && program != 0)
    glUseProgram(static_cast<GLuint>(program));
}

std::uint32_t PageTexture::GetFramePixel(int x, int y) const
{
  if (x < 0 || y < 0 || x >= current_.width || y >= current_.height)
    return 0;
  const std::uint8_t* p = current_.pixels.data() + (static_cast<std::size_t>(y) * current_.width + x) * 4;
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace Velmor::UI
