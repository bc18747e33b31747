// The page's frames on their way to the screen: read from the browser's messages, then with a real
// GL context, uploaded in part when they change in part, into two textures taken in turn, the
// texture always holding the whole newest frame; drawn only in the tiles with pixels, with the
// picture of the whole frame blended

#include "Systems/UI/BrowserProcess.h"
#include "Systems/UI/PageTexture.h"

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <png.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace Velmor;
using namespace Velmor::UI;

namespace
{
constexpr int kWidth = 200;
constexpr int kHeight = 120;

using Pixels = std::vector<std::uint8_t>;

struct Context
{
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;

  Context()
  {
    SDL_Init(SDL_INIT_VIDEO);
    window = SDL_CreateWindow("page texture", 0, 0, kWidth, kHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    context = SDL_GL_CreateContext(window);
    glewExperimental = GL_TRUE;
    glewInit();
    glViewport(0, 0, kWidth, kHeight);
  }
  ~Context()
  {
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
  }
};

std::string base64(const std::vector<std::uint8_t>& bytes)
{
  static const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3)
  {
    const std::uint32_t b = (std::uint32_t(bytes[i]) << 16) |
                            (i + 1 < bytes.size() ? std::uint32_t(bytes[i + 1]) << 8 : 0) |
                            (i + 2 < bytes.size() ? std::uint32_t(bytes[i + 2]) : 0);
    text += alphabet[(b >> 18) & 63];
    text += alphabet[(b >> 12) & 63];
    text += i + 1 < bytes.size() ? alphabet[(b >> 6) & 63] : '=';
    text += i + 2 < bytes.size() ? alphabet[b & 63] : '=';
  }
  return text;
}

/// The frame as the browser sends it: base64 of a PNG of premultiplied RGBA
std::string encode(const Pixels& pixels, int width, int height)
{
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGBA;
  png_alloc_size_t size = 0;
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::vector<std::uint8_t> png(size);
  EXPECT_TRUE(png_image_write_to_memory(&image, png.data(), &size, 0, pixels.data(), 0, nullptr));
  png.resize(size);
  return base64(png);
}

/// A page-like frame: transparent, with a half-transparent panel and an opaque box
Pixels pageFrame(int width, int height)
{
  Pixels pixels(static_cast<std::size_t>(width) * height * 4, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
    {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      if (x >= 10 && x < 90 && y >= 10 && y < 70)
      {
        // Premultiplied: colour no larger than alpha
        const std::uint8_t alpha = static_cast<std::uint8_t>(100 + (x + y) % 100);
        p[0] = static_cast<std::uint8_t>(alpha / 2);
        p[1] = static_cast<std::uint8_t>(x % alpha);
        p[2] = static_cast<std::uint8_t>(y % alpha);
        p[3] = alpha;
      }
      else if (x >= 128 && x < 192 && y >= 64 && y < 96)
      {
        p[0] = static_cast<std::uint8_t>(x);
        p[1] = static_cast<std::uint8_t>(y * 2);
        p[2] = 77;
        p[3] = 255;
      }
    }
  return pixels;
}

void paint(Pixels& pixels, int width, const PageTexture::Rect& rect, std::uint8_t value)
{
  for (int y = rect.y; y < rect.y + rect.height; ++y)
    for (int x = rect.x; x < rect.x + rect.width; ++x)
    {
      std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
      p[0] = value;
      p[1] = static_cast<std::uint8_t>(value / 2);
      p[2] = 0;
      p[3] = value;
    }
}

/// Hands the frame over and waits for the decoder to be done with it
void submit(PageTexture& texture, const Pixels& pixels, int width, int height)
{
  const std::uint64_t before = texture.GetStats().decoded;
  texture.SubmitFrame(encode(pixels, width, height));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (texture.GetStats().decoded == before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_GT(texture.GetStats().decoded, before) << "the decoder never finished the frame";
}

Pixels textureContents(const PageTexture& texture)
{
  Pixels pixels(static_cast<std::size_t>(texture.GetWidth()) * texture.GetHeight() * 4);
  glBindTexture(GL_TEXTURE_2D, texture.GetTexture());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  return pixels;
}

bool contains(const PageTexture::Rect& outer, const PageTexture::Rect& inner)
{
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}
} // namespace

// Each step changes part of the frame; the texture drawn must equal the newest frame, though each of
// the two textures missed the frame before (and, in the fourth step, a frame nobody took)
TEST(PageTexture, PartialUploadsKeepTheWholeFrame)
{
  Context context;
  PageTexture texture;
  Pixels frame = pageFrame(kWidth, kHeight);
  submit(texture, frame, kWidth, kHeight);
  ASSERT_TRUE(texture.Upload());
  EXPECT_EQ(texture.GetLastUpload(), (PageTexture::Rect{0, 0, kWidth, kHeight}));
  EXPECT_EQ(textureContents(texture), frame);

  struct Step
  {
    const char* what;
    std::vector<PageTexture::Rect> changes;
    /// Frames decoded but never taken before this step's frame
    bool skipOne;
  };
  const Step steps[] = {
      {"one corner", {{0, 0, 7, 5}}, false},
      {"beside it", {{15, 10, 9, 4}}, false},
      {"a band across", {{30, 50, 140, 3}}, false},
      {"a frame skipped, then another place", {{100, 5, 10, 10}, {60, 20, 8, 8}}, true},
      {"a single pixel", {{kWidth / 2, kHeight / 2, 1, 1}}, false},
      {"the far corner", {{kWidth - 9, kHeight - 4, 9, 4}}, false},
  };
  std::uint8_t value = 40;
  for (const Step& step : steps)
  {
    PageTexture::Rect changed;
    for (std::size_t i = 0; i < step.changes.size(); ++i)
    {
      paint(frame, kWidth, step.changes[i], value += 30);
      changed = changed.Union(step.changes[i]);
      // The skipped frame's change is decoded on its own, then replaced by the next frame
      if (step.skipOne && i + 1 < step.changes.size())
        submit(texture, frame, kWidth, kHeight);
    }
    submit(texture, frame, kWidth, kHeight);
    ASSERT_TRUE(texture.Upload()) << step.what;
    EXPECT_TRUE(contains(texture.GetFrameDamage(), changed)) << step.what;
    EXPECT_EQ(textureContents(texture), frame) << step.what;
    // The point of it all: less than the whole frame went to the GL (what changed since the
    // texture was last filled, two frames back)
    const PageTexture::Rect sent = texture.GetLastUpload();
    EXPECT_LT(sent.width * sent.height, kWidth * kHeight * 3 / 4) << step.what;
  }

  // The same frame again changes nothing; a new size is a whole new frame
  submit(texture, frame, kWidth, kHeight);
  texture.Upload();
  EXPECT_TRUE(texture.GetFrameDamage().IsEmpty());
  EXPECT_EQ(textureContents(texture), frame);
  const Pixels smaller = pageFrame(kWidth - 40, kHeight - 20);
  submit(texture, smaller, kWidth - 40, kHeight - 20);
  ASSERT_TRUE(texture.Upload());
  EXPECT_EQ(texture.GetLastUpload(), (PageTexture::Rect{0, 0, kWidth - 40, kHeight - 20}));
  EXPECT_EQ(textureContents(texture), smaller);
}

// Only tiles with pixels are drawn and opaque ones without blending, yet the picture is the whole
// frame blended over the game: premultiplied, (one, one minus source alpha)
TEST(PageTexture, DrawingOnlyTilesWithPixelsGivesTheWholePicture)
{
  Context context;
  PageTexture texture;
  Pixels frame = pageFrame(kWidth, kHeight);
  // Lone pixels at the corners of tiles, where a tile test off by one would leave them out
  const int t = PageTexture::TileSize;
  for (const auto& [x, y] :
       {std::pair{t - 1, t * 3}, {t * 4, t - 1}, {kWidth - 1, kHeight - 1}, {t * 5 - 1, 0}})
  {
    std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kWidth + x) * 4];
    p[0] = 200;
    p[1] = 10;
    p[2] = 90;
    p[3] = 220;
  }
  submit(texture, frame, kWidth, kHeight);
  ASSERT_TRUE(texture.Upload());

  const std::uint8_t game[4] = {60, 120, 180, 255};
  glClearColor(game[0] / 255.0f, game[1] / 255.0f, game[2] / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // The application's own blend, which the page must leave as it found it
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  texture.Draw();
  Pixels drawn(static_cast<std::size_t>(kWidth) * kHeight * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, drawn.data());

  int wrong = 0;
  for (int y = 0; y < kHeight && wrong < 5; ++y)
    for (int x = 0; x < kWidth && wrong < 5; ++x)
    {
      const std::uint8_t* page = &frame[(static_cast<std::size_t>(y) * kWidth + x) * 4];
      // GL's rows run bottom-up
      const std::uint8_t* out = &drawn[(static_cast<std::size_t>(kHeight - 1 - y) * kWidth + x) * 4];
      for (int c = 0; c < 3; ++c)
      {
        const double expected = page[c] + game[c] * (255.0 - page[3]) / 255.0;
        if (std::abs(out[c] - expected) > 1.0)
        {
          ++wrong;
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << c << ": " << int(out[c])
                        << " instead of " << expected;
        }
      }
    }

  GLint source = 0;
  glGetIntegerv(GL_BLEND_SRC_RGB, &source);
  EXPECT_EQ(source, GL_SRC_ALPHA);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

  // The frame is mostly transparent: the tiles drawn cover far less than the window
  int withPixels = 0;
  for (std::uint8_t tile : texture.GetFrameTiles())
    withPixels += tile != PageTexture::TileEmpty;
  EXPECT_LT(withPixels, static_cast<int>(texture.GetFrameTiles().size()));
  EXPECT_GT(texture.GetStats().drawnPixels, 0u);
  EXPECT_LT(texture.GetStats().drawnPixels, static_cast<std::uint64_t>(kWidth) * kHeight * 3 / 4);
}

// Frames are read past the JSON parser; every message must still come out as the parser reads it
TEST(PageFrameMessages, ReadAsTheWholeMessageIs)
{
  const std::string data(100000, 'A');
  const std::string cases[] = {
      // The browser's own layout, the fast way
      R"({"method":"Page.screencastFrame","params":{"data":")" + data +
          R"(","metadata":{"offsetTop":0,"timestamp":1766017000.25},"sessionId":3},"sessionId":"AB12"})",
      R"({"method":"Page.screencastFrame","params":{"data":"","metadata":{},"sessionId":4},"sessionId":"AB12"})",
      // Another layout and other messages, the parser's way
      R"({"params":{"sessionId":3,"data":"iVBOR"},"method":"Page.screencastFrame"})",
      R"({"id":7,"result":{"data":"x\"y"}})",
      R"({"method":"Runtime.consoleAPICalled","params":{"args":[{"value":"\"data\":\""}]}})",
      // Broken ones fail as they would
      R"({"method":"Page.screencastFrame","params":{"data":"AAAA)",
      R"({"method":"Page.screencastFrame","params":{"data":"AAAA",)",
  };
  for (const std::string& text : cases)
  {
    std::string expectedError;
    const Json expected = Json::parse(text, expectedError);
    std::string error;
    const Json message = BrowserProcess::ParseMessage(text, error);
    EXPECT_EQ(error.empty(), expectedError.empty()) << text.substr(0, 120);
    if (expectedError.empty())
    {
      EXPECT_EQ(message, expected) << text.substr(0, 120);
    }
  }
}
