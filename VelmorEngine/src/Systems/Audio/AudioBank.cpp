/*
 * Reads a JSON sound bank into a Bank: events with sample or section file lists, playback numbers,
 * and parameters that drive named targets, plus a path-to-guid string table. Validation stops at
 * the first bad item, fills error and returns BankInvalid; events read before it stay in the bank.
 * FindParameter looks a parameter up by name in a parsed event.
 */
#include "EventDescription.h"

#include <Velmor/Utilities/Json.h>

namespace Velmor::Audio
{
// Linear scan; with repeated names the first wins; -1 when none matches.
int EventDescription::FindParameter(const std::string& name) const
{
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name)
      return static_cast<int>(i);
  return -1;
}

namespace
{
// Missing or non-numeric values take the fallback; numbers are narrowed to float.
float number(const Json& value, float fallback)
{
  return value.is_number() ? static_cast<float>(value.number_value()) : fallback;
}

// An absent list succeeds and adds nothing. A non-array, or any non-string or empty entry, fails.
// Names are joined by plain concatenation: "sfx/" and "hit.wav" give "sfx/hit.wav".
bool readFiles(const Json& list, const std::string& folder, std::vector<std::string>& out)
{
  if (list.is_null())
    return true;
  if (!list.is_array())
    return false;
  for (const Json& file : list.array_items())
  {
    if (!file.is_string() || file.string_value().empty())
      return false;
    out.push_back(folder + file.string_value());
  }
  return true;
}

// Exact, case-sensitive match against four names.
bool readTarget(const std::string& name, ParameterTarget& target)
{
  static const std::pair<const char*, ParameterTarget> targets[] = {{"volume", ParameterTarget::Volume},
                                                                    {"pitch", ParameterTarget::Pitch},
                                                                    {"lowpass", ParameterTarget::Lowpass},
                                                                    {"section", ParameterTarget::Section}};
  for (const auto& [text, value] : targets)
    if (name == text)
    {
      target = value;
      return true;
    }
  return false;
}

bool readParameter(const Json& json, ParameterDescription& out, std::string& error)
{
  out.name = json["name"].string_value();
  if (out.name.empty())
  {
    error = "a parameter has no name";
    return false;
  }
  out.minimum = number(json["min"], 0.0f);
  out.maximum = number(json["max"], 1.0f);
  // The negated test also rejects a NaN bound.
  if (!(out.maximum > out.minimum))
  {
    error = "parameter \"" + out.name + "\" has max not above min";
    return false;
  }
  // The default falls back to the minimum and is not checked against the range.
  out.defaultValue = number(json["default"], out.minimum);
  for (const Json& drive : json["drives"].array_items())
  {
    ParameterDrive d;
    if (!readTarget(drive["target"].string_value(), d.target))
    {
      error = "parameter \"" + out.name + "\" drives an unknown target \"" + drive["target"].string_value() +
              "\"";
      return false;
    }
    d.from = number(drive["from"], 0.0f);
    d.to = number(drive["to"], 1.0f);
    out.drives.push_back(d);
  }
  return true;
}

bool readEvent(const Json& json, const std::string& folder, EventDescription& out, std::string& error)
{
  out.path = json["path"].string_value();
  out.guid = json["guid"].string_value();
  // rfind with position 0 is a prefix test.
  if (out.path.rfind("event:/", 0) != 0 || out.guid.empty())
  {
    error = "an event needs a \"path\" starting with event:/ and a \"guid\"";
    return false;
  }
  if (!readFiles(json["samples"], folder, out.samples) || !readFiles(json["sections"], folder, out.sections))
  {
    error = out.path + ": \"samples\" and \"sections\" are lists of file names";
    return false;
  }
  // Exactly one of the two lists must be non-empty; both empty or both given fails.
  if (out.samples.empty() == out.sections.empty())
  {
    error = out.path + ": give either \"samples\" or \"sections\"";
    return false;
  }
  out.is3D = json["3d"].bool_value();
  out.loop = json["loop"].bool_value();
  out.stream = json["stream"].bool_value();
  out.volume = number(json["volume"], 1.0f);
  out.pitch = number(json["pitch"], 1.0f);
  out.pitchRandom = number(json["pitchRandom"], 0.0f);
  out.minDistance = number(json["minDistance"], 1200.0f);
  out.maxDistance = number(json["maxDistance"], 6000.0f);
  out.fadeOut = number(json["fadeOut"], 0.0f);
  out.bar = number(json["bar"], 0.0f);
  // pitchRandom must lie in [0,1), and maxDistance must be strictly above minDistance.
  if (out.volume < 0.0f || out.pitch <= 0.0f || out.pitchRandom < 0.0f || out.pitchRandom >= 1.0f ||
      out.minDistance < 0.0f || out.maxDistance <= out.minDistance || out.fadeOut < 0.0f || out.bar < 0.0f)
  {
    error = out.path + ": a number is out of range";
    return false;
  }
  for (const Json& parameter : json["parameters"].array_items())
  {
    ParameterDescription p;
    if (!readParameter(parameter, p, error))
    {
      error = out.path + ": " + error;
      return false;
    }
    out.parameters.push_back(std::move(p));
  }
  return true;
}
} // namespace

AudioResult ParseBank(const std::string& text, const std::string& folder, Bank& bank, std::string& error)
{
  std::string parseError;
  // The parser's own message is reported when it gives one.
  Json json = Json::parse(text, parseError);
  if (!json.is_object())
  {
    error = parseError.empty() ? "not a JSON object" : parseError;
    return AudioResult::BankInvalid;
  }
  bank.name = json["bank"].string_value();
  bank.guid = json["guid"].string_value();
  if (bank.name.rfind("bank:/", 0) != 0)
  {
    error = "\"bank\" must name the bank as bank:/Name";
    return AudioResult::BankInvalid;
  }
  for (const Json& event : json["events"].array_items())
  {
    auto description = std::make_unique<EventDescription>();
    if (!readEvent(event, folder, *description, error))
      return AudioResult::BankInvalid;
    bank.events.push_back(std::move(description));
  }
  // Entries whose value is not a string are skipped; a repeated path overwrites the earlier guid.
  for (const auto& [path, guid] : json["strings"].object_items())
    if (guid.is_string())
      bank.strings[path] = guid.string_value();
  return AudioResult::Ok;
}
} // namespace Velmor::Audio
