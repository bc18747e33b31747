// solvane-match CONFIG.json [--input FILE] [--seconds S] [--dt D] [--events FILE]
//
// Plays a match of the game's own rules from a match configuration, headless, at a fixed step, as
// fast as the CPU allows, and prints its result as the last line:
//   result winner=<name or none> frames=<n> sim_seconds=<s> cpu_ms_per_frame=<x> hash=<16 hex digits>
// Every message the match sends goes to the events file as one JSON line {"name", "data"}. A file
// that is missing, not JSON or fails a check ends the run with the engine's report, exit code 1

#include <Match/ComponentOrder.h>
#include <Match/MatchConfig.h>
#include <Runner/HeadlessMatch.h>
#include <Runner/PadScript.h>

#include <Velmor/Utilities/Assert.h>
#include <Velmor/Utilities/Json.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
void usage()
{
  std::fprintf(stderr,
               "usage: solvane-match CONFIG.json [--input FILE] [--seconds S] [--dt D] [--events FILE]\n");
  std::exit(2);
}

std::string readFile(const std::string& path, const char* what)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    FatalError("Unable to open %s '%s'.", what, path.c_str());
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

double number(const char* text, const char* option)
{
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(value > 0.0))
  {
    std::fprintf(stderr, "solvane-match: %s wants a positive number, not '%s'\n", option, text);
    std::exit(2);
  }
  return value;
}
} // namespace

int main(int argc, char** argv)
{
  std::string configPath, inputPath, eventsPath;
  HeadlessMatchSettings settings;
  for (int i = 1; i < argc; ++i)
  {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--input" && hasValue)
      inputPath = argv[++i];
    else if (argument == "--events" && hasValue)
      eventsPath = argv[++i];
    else if (argument == "--seconds" && hasValue)
      settings.maxSeconds = number(argv[++i], "--seconds");
    else if (argument == "--dt" && hasValue)
      settings.step = static_cast<float>(number(argv[++i], "--dt"));
    else if (argument.rfind("--", 0) != 0 && configPath.empty())
      configPath = argument;
    else
      usage();
  }
  if (configPath.empty())
    usage();

  // Like the game, the runner reads its assets (and writes its error reports) beside itself; the
  // files named on the command line stay where the caller meant them
  namespace fs = std::filesystem;
  for (std::string* path : {&configPath, &inputPath, &eventsPath})
    if (!path->empty())
      *path = fs::absolute(*path).string();
  std::error_code error_code;
  const fs::path program = fs::read_symlink("/proc/self/exe", error_code);
  if (!error_code)
    fs::current_path(program.parent_path(), error_code);

  // Standard output carries the result; a failure's report goes beside it
  Velmor::ReportFailuresToStandardError(true);
  // Component ids as the game has them
  SetComponentOrder();

  std::string error;
  const Velmor::Json json = Velmor::Json::parse(readFile(configPath, "match configuration"), error);
  if (!error.empty())
    FatalError("Match configuration '%s' is not JSON: %s", configPath.c_str(), error.c_str());
  MatchConfig config = MatchConfig::Parse(json);

  PadScript input;
  if (!inputPath.empty())
  {
    input = PadScript::Parse(readFile(inputPath, "input file"), error);
    if (!error.empty())
      FatalError("Input file '%s': %s", inputPath.c_str(), error.c_str());
  }

  std::ofstream events;
  if (!eventsPath.empty())
  {
    events.open(eventsPath, std::ios::binary | std::ios::trunc);
    if (!events)
      FatalError("Unable to write events file '%s'.", eventsPath.c_str());
  }

  HeadlessMatch::EventCallback record;
  if (events.is_open())
    record = [&events](const std::string& name, const Velmor::Json& data) {
      events << Velmor::Json(Velmor::Json::object{{"name", name}, {"data", data}}).dump() << '\n';
    };
  HeadlessMatch match(std::move(config), std::move(input), settings, std::move(record));
  const HeadlessResult result = match.Run();
  events.close();

  std::printf("result winner=%s frames=%" PRIu64 " sim_seconds=%.3f cpu_ms_per_frame=%.4f hash=%016" PRIx64
              "\n",
              result.winner.empty() ? "none" : result.winner.c_str(), result.frames, result.simSeconds,
              result.cpuMsPerFrame, result.hash);
  return 0;
}
