#pragma once

// JsonSerializer<T>: the JSON form of each value type. Serialize builds the value; Deserialize writes
// into an existing object and never creates a default one. Wrong kinds read as their defaults
// (0, false, empty) except where a reader asserts. Other modules specialise it for their own types
// beside them (Color in Graphics, display modes beside the window)

#include <Velmor/Utilities/Json.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <string>
#include <type_traits>
#include <vector>

namespace Velmor
{
template <typename T> struct JsonSerializer;

/// Enumerations are numbers
template <typename T>
requires std::is_enum_v<T>
struct JsonSerializer<T>
{
  static Json Serialize(const T& value) { return Json(static_cast<int>(value)); }
  static void Deserialize(const Json& json, T& out) { out = static_cast<T>(json.int_value()); }
};

template <> struct JsonSerializer<int>
{
  static Json Serialize(const int& value) { return Json(value); }
  static void Deserialize(const Json& json, int& out) { out = json.int_value(); }
};

template <> struct JsonSerializer<float>
{
  static Json Serialize(const float& value) { return Json(static_cast<double>(value)); }
  static void Deserialize(const Json& json, float& out) { out = static_cast<float>(json.number_value()); }
};

template <> struct JsonSerializer<bool>
{
  static Json Serialize(const bool& value) { return Json(value); }
  static void Deserialize(const Json& json, bool& out) { out = json.bool_value(); }
};

template <> struct JsonSerializer<std::string>
{
  static Json Serialize(const std::string& value) { return Json(value); }
  static void Deserialize(const Json& json, std::string& out) { out = json.string_value(); }
};

/// Milliseconds as an integer; anything but a number is an assertion
template <> struct JsonSerializer<TimeSpan>
{
  static Json Serialize(const TimeSpan& value);
  static void Deserialize(const Json& json, TimeSpan& out);
};

/// A member of an object as a float; missing or not a number reads 0
float JsonFloatMember(const Json& json, const std::string& key);
} // namespace Velmor
