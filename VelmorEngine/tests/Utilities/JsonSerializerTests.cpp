/*
 * Tests the JsonSerializer specialisations for scalars, enums, TimeSpan, math types, Color and
 * lists of colours. Read hands Deserialize an output value already filled with a sentinel, so
 * every case shows whether a field was overwritten and with what. The tests cover the defaults
 * that wrong kinds and missing members read as, the assertions that certain wrong shapes raise,
 * and the sorted key order that Serialize produces.
 */
#include <Velmor/Math/Color.h>
#include <Velmor/Math/Range.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Math/Vector3.h>
#include <Velmor/Testing/Failure.h>
#include <Velmor/Utilities/JsonSerializer.h>

#include <gtest/gtest.h>

using namespace Velmor;

namespace
{
// A parse error fails the test but does not stop it, and the value parsed so far is still
// returned.
Json Parse(const std::string& text)
{
  std::string err;
  Json json = Json::parse(text, err);
  EXPECT_TRUE(err.empty()) << err;
  return json;
}

// out is taken by value and already holds the sentinel, so a result equal to the sentinel means
// nothing was written.
template <typename T> T Read(const std::string& text, T out)
{
  JsonSerializer<T>::Deserialize(Parse(text), out);
  return out;
}

enum class Side
{
  Left,
  Right = 7
};
} // namespace

TEST(JsonSerializer, ScalarsReadDefaultsForWrongKinds)
{
  // Numbers are truncated toward zero, and any value of the wrong kind reads as the type's zero: a
  // quoted number gives 0, the number 1 gives false for a bool, and null gives an empty string.
  EXPECT_EQ(Read<int>("42.9", -1), 42);
  EXPECT_EQ(Read<int>("\"42\"", -1), 0);
  EXPECT_EQ(Read<float>("0.25", -1), 0.25f);
  EXPECT_EQ(Read<float>("true", -1), 0.0f);
  EXPECT_EQ(Read<bool>("true", false), true);
  EXPECT_EQ(Read<bool>("1", true), false);
  EXPECT_EQ(Read<std::string>("\"abc\"", "x"), "abc");
  EXPECT_EQ(Read<std::string>("null", "x"), "");
  // Enums are read as their underlying integer, so 7 maps to Right, and a value that is not a
  // number reads 0, which is Left.
  EXPECT_EQ(Read<Side>("7", Side::Left), Side::Right);
  EXPECT_EQ(Read<Side>("[]", Side::Right), Side::Left);

  EXPECT_EQ(JsonSerializer<int>::Serialize(5).dump(), "5");
  EXPECT_EQ(JsonSerializer<float>::Serialize(0.5f).dump(), "0.5");
  EXPECT_EQ(JsonSerializer<bool>::Serialize(true).dump(), "true");
  EXPECT_EQ(JsonSerializer<std::string>::Serialize("a").dump(), "\"a\"");
  EXPECT_EQ(JsonSerializer<Side>::Serialize(Side::Right).dump(), "7");
}

TEST(JsonSerializer, TimeSpanIsIntegerMilliseconds)
{
  EXPECT_EQ(Read<TimeSpan>("1500", TimeSpan(9)).GetMilliseconds(), 1500);
  // A fractional count of milliseconds is truncated toward zero: -20.7 gives -20.
  EXPECT_EQ(Read<TimeSpan>("-20.7", TimeSpan(9)).GetMilliseconds(), -20);
  EXPECT_EQ(JsonSerializer<TimeSpan>::Serialize(TimeSpan(800)).dump(), "800");
  const char* message = "Timespan is serialized in milliseconds in the form of an integer.";
  // Unlike the scalars, TimeSpan raises an assertion for any value that is not a number instead of
  // reading 0.
  for (const char* text : {"\"1500\"", "null", "{\"ms\": 3}"})
  {
    TimeSpan out(9);
    EXPECT_VELMOR_ASSERTION(JsonSerializer<TimeSpan>::Deserialize(Parse(text), out), message);
  }
}

TEST(JsonSerializer, ObjectsReadMissingMembersAsZero)
{
  Vector2 v = Read<Vector2>(R"({"x": 2.5})", Vector2(7, 7));
  EXPECT_EQ(v.x, 2.5f);
  EXPECT_EQ(v.y, 0.0f);
  // A value that is not an object zeroes every member.
  EXPECT_EQ(Read<Vector2>("3", Vector2(7, 7)), Vector2::Zero);
  Vector3 v3 = Read<Vector3>(R"({"x": 1, "y": "2", "z": -3})", Vector3(7.0f));
  EXPECT_EQ(v3.x, 1.0f);
  EXPECT_EQ(v3.y, 0.0f);
  EXPECT_EQ(v3.z, -3.0f);
  Range range = Read<Range>(R"({"max": 4})", Range(7, 7));
  EXPECT_EQ(range.min, 0.0f);
  EXPECT_EQ(range.max, 4.0f);

  EXPECT_EQ(JsonSerializer<Vector2>::Serialize(Vector2(1, -2)).dump(), R"({"x":1,"y":-2})");
  EXPECT_EQ(JsonSerializer<Vector3>::Serialize(Vector3(1, 2, 3)).dump(), R"({"x":1,"y":2,"z":3})");
  // Keys come out sorted, so max is written before min.
  EXPECT_EQ(JsonSerializer<Range>::Serialize(Range(0.5f, 2)).dump(), R"({"max":2,"min":0.5})");
  Vector2 back;
  // A round trip gives back exactly the same float values, even for 0.1f, which has no exact
  // decimal form.
  JsonSerializer<Vector2>::Deserialize(JsonSerializer<Vector2>::Serialize(Vector2(0.1f, 3e6f)), back);
  EXPECT_EQ(back.x, 0.1f);
  EXPECT_EQ(back.y, 3e6f);
}

TEST(JsonSerializer, ColorPrefersUpperCaseKeysAndDoesNotClamp)
{
  struct Case
  {
    const char* text;
    Color expected;
  } cases[] = {
      {R"({"r": 1, "A": 0.5})", {1, 0, 0, 0.5f}},
      {R"({"R": 0.25, "r": 0.75, "g": 1, "b": 1, "a": 1})", {0.25f, 1, 1, 1}},
      {R"({"R": null, "r": 0.75, "G": "x", "g": 1, "b": 1, "a": 1})", {0.75f, 0, 1, 1}},
      {"{}", {0, 0, 0, 0}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Read<Color>(c.text, Color()), c.expected) << c.text;

  // Colour channels outside [0, 1] are kept as given, with no clamping.
  Color raw = Read<Color>(R"({"r": 2, "g": -1, "b": 0, "a": 1})", Color());
  EXPECT_EQ(raw.r, 2.0f);
  EXPECT_EQ(raw.g, -1.0f);
  EXPECT_EQ(JsonSerializer<Color>::Serialize(Color(1, 0.5f, 0, 0.25f)).dump(),
            R"({"a":0.25,"b":0,"g":0.5,"r":1})");
}

TEST(JsonSerializer, ColorListMustBeAnArray)
{
  std::vector<Color> colors =
      Read<std::vector<Color>>(R"([{"r": 1}, {"G": 1, "a": 1}])", {Color(), Color(), Color()});
  // The output takes the array's length: three colours go in and two come out.
  ASSERT_EQ(colors.size(), 2u);
  EXPECT_EQ(colors[0], Color(1, 0, 0, 0));
  EXPECT_EQ(colors[1], Color(0, 1, 0, 1));
  EXPECT_EQ(JsonSerializer<std::vector<Color>>::Serialize(colors).dump(),
            R"([{"a":0,"b":0,"g":0,"r":1},{"a":1,"b":0,"g":1,"r":0}])");

  const char* message = "Colors must be an array of colors (i.e. \"colors\": [ { \"r\": 1.0f ... } ] )";
  for (const char* text : {R"({"r": 1})", "null", "\"red\""})
  {
    std::vector<Color> out(1);
    // When the assertion is raised, the output list keeps its size of 1.
    EXPECT_VELMOR_ASSERTION(JsonSerializer<std::vector<Color>>::Deserialize(Parse(text), out), message);
    EXPECT_EQ(out.size(), 1u);
  }
}
