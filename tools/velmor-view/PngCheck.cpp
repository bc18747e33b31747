// velmor-png-check: reads a screenshot and checks what is in it, for the viewer's tests
//
//   velmor-png-check FILE.png [--size WxH] [--min-colours N] [--pixels R,G,B,TOLERANCE,MIN,MAX]...
//
// --pixels counts the pixels within TOLERANCE of the colour on every channel (0-255) and requires
// MIN <= count <= MAX. Prints what it measured; exits 1 when a check fails

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
struct PixelRule
{
  int r, g, b, tolerance;
  long minimum, maximum;
};

[[noreturn]] void usage(const std::string& problem)
{
  std::fprintf(stderr,
               "velmor-png-check: %s\n"
               "usage: velmor-png-check FILE.png [--size WxH] [--min-colours N]\n"
               "                        [--pixels R,G,B,TOLERANCE,MIN,MAX]...\n",
               problem.c_str());
  std::exit(2);
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
    usage("no file");
  const char* path = argv[1];
  int width = 0, height = 0;
  long minColours = 0;
  std::vector<PixelRule> rules;
  for (int i = 2; i < argc; ++i)
  {
    const std::string option = argv[i];
    if (i + 1 >= argc)
      usage("missing value for " + option);
    const char* value = argv[++i];
    if (option == "--size")
    {
      if (std::sscanf(value, "%dx%d", &width, &height) != 2)
        usage("--size takes WxH");
    }
    else if (option == "--min-colours")
      minColours = std::strtol(value, nullptr, 10);
    else if (option == "--pixels")
    {
      PixelRule rule{};
      if (std::sscanf(value, "%d,%d,%d,%d,%ld,%ld", &rule.r, &rule.g, &rule.b, &rule.tolerance, &rule.minimum,
                      &rule.maximum) != 6)
        usage("--pixels takes R,G,B,TOLERANCE,MIN,MAX");
      rules.push_back(rule);
    }
    else
      usage("unknown option " + option);
  }

  SDL_Surface* loaded = IMG_Load(path);
  if (loaded == nullptr)
  {
    std::fprintf(stderr, "cannot read %s: %s\n", path, IMG_GetError());
    return 1;
  }
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (image == nullptr)
  {
    std::fprintf(stderr, "cannot convert %s: %s\n", path, SDL_GetError());
    return 1;
  }

  bool ok = true;
  std::printf("%s: %dx%d\n", path, image->w, image->h);
  if (width > 0 && (image->w != width || image->h != height))
  {
    std::printf("  expected %dx%d\n", width, height);
    ok = false;
  }

  std::unordered_set<std::uint32_t> colours;
  std::vector<long> counts(rules.size(), 0);
  for (int y = 0; y < image->h; ++y)
  {
    const auto* row = static_cast<const std::uint8_t*>(image->pixels) + y * image->pitch;
    for (int x = 0; x < image->w; ++x)
    {
      const std::uint8_t* p = row + x * 4;
      colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
      for (std::size_t k = 0; k < rules.size(); ++k)
      {
        const PixelRule& rule = rules[k];
        if (std::abs(p[0] - rule.r) <= rule.tolerance && std::abs(p[1] - rule.g) <= rule.tolerance &&
            std::abs(p[2] - rule.b) <= rule.tolerance)
          ++counts[k];
      }
    }
  }
  SDL_FreeSurface(image);

  std::printf("  %zu distinct colours (at least %ld wanted)\n", colours.size(), minColours);
  if (static_cast<long>(colours.size()) < minColours)
    ok = false;
  for (std::size_t k = 0; k < rules.size(); ++k)
  {
    const PixelRule& rule = rules[k];
    const bool fits = counts[k] >= rule.minimum && counts[k] <= rule.maximum;
    std::printf("  %ld pixels near (%d, %d, %d) ±%d, wanted %ld..%ld%s\n", counts[k], rule.r, rule.g, rule.b,
                rule.tolerance, rule.minimum, rule.maximum, fits ? "" : "  <- FAILED");
    ok = ok && fits;
  }
  return ok ? 0 : 1;
}
