// Reading input scripts: what each kind of step becomes, and the one error a malformed script gets

#include <Velmor/Dev/InputScript.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace Velmor::Dev;

namespace
{
// Wraps one step's JSON in the object every script needs, e.g. oneStep(R"({"quit": true})") gives
// {"steps": [{"quit": true}]}.
std::string oneStep(const std::string& step)
{
  return "{\"steps\": [" + step + "]}";
}

// Every case goes into one script, so the steps are parsed in the order listed. Each step's
// Describe() text and delay are then checked against its case.
TEST(InputScript, EachKindOfStep)
{
  // The raw JSON of one step, the text Describe() should give for it, and the delay it should
  // carry; a step without "after" expects 0.
  struct Case
  {
    const char* step;
    const char* described;
    std::uint32_t afterMs;
  };
  // A pad is plugged in by the first step, so the later pad steps are valid
  const Case cases[] = {
      {R"({"pad": 3, "plug": "in", "note": "the second player"})", "pad 3 plugged in", 0},
      {R"({"wait": "screen", "name": "main-menu"})", "screen \"main-menu\" in place", 0},
      {R"({"after": 300, "key": "return"})", "key Return", 300},
      {R"({"after": 100, "key": "Left Shift", "hold": 800})", "key Left Shift held 800 ms", 100},
      {R"({"mouse": {"x": 640, "y": -5}})", "mouse to 640, -5", 0},
      {R"({"click": "right", "hold": 0})", "click right held 0 ms", 0},
      {R"({"pad": 3, "button": "dpleft", "hold": 50})", "pad 3 button dpleft held 50 ms", 0},
      {R"({"pad": 3, "axis": "lefty", "value": -0.5})", "pad 3 axis lefty at -0.5", 0},
      {R"({"pad": 3, "axis": "righttrigger", "value": 1, "hold": 1000})",
       "pad 3 axis righttrigger at 1 for 1000 ms", 0},
      {R"({"pad": 3, "plug": "out"})", "pad 3 unplugged", 0},
      {R"({"after": 86400000, "screenshot": "match_start-2"})", "screenshot \"match_start-2\"", 86400000},
      {R"({"quit": true})", "quit", 0},
  };
  // Commas go only between steps, so two cases "a" and "b" join as "a,b" with no leading comma.
  std::string steps;
  for (const Case& c : cases)
    steps += (steps.empty() ? "" : ",") + std::string(c.step);
  std::string error;
  // Parse reports failure only through the error out-parameter; an empty string means the script
  // was accepted.
  const InputScript script = InputScript::Parse("{\"steps\": [" + steps + "]}", error);
  ASSERT_EQ(error, "");
  // An assertion rather than an expectation, so the loop below never indexes past the parsed
  // steps.
  ASSERT_EQ(script.steps.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i)
  {
    // Streaming the step's JSON into the failure message names the case that failed.
    EXPECT_EQ(script.steps[i].Describe(), cases[i].described) << cases[i].step;
    EXPECT_EQ(script.steps[i].afterMs, cases[i].afterMs) << cases[i].step;
  }
  // The screen wait at index 1 gives no "timeout", so it takes the default; the "lobby" wait below
  // shows a given timeout of 5 stored unchanged as 5.
  EXPECT_EQ(script.steps[1].timeoutMs, InputStep::DefaultTimeoutMs);
  // A key or button without a hold lets go a frame later; an axis without one stays
  EXPECT_FALSE(script.steps[2].holdMs.has_value());
  EXPECT_FALSE(script.steps[7].holdMs.has_value());
  // -0.5 is exact in a float, so an exact comparison is sound here.
  EXPECT_EQ(script.steps[7].value, -0.5f);
  // The screenshot step sits at index 10, yet 11 comes back: the count starts at 1, as in the
  // "step N:" errors. The empty script below gives 0.
  EXPECT_EQ(script.FirstScreenshotStep(), 11);

  const InputScript waits =
      InputScript::Parse(oneStep(R"({"wait": "screen", "name": "lobby", "timeout": 5})"), error);
  ASSERT_EQ(waits.steps.size(), 1u);
  EXPECT_EQ(waits.steps[0].timeoutMs, 5u);
  // An empty steps list is a valid script and leaves the error empty.
  EXPECT_EQ(InputScript::Parse(R"({"steps": []})", error).FirstScreenshotStep(), 0);
  EXPECT_EQ(error, "");
}

// Each case must be rejected with exactly the listed message. Steps are numbered from 1 in the
// message.
TEST(InputScript, MalformedScriptsNameTheStepAtFault)
{
  // Pairs of script text and the error Parse must give for it.
  const std::pair<const char*, const char*> cases[] = {
      // The whole script
      {"", "not JSON"},
      {R"({"steps": [{"quit": true}])", "not JSON"},
      {R"([{"quit": true}])", "a script is {\"steps\": [...]}"},
      {R"({"steps": {"quit": true}})", "a script is {\"steps\": [...]}"},
      {R"({"steps": [], "start": "page"})", "a script is {\"steps\": [...]}"},
      // Steps
      {R"({"steps": [{"quit": true}, 5]})", "step 2: not an object"},
      {R"({"steps": [{"after": 100}]})", "step 1: nothing to do: a step needs one of \"wait\", \"key\", "
                                         "\"mouse\", \"click\", \"pad\", \"screenshot\" or \"quit\""},
      {R"({"steps": [{"key": "A", "click": "left"}]})", "step 1: \"key\" and \"click\" in one step"},
      {R"({"steps": [{"afer": 100, "key": "A"}]})", "step 1: \"afer\" does not belong in a key step"},
      {R"({"steps": [{"mouse": {"x": 1, "y": 2}, "hold": 5}]})",
       "step 1: \"hold\" does not belong in a mouse step"},
      {R"({"steps": [{"quit": true, "note": 3}]})", "step 1: \"note\" must be text"},
      {R"({"steps": [{"after": -1, "quit": true}]})",
       "step 1: \"after\" must be a whole number from 0 to 86400000"},
      {R"({"steps": [{"after": 1.5, "quit": true}]})",
       "step 1: \"after\" must be a whole number from 0 to 86400000"},
      {R"({"steps": [{"after": "soon", "quit": true}]})", "step 1: \"after\" must be a number"},
      {R"({"steps": [{"key": "A", "hold": 1e12}]})",
       "step 1: \"hold\" must be a whole number from 0 to 86400000"},
      {R"({"steps": [{"quit": false}]})", "step 1: \"quit\" must be true"},
      {R"({"steps": [{"wait": "page"}]})", "step 1: \"wait\" must be \"screen\""},
      {R"({"steps": [{"wait": "screen"}]})", "step 1: \"name\" must be a name"},
      {R"({"steps": [{"wait": "screen", "name": "lobby", "timeout": -5}]})",
       "step 1: \"timeout\" must be a whole number from 0 to 86400000"},
      {R"({"steps": [{"key": "Enterr"}]})",
       "step 1: unknown key \"Enterr\" (SDL's key names: Return, Escape, W, Left Shift...)"},
      {R"({"steps": [{"key": 13}]})", "step 1: \"key\" must be a name"},
      {R"({"steps": [{"mouse": [1, 2]}]})", "step 1: \"mouse\" must be {\"x\": ..., \"y\": ...}"},
      {R"({"steps": [{"mouse": {"x": 1, "z": 2}}]})", "step 1: \"mouse\" must be {\"x\": ..., \"y\": ...}"},
      {R"({"steps": [{"mouse": {"x": 1, "y": 0.5}}]})",
       "step 1: \"y\" must be a whole number from -100000 to 100000"},
      {R"({"steps": [{"click": "double"}]})", "step 1: \"click\" must be \"left\", \"middle\" or \"right\""},
      {R"({"steps": [{"screenshot": "../match"}]})",
       "step 1: a screenshot's name has letters, digits, '-' and '_' only"},
      {R"({"steps": [{"screenshot": "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}]})",
       "step 1: a screenshot's name has at most 40 characters"},
      // Pads
      {R"({"steps": [{"pad": 16, "plug": "in"}]})", "step 1: \"pad\" must be a whole number from 0 to 15"},
      {R"({"steps": [{"pad": 0}]})",
       "step 1: a pad step needs \"plug\": \"in\" or \"out\", a \"button\" or an \"axis\""},
      {R"({"steps": [{"pad": 0, "plug": "in"}, {"pad": 0, "plug": "in"}]})",
       "step 2: pad 0 is plugged in already"},
      {R"({"steps": [{"pad": 0, "button": "a"}]})", "step 1: pad 0 is not plugged in"},
      {R"({"steps": [{"pad": 0, "plug": "in"}, {"pad": 0, "plug": "out"}, {"pad": 0, "axis": "leftx", "value": 1}]})",
       "step 3: pad 0 is not plugged in"},
      {R"({"steps": [{"pad": 0, "plug": "in"}, {"pad": 0, "button": "misc1"}]})",
       "step 2: unknown button \"misc1\" (a, b, x, y, back, guide, start, leftstick, rightstick, "
       "leftshoulder, "
       "rightshoulder, dpup, dpdown, dpleft or dpright)"},
      {R"({"steps": [{"pad": 0, "plug": "in"}, {"pad": 0, "button": "a", "value": 1}]})",
       "step 2: \"value\" does not belong in a pad step"},
      {R"({"steps": [{"pad": 0, "plug": "in"}, {"pad": 0, "axis": "z", "value": 1}]})",
       "step 2: unknown axis \"z\" (leftx, lefty, rightx, righty, lefttrigger or righttrigger)"},
      {R"({"steps": [{"pad": 0, "plug": "in"}, {"pad": 0, "axis": "leftx"}]})",
       "step 2: \"value\" must be a number"},
      {R"({"steps": [{"pad": 0, "plug": "in"}, {"pad": 0, "axis": "leftx", "value": 1.5}]})",
       "step 2: \"leftx\" goes from -1 to 1"},
      {R"({"steps": [{"pad": 0, "plug": "in"}, {"pad": 0, "axis": "lefttrigger", "value": -0.5}]})",
       "step 2: \"lefttrigger\" goes from 0 to 1"},
  };
  for (const auto& [text, expected] : cases)
  {
    std::string error;
    const InputScript script = InputScript::Parse(text, error);
    // A rejected script keeps no steps at all, even when the steps before the faulty one were
    // valid (e.g. "step 2: not an object" after a good quit step).
    EXPECT_TRUE(script.steps.empty()) << text;
    // JSON errors carry the parser's own words after ours
    EXPECT_EQ(error.substr(0, std::string(expected) == "not JSON" ? 8 : std::string::npos), expected) << text;
  }
}

// Writes a one-step script to the temp directory and loads it, then deletes the file and loads
// again.
TEST(InputScript, LoadsFiles)
{
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "velmor-input-script-test.json";
  // The temporary stream is flushed and closed at the end of this statement, before Load reads the
  // file.
  std::ofstream(path) << oneStep(R"({"quit": true})");
  std::string error;
  EXPECT_EQ(InputScript::Load(path.string(), error).steps.size(), 1u);
  EXPECT_EQ(error, "");
  std::filesystem::remove(path);
  // With the file gone, Load gives no steps and sets the error that was empty before.
  EXPECT_TRUE(InputScript::Load(path.string(), error).steps.empty());
  EXPECT_EQ(error, "cannot be read");
}
} // namespace
