/*
 * Decodes base64 PNG frames on a background thread and shows the newest one as an OpenGL texture
 * from the main thread. SubmitFrame leaves the latest encoded string under the mutex and wakes the
 * decoder. decodeLoop decodes it to an RGBA32 surface and publishes it as ready_, replacing any
 * frame not yet uploaded. Upload moves ready_ into current_, hands the old surface to retired_ for
 * the decoder to free, and copies the pixels into one of two textures. Draw then paints the active
 * texture over the whole view.
 */
#include <Velmor/Systems/UI/Renderer.h>

#include "Base64.h"

#include <GL/glew.h>
#include <SDL.h>
#include <SDL_image.h>

#include <vector>

namespace Velmor::UI
{
Renderer::Renderer()
{
  // Once on the main thread; the decoder thread then only loads
  IMG_Init(IMG_INIT_PNG);
  decoder_ = std::thread([this] { decodeLoop(); });
}

Renderer::~Renderer()
{
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so the decoder cannot test the predicate and then sleep past the
    // notification.
    stop_ = true;
  }
  wake_.notify_all();
  decoder_.join();
  // The decoder has been joined, so nothing else touches these frames and they are freed without
  // the lock.
  release(ready_);
  release(current_);
  for (SDL_Surface* surface : retired_)
    SDL_FreeSurface(surface);
  // Textures can only be deleted while a GL context is current; without one they are left as they
  // are.
  if (SDL_GL_GetCurrentContext())
    for (unsigned& texture : textures_)
      if (texture != 0)
        glDeleteTextures(1, &texture);
}

void Renderer::release(Decoded& frame)
{
  if (frame.surface)
    SDL_FreeSurface(frame.surface);
  frame.surface = nullptr;
}

// A string the decoder has not taken yet is overwritten, so during a burst only the latest frame
// gets decoded.
void Renderer::SubmitFrame(std::string base64Png, Clock::time_point received)
{
  {
    std::lock_guard lock(mutex_);
    encoded_ = std::move(base64Png);
    encodedReceived_ = received;
    hasEncoded_ = true;
  }
  wake_.notify_one();
}

void Renderer::decodeLoop()
{
  std::string encoded;
  std::vector<std::uint8_t> bytes;
  std::vector<SDL_Surface*> retired;
  for (;;)
  {
    Clock::time_point received;
    {
      std::unique_lock lock(mutex_);
      // Retired frames are freed when the next frame comes
      wake_.wait(lock, [this] { return stop_ || hasEncoded_; });
      if (stop_)
        return;
      // Swapping hands the text over without a copy and gives encoded_ the old buffer back for
      // reuse.
      encoded.swap(encoded_);
      received = encodedReceived_;
      hasEncoded_ = false;
      retired.swap(retired_);
    }
    for (SDL_Surface* surface : retired)
      SDL_FreeSurface(surface);
    retired.clear();
    // Text that fails to decode is dropped, and the frame already shown stays on screen.
    if (!DecodeBase64(encoded, bytes))
      continue;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes IMG_Load_RW close the stream itself; bytes stays alive until then.
    SDL_Surface* surface = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (!surface)
      continue;
    // Upload and GetFramePixel both rely on 4 bytes per pixel in R, G, B, A order.
    if (surface->format->format != SDL_PIXELFORMAT_RGBA32)
    {
      SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(surface);
      surface = converted;
      if (!surface)
        continue;
    }
    Decoded stale;
    {
      std::lock_guard lock(mutex_);
      stale = ready_;
      ready_ = {surface, received};
    }
    // A ready frame that was never uploaded is freed outside the lock, so Upload never waits on
    // the free.
    release(stale);
  }
}

// Returns true only when a new frame reached a texture. Without a GL context the frame still
// becomes current_ and is counted, but nothing is uploaded.
bool Renderer::Upload()
{
  Decoded next;
  {
    std::lock_guard lock(mutex_);
    if (!ready_.surface)
      return false;
    next = ready_;
    ready_ = {};
    // Freed by the decoder: giving back a frame's memory takes the main thread too long
    if (current_.surface)
      retired_.push_back(current_.surface);
  }
  // The decoder never touches current_, so this thread and GetFramePixel use it without the lock.
  current_ = next;
  ++frameCount_;
  frameReceived_ = next.received;

  if (!SDL_GL_GetCurrentContext())
    return false;

  SDL_Surface* surface = current_.surface;
  // Two textures taken in turn: the upload never waits for the drawing of the previous frame,
  // which may still read the other one
  const int slot = textures_[active_] == 0 ? active_ : 1 - active_;
  Slot& target = slots_[slot];
  // A new texture or a changed size reallocates storage with glTexImage2D; otherwise
  // glTexSubImage2D overwrites the existing storage.
  const bool resized = textures_[slot] == 0 || surface->w != target.width || surface->h != target.height;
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

  // The previous unpack state is saved here and restored after the upload, so later uploads by
  // other GL code are unaffected.
  GLint alignment = 4;
  GLint rowLength = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // The row length is counted in pixels: a pitch of 408 bytes gives 102, which steps over any row
  // padding.
  glPixelStorei(GL_UNPACK_ROW_LENGTH, surface->pitch / 4);
  if (resized)
  {
    target.width = surface->w;
    target.height = surface->h;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, surface->w, surface->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 surface->pixels);
  }
  else
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, surface->w, surface->h, GL_RGBA, GL_UNSIGNED_BYTE,
                    surface->pixels);
  active_ = slot;
  texture_ = textures_[slot];
  width_ = surface->w;
  height_ = surface->h;
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}

void Renderer::Draw()
{
  // Nothing is drawn until a frame has been uploaded.
  if (texture_ == 0 || width_ == 0 || !SDL_GL_GetCurrentContext())
    return;

  GLint program = 0;
  if (glUseProgram)
  {
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // Fixed-function drawing needs program 0. glUseProgram is a loaded function pointer, so it is
    // tested before use.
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
  // Source colours are added unscaled, so the texture is treated as having premultiplied alpha.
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

// Returns the pixel with R in the low byte and A in the high byte; bytes (255, 0, 0, 128) give
// 0x800000FF. Outside the frame, or before any frame, it returns 0.
std::uint32_t Renderer::GetFramePixel(int x, int y) const
{
  const SDL_Surface* surface = current_.surface;
  if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
    return 0;
  const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
  const std::uint8_t* p = row + x * 4;
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
} // namespace Velmor::UI
