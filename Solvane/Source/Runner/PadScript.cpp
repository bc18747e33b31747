/*
 * Parses a JSON input file into a list of timed pad steps for the headless runner. Each step's
 * time is a running clock plus its optional "after", so the stored steps never go back in time.
 * parseStep checks one step and throws a Problem at the first bad field. Parse catches it, reports
 * it with the step's number and returns an empty script. HighestPad lets the caller check that
 * every pad number in the script has a player.
 */
#include <Runner/PadScript.h>

#include <Velmor/Utilities/Json.h>

#include <algorithm>
#include <cmath>
#include <utility>

using Velmor::GamepadButton;
using Velmor::Json;

namespace
{
// Carries a check's message from parseStep up to Parse, which catches it.
struct Problem
{
  std::string text;
};

// The names pads report their buttons by, in the gamepad manager's numbering
const std::pair<const char*, GamepadButton> ButtonNames[] = {
    {"a", GamepadButton::A},
    {"b", GamepadButton::B},
    {"x", GamepadButton::X},
    {"y", GamepadButton::Y},
    {"back", GamepadButton::Back},
    {"guide", GamepadButton::Guide},
    {"start", GamepadButton::Start},
    {"leftstick", GamepadButton::LeftStick},
    {"rightstick", GamepadButton::RightStick},
    {"leftshoulder", GamepadButton::LeftShoulder},
    {"rightshoulder", GamepadButton::RightShoulder},
    {"dpup", GamepadButton::DPadUp},
    {"dpdown", GamepadButton::DPadDown},
    {"dpleft", GamepadButton::DPadLeft},
    {"dpright", GamepadButton::DPadRight},
};

const std::pair<const char*, PadStep::Axis> AxisNames[] = {
    {"leftx", PadStep::Axis::LeftX},
    {"lefty", PadStep::Axis::LeftY},
    {"rightx", PadStep::Axis::RightX},
    {"righty", PadStep::Axis::RightY},
    {"lefttrigger", PadStep::Axis::LeftTrigger},
    {"righttrigger", PadStep::Axis::RightTrigger},
};

// Accepts only whole, non-negative numbers up to 86400000, so the cast to uint32 cannot overflow;
// 2.5 or -1 throw.
std::uint32_t milliseconds(const Json& value, const char* field)
{
  if (!value.is_number() || value.number_value() < 0.0 || value.number_value() > 86400000.0 ||
      value.number_value() != std::floor(value.number_value()))
    throw Problem{"\"" + std::string(field) + "\" must be a whole number of milliseconds"};
  return static_cast<std::uint32_t>(value.number_value());
}

// clock is shared across steps. An "after" of 200 following a step at 1000 ms puts this step at
// 1200, and a step without "after" keeps the previous step's time.
PadStep parseStep(const Json& json, std::uint64_t& clock)
{
  if (!json.is_object())
    throw Problem{"a step is an object"};
  // Unknown keys are rejected; "note" is accepted and otherwise ignored.
  for (const auto& [key, value] : json.object_items())
    if (key != "after" && key != "pad" && key != "button" && key != "axis" && key != "value" &&
        key != "hold" && key != "note")
      throw Problem{"\"" + key + "\" has no place in a headless match: its steps drive pads only"};
  if (json["pad"].is_null())
    throw Problem{"a step of a headless match drives a pad: it needs \"pad\""};

  PadStep step;
  if (!json["after"].is_null())
    clock += milliseconds(json["after"], "after");
  step.atMs = clock;
  const Json& pad = json["pad"];
  // pad must be a whole number from 0 to 15, so int_value keeps it exactly.
  if (!pad.is_number() || pad.number_value() < 0.0 || pad.number_value() > 15.0 ||
      pad.number_value() != std::floor(pad.number_value()))
    throw Problem{"\"pad\" must be a pad number from 0 to 15"};
  step.pad = pad.int_value();
  if (!json["hold"].is_null())
    step.holdMs = milliseconds(json["hold"], "hold");

  // When both button and axis are given, button is used and the axis and value are not checked.
  if (!json["button"].is_null())
  {
    step.kind = PadStep::Kind::Button;
    const std::string& name = json["button"].string_value();
    auto found = std::find_if(std::begin(ButtonNames), std::end(ButtonNames),
                              [&](const auto& entry) { return name == entry.first; });
    if (found == std::end(ButtonNames))
      throw Problem{"unknown button \"" + name + "\""};
    step.button = found->second;
  }
  else if (!json["axis"].is_null())
  {
    step.kind = PadStep::Kind::Axis;
    const std::string& name = json["axis"].string_value();
    auto found = std::find_if(std::begin(AxisNames), std::end(AxisNames),
                              [&](const auto& entry) { return name == entry.first; });
    if (found == std::end(AxisNames))
      throw Problem{"unknown axis \"" + name + "\""};
    step.axis = found->second;
    if (!json["value"].is_number())
      throw Problem{"an axis step needs a number \"value\""};
    // Triggers take 0..1 and sticks take -1..1, so a trigger value of -0.5 is rejected while a
    // stick accepts it.
    const bool trigger = step.axis == PadStep::Axis::LeftTrigger || step.axis == PadStep::Axis::RightTrigger;
    const double value = json["value"].number_value();
    if (value < (trigger ? 0.0 : -1.0) || value > 1.0)
      throw Problem{std::string("\"value\" must lie in ") + (trigger ? "0..1" : "-1..1")};
    step.value = static_cast<float>(value);
  }
  else
    throw Problem{"a pad step needs a \"button\" or an \"axis\""};
  return step;
}
} // namespace

PadScript PadScript::Parse(const std::string& text, std::string& error)
{
  // Cleared first, so an empty error after the call means success.
  error.clear();
  std::string parseError;
  const Json json = Json::parse(text, parseError);
  if (!parseError.empty())
  {
    error = "not JSON: " + parseError;
    return {};
  }
  if (!json.is_object() || !json["steps"].is_array())
  {
    error = "an input file is an object with a \"steps\" array";
    return {};
  }
  PadScript script;
  std::uint64_t clock = 0;
  // number counts the step being parsed, so a failure on the third item reports "step 3".
  int number = 0;
  try
  {
    for (const Json& item : json["steps"].array_items())
    {
      ++number;
      script.steps.push_back(parseStep(item, clock));
    }
  }
  catch (const Problem& problem)
  {
    error = "step " + std::to_string(number) + ": " + problem.text;
    // Any bad step discards the whole script, not just the steps after it.
    return {};
  }
  return script;
}

int PadScript::HighestPad() const
{
  // Gives -1 for a script with no steps, which passes the runner's check against any number of
  // pads.
  int highest = -1;
  for (const PadStep& step : steps)
    highest = std::max(highest, step.pad);
  return highest;
}
