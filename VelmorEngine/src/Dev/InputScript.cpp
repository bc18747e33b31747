/*
 * Reads a JSON input script of the form {"steps": [...]} into a list of InputStep records and
 * renders each step back as readable text. Parse checks the top-level shape, then hands each step
 * to parseStep together with the set of pads plugged in so far, so pad steps are checked in script
 * order. Helpers report a bad field by throwing Problem, and Parse turns the first one into a
 * message prefixed with the 1-based step number and returns an empty script.
 */
#include <Velmor/Dev/InputScript.h>

#include <Velmor/Utilities/Json.h>

#include <SDL.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

namespace Velmor::Dev
{
namespace
{
using Action = InputStep::Action;

// A day: anything longer is a typing mistake, and it keeps sums of times far from overflowing
constexpr double MaxMs = 86400000.0;
// Bound for both mouse coordinates, negative and positive.
constexpr int MaxPixel = 100000;
constexpr std::size_t MaxShotName = 40;

// The scan order decides the message for a step with two actions: {"key": ..., "wait": ...}
// reports "wait" and "key" in one step.
const char* const ActionFields[] = {"wait", "key", "mouse", "click", "pad", "screenshot", "quit"};

// Thrown by the parsing helpers and caught only in Parse.
struct Problem
{
  std::string text;
};

// The fields each kind of step may carry besides its own and "after" and "note"
std::set<std::string> allowedFields(const std::string& action, const Json& step)
{
  // The fields a pad step may carry depend on its kind, and "axis" is checked first, so a step
  // with both "axis" and "button" fails on "button".
  if (action == "wait")
    return {"wait", "name", "timeout"};
  if (action == "key" || action == "click")
    return {action, "hold"};
  if (action == "pad")
  {
    if (!step["axis"].is_null())
      return {"pad", "axis", "value", "hold"};
    if (!step["button"].is_null())
      return {"pad", "button", "hold"};
    return {"pad", "plug"};
  }
  return {action};
}

std::string quoted(const std::string& text)
{
  return "\"" + text + "\"";
}

// Infinities and NaN are rejected as well as non-numbers.
double number(const Json& value, const std::string& field)
{
  if (!value.is_number() || !std::isfinite(value.number_value()))
    throw Problem{quoted(field) + " must be a number"};
  return value.number_value();
}

int wholeNumber(const Json& value, const std::string& field, double low, double high)
{
  const double number_ = number(value, field);
  // Rejects fractions such as 2.5 and anything outside the inclusive range, so the cast below
  // stays within int.
  if (number_ != std::floor(number_) || number_ < low || number_ > high)
  {
    char range[64];
    std::snprintf(range, sizeof(range), " must be a whole number from %.0f to %.0f", low, high);
    throw Problem{quoted(field) + range};
  }
  return static_cast<int>(number_);
}

std::uint32_t milliseconds(const Json& value, const std::string& field)
{
  // 0 to 86,400,000 ms.
  return static_cast<std::uint32_t>(wholeNumber(value, field, 0.0, MaxMs));
}

const std::string& text(const Json& value, const std::string& field)
{
  // Empty text is rejected as well as non-text.
  if (!value.is_string() || value.string_value().empty())
    throw Problem{quoted(field) + " must be a name"};
  return value.string_value();
}

// Builds one step, throwing Problem on the first bad field; plugged is updated by plug steps.
InputStep parseStep(const Json& json, std::set<int>& plugged)
{
  if (!json.is_object())
    throw Problem{"not an object"};

  std::string action;
  for (const char* field : ActionFields)
    if (!json[field].is_null())
    {
      if (!action.empty())
        throw Problem{quoted(action) + " and " + quoted(field) + " in one step"};
      action = field;
    }
  if (action.empty())
    throw Problem{"nothing to do: a step needs one of \"wait\", \"key\", \"mouse\", \"click\", \"pad\", "
                  "\"screenshot\" or \"quit\""};

  std::set<std::string> allowed = allowedFields(action, json);
  // Every kind of step may carry these two.
  allowed.insert({"after", "note"});
  for (const auto& [field, value] : json.object_items())
    if (!allowed.count(field))
      throw Problem{quoted(field) + " does not belong in a " + action + " step"};

  InputStep step;
  // Optional; "hold" only gets past the field check on key, click, pad button and pad axis steps.
  if (!json["after"].is_null())
    step.afterMs = milliseconds(json["after"], "after");
  if (!json["hold"].is_null())
    step.holdMs = milliseconds(json["hold"], "hold");
  // The note is checked but not stored.
  if (!json["note"].is_null() && !json["note"].is_string())
    throw Problem{"\"note\" must be text"};

  if (action == "wait")
  {
    step.action = Action::WaitScreen;
    // Json equality, so only the exact text "screen" passes.
    if (json["wait"] != Json("screen"))
      throw Problem{"\"wait\" must be \"screen\""};
    step.name = text(json["name"], "name");
    if (!json["timeout"].is_null())
      step.timeoutMs = milliseconds(json["timeout"], "timeout");
  }
  else if (action == "key")
  {
    step.action = Action::Key;
    const std::string& name = text(json["key"], "key");
    // Names follow SDL's scancode names; unknown ones map to SDL_SCANCODE_UNKNOWN.
    step.code = SDL_GetScancodeFromName(name.c_str());
    if (step.code == SDL_SCANCODE_UNKNOWN)
      throw Problem{"unknown key " + quoted(name) + " (SDL's key names: Return, Escape, W, Left Shift...)"};
  }
  else if (action == "mouse")
  {
    step.action = Action::MouseMove;
    const Json& position = json["mouse"];
    // Exactly two members, so {"x": 1, "y": 2, "z": 3} fails.
    if (!position.is_object() || position.object_items().size() != 2 || position["x"].is_null() ||
        position["y"].is_null())
      throw Problem{"\"mouse\" must be {\"x\": ..., \"y\": ...}"};
    step.x = wholeNumber(position["x"], "x", -MaxPixel, MaxPixel);
    step.y = wholeNumber(position["y"], "y", -MaxPixel, MaxPixel);
  }
  else if (action == "click")
  {
    step.action = Action::MouseButton;
    const std::string& name = text(json["click"], "click");
    step.code = name == "left"     ? SDL_BUTTON_LEFT
                : name == "middle" ? SDL_BUTTON_MIDDLE
                : name == "right"  ? SDL_BUTTON_RIGHT
                                   : 0;
    if (step.code == 0)
      throw Problem{"\"click\" must be \"left\", \"middle\" or \"right\""};
  }
  else if (action == "pad")
  {
    // Pad index from 0 to MaxPads - 1.
    step.pad = wholeNumber(json["pad"], "pad", 0, InputStep::MaxPads - 1);
    const std::string pad = "pad " + std::to_string(step.pad);
    if (!json["axis"].is_null())
    {
      step.action = Action::PadAxis;
      const std::string& name = text(json["axis"], "axis");
      step.code = SDL_GameControllerGetAxisFromString(name.c_str());
      if (step.code == SDL_CONTROLLER_AXIS_INVALID)
        throw Problem{"unknown axis " + quoted(name) +
                      " (leftx, lefty, rightx, righty, lefttrigger or righttrigger)"};
      // Triggers take 0 to 1 and sticks -1 to 1, so lefttrigger at -0.5 fails.
      const bool trigger =
          step.code == SDL_CONTROLLER_AXIS_TRIGGERLEFT || step.code == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
      step.value = static_cast<float>(number(json["value"], "value"));
      if (step.value < (trigger ? 0.0f : -1.0f) || step.value > 1.0f)
        throw Problem{quoted(name) + (trigger ? " goes from 0 to 1" : " goes from -1 to 1")};
    }
    else if (!json["button"].is_null())
    {
      step.action = Action::PadButton;
      const std::string& name = text(json["button"], "button");
      step.code = SDL_GameControllerGetButtonFromString(name.c_str());
      // SDL's extra buttons (misc, paddles, touchpad) are not read by the gamepad manager
      if (step.code == SDL_CONTROLLER_BUTTON_INVALID || step.code > SDL_CONTROLLER_BUTTON_DPAD_RIGHT)
        throw Problem{"unknown button " + quoted(name) +
                      " (a, b, x, y, back, guide, start, leftstick, rightstick, leftshoulder, "
                      "rightshoulder, dpup, dpdown, dpleft or dpright)"};
    }
    else if (json["plug"] == Json("in"))
    {
      step.action = Action::PadPlugIn;
      // insert reports false for a pad already in the set.
      if (!plugged.insert(step.pad).second)
        throw Problem{pad + " is plugged in already"};
    }
    else if (json["plug"] == Json("out"))
      step.action = Action::PadPlugOut;
    else
      throw Problem{"a pad step needs \"plug\": \"in\" or \"out\", a \"button\" or an \"axis\""};

    // Buttons, axes and unplugging need a plugged pad. Plug in 0, button a, plug out 0, button a
    // fails at the fourth step.
    if (step.action != Action::PadPlugIn && !plugged.count(step.pad))
      throw Problem{pad + " is not plugged in"};
    if (step.action == Action::PadPlugOut)
      plugged.erase(step.pad);
  }
  else if (action == "screenshot")
  {
    step.action = Action::Screenshot;
    step.name = text(json["screenshot"], "screenshot");
    // Names are limited to letters, digits, '-' and '_'.
    for (char c : step.name)
      if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_')
        throw Problem{"a screenshot's name has letters, digits, '-' and '_' only"};
    if (step.name.size() > MaxShotName)
      throw Problem{"a screenshot's name has at most 40 characters"};
  }
  else
  {
    step.action = Action::Quit;
    // "quit": false is rejected like any other value.
    if (json["quit"] != Json(true))
      throw Problem{"\"quit\" must be true"};
  }
  return step;
}

std::string padName(int pad)
{
  return "pad " + std::to_string(pad);
}

std::string held(const InputStep& step, const char* how)
{
  // The prefix carries its own leading space, giving e.g. "key W held 200 ms" or "... at 0.5 for
  // 300 ms"; without a hold it adds nothing.
  return step.holdMs ? std::string(how) + " " + std::to_string(*step.holdMs) + " ms" : std::string();
}
} // namespace

std::string InputStep::Describe() const
{
  switch (action)
  {
  case Action::WaitScreen:
    return "screen " + quoted(name) + " in place";
  case Action::Key:
    return "key " + std::string(SDL_GetScancodeName(static_cast<SDL_Scancode>(code))) + held(*this, " held");
  case Action::MouseMove:
    return "mouse to " + std::to_string(x) + ", " + std::to_string(y);
  case Action::MouseButton:
    // Any code other than left or middle prints as right; Parse lets only these three through.
    return std::string("click ") +
           (code == SDL_BUTTON_LEFT     ? "left"
            : code == SDL_BUTTON_MIDDLE ? "middle"
                                        : "right") +
           held(*this, " held");
  case Action::PadPlugIn:
    return padName(pad) + " plugged in";
  case Action::PadPlugOut:
    return padName(pad) + " unplugged";
  case Action::PadButton:
    return padName(pad) + " button " +
           SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code)) +
           held(*this, " held");
  case Action::PadAxis:
  {
    char number[32];
    std::snprintf(number, sizeof(number), "%g", static_cast<double>(value));
    return padName(pad) + " axis " +
           SDL_GameControllerGetStringForAxis(static_cast<SDL_GameControllerAxis>(code)) + " at " + number +
           held(*this, " for");
  }
  case Action::Screenshot:
    return "screenshot " + quoted(name);
  case Action::Quit:
    return "quit";
  }
  // Reached only for a value outside the enumeration.
  return {};
}

InputScript InputScript::Parse(const std::string& text, std::string& error)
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
  // Any extra top-level member is rejected by the size check.
  if (!json.is_object() || !json["steps"].is_array() || json.object_items().size() != 1)
  {
    error = "a script is {\"steps\": [...]}";
    return {};
  }

  InputScript script;
  // Shared by every step, so plug state carries through the script in order.
  std::set<int> plugged;
  const Json::array& steps = json["steps"].array_items();
  for (std::size_t i = 0; i < steps.size(); ++i)
  {
    try
    {
      script.steps.push_back(parseStep(steps[i], plugged));
    }
    catch (const Problem& problem)
    {
      error = "step " + std::to_string(i + 1) + ": " + problem.text;
      return {};
    }
  }
  return script;
}

InputScript InputScript::Load(const std::string& path, std::string& error)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
  {
    // The message leaves the path for the caller to add.
    error = "cannot be read";
    return {};
  }
  std::ostringstream text;
  text << file.rdbuf();
  return Parse(text.str(), error);
}

// 1-based index of the first screenshot step, or 0 when there is none.
int InputScript::FirstScreenshotStep() const
{
  for (std::size_t i = 0; i < steps.size(); ++i)
    if (steps[i].action == InputStep::Action::Screenshot)
      return static_cast<int>(i + 1);
  return 0;
}
} // namespace Velmor::Dev
