// velmor-png-check: reads a screenshot and checks what is in it, for the viewer's tests
//
//   velmor-png-check FILE.png [--size WxH] [CHECK]... [--region X,Y,W,H [CHECK]...]...
//   CHECK: --min-colours N | --pixels R,G,B,TOLERANCE,MIN,MAX
//
// --min-colours wants at least N distinct colours. --pixels counts the pixels within TOLERANCE of
// the colour on every channel (0-255) and requires MIN <= count <= MAX. Checks before the first
// --region look at the whole picture; each --region (pixels, from the top-left) starts a new group
// of checks that look only inside that rectangle. Prints what it measured; exits 1 when a check fails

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

/// A rectangle of the picture and the checks that look inside it (the whole picture when w is 0)
struct Scope
{
  int x = 0, y = 0, w = 0, h = 0;
  long minColours = 0;
  std::vector<PixelRule> rules;
};

[[noreturn]] void usage(const std::string& problem)
{
  std::fprintf(stderr,
               "velmor-png-check: %s\n"
               "usage: velmor-png-check FILE.png [--size WxH] [CHECK]... [--region X,Y,W,H [CHECK]...]...\n"
               "       CHECK: --min-colours N | --pixels R,G,B,TOLERANCE,MIN,MAX\n",
               problem.c_str());
  std::exit(2);
}

// Measures one scope and prints the result; false when a check fails
bool check(const SDL_Surface* image, const Scope& scope)
{
  std::unordered_set<std::uint32_t> colours;
  std::vector<long> counts(scope.rules.size(), 0);
  for (int y = scope.y; y < scope.y + scope.h; ++y)
  {
    const auto* row = static_cast<const std::uint8_t*>(image->pixels) + y * image->pitch;
    for (int x = scope.x; x < scope.x + scope.w; ++x)
    {
      const std::uint8_t* p = row + x * 4;
      colours.insert(static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2]);
      for (std::size_t k = 0; k < scope.rules.size(); ++k)
      {
        const PixelRule& rule = scope.rules[k];
        if (std::abs(p[0] - rule.r) <= rule.tolerance && std::abs(p[1] - rule.g) <= rule.tolerance &&
            std::abs(p[2] - rule.b) <= rule.tolerance)
          ++counts[k];
      }
    }
  }

  bool ok = static_cast<long>(colours.size()) >= scope.minColours;
  std::printf("  %d,%d %dx%d: %zu distinct colours (at least %ld wanted)%s\n", scope.x, scope.y, scope.w,
              scope.h, colours.size(), scope.minColours, ok ? "" : "  <- FAILED");
  for (std::size_t k = 0; k < scope.rules.size(); ++k)
  {
    const PixelRule& rule = scope.rules[k];
    const bool fits = counts[k] >= rule.minimum && counts[k] <= rule.maximum;
    std::printf("    %ld pixels near (%d, %d, %d) ±%d, wanted %ld..%ld%s\n", counts[k], rule.r, rule.g,
                rule.b, rule.tolerance, rule.minimum, rule.maximum, fits ? "" : "  <- FAILED");
    ok = ok && fits;
  }
  return ok;
}
} // namespace

int main(int argc, char** argv)
{
  if (argc < 2)
    usage("no file");
  const char* path = argv[1];
  int width = 0, height = 0;
  std::vector<Scope> scopes(1);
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
      scopes.back().minColours = std::strtol(value, nullptr, 10);
    else if (option == "--pixels")
    {
      PixelRule rule{};
      if (std::sscanf(value, "%d,%d,%d,%d,%ld,%ld", &rule.r, &rule.g, &rule.b, &rule.tolerance, &rule.minimum,
                      &rule.maximum) != 6)
        usage("--pixels takes R,G,B,TOLERANCE,MIN,MAX");
      scopes.back().rules.push_back(rule);
    }
    else if (option == "--region")
    {
      Scope scope;
      if (std::sscanf(value, "%d,%d,%d,%d", &scope.x, &scope.y, &scope.w, &scope.h) != 4 || scope.x < 0 ||
          scope.y < 0 || scope.w < 1 || scope.h < 1)
        usage("--region takes X,Y,W,H with a positive size");
      scopes.push_back(scope);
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
  scopes.front().w = image->w;
  scopes.front().h = image->h;
  for (const Scope& scope : scopes)
  {
    if (scope.x + scope.w > image->w || scope.y + scope.h > image->h)
    {
      std::printf("  region %d,%d %dx%d lies outside the picture  <- FAILED\n", scope.x, scope.y, scope.w,
                  scope.h);
      ok = false;
      continue;
    }
    ok = check(image, scope) && ok;
  }
  SDL_FreeSurface(image);
  return ok ? 0 : 1;
}
