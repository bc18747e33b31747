/*
 * Tests the Json value type: reading values of the wrong kind, saturating int conversion, sorted
 * key order for objects, dump round trips, parse errors with a nesting depth limit, and ordering
 * between kinds. The indexing and the accessors never fail on a bad lookup; each returns null or
 * the type's default, which is what the serializer tests rely on.
 */
#include <Velmor/Utilities/Json.h>

#include <gtest/gtest.h>

using Velmor::Json;

TEST(Json, WrongKindReadsDefaultAndMissingKeyReadsNull)
{
  std::string err;
  Json value = Json::parse(R"({"n": 2.5, "s": "text", "b": true, "a": [1, 2], "o": {"k": null}})", err);
  ASSERT_TRUE(err.empty()) << err;
  EXPECT_EQ(value["n"].number_value(), 2.5);
  // int_value truncates 2.5 to 2.
  EXPECT_EQ(value["n"].int_value(), 2);
  EXPECT_EQ(value["s"].number_value(), 0.0);
  EXPECT_EQ(value["n"].string_value(), "");
  EXPECT_FALSE(value["s"].bool_value());
  EXPECT_TRUE(value["b"].bool_value());
  // object_items is empty for an array, while array_items gives its two elements.
  EXPECT_TRUE(value["a"].object_items().empty());
  EXPECT_EQ(value["a"].array_items().size(), 2u);
  EXPECT_TRUE(value["missing"].is_null());
  // An index past the end, or a key looked up on a string, reads null instead of failing.
  EXPECT_TRUE(value["a"][5].is_null());
  EXPECT_TRUE(value["s"]["x"].is_null());
  EXPECT_EQ(value["o"]["k"].type(), Json::NUL);
  EXPECT_EQ(value["a"].type(), Json::ARRAY);
}

// A file may hold any number where a member wants an int
TEST(Json, IntValuesSaturateOutsideTheRangeOfInt)
{
  std::string err;
  Json value = Json::parse(R"([1e300, -1e300, 2147483648, -2147483649, -7.9])", err);
  ASSERT_TRUE(err.empty()) << err;
  // Values beyond int's range clamp to its limits, while in-range fractions are truncated toward
  // zero, so -7.9 gives -7.
  EXPECT_EQ(value[0].int_value(), 2147483647);
  EXPECT_EQ(value[1].int_value(), -2147483647 - 1);
  EXPECT_EQ(value[2].int_value(), 2147483647);
  EXPECT_EQ(value[3].int_value(), -2147483647 - 1);
  EXPECT_EQ(value[4].int_value(), -7);
}

TEST(Json, ObjectsIterateInSortedKeyOrderAndDumpRoundTrips)
{
  std::string err;
  Json value = Json::parse(R"({"zeta": 1, "alpha": [true, null, "q\"\n\u00e9"], "mid": 0.25})", err);
  std::vector<std::string> keys;
  // Keys are visited in sorted order, not in the order the text listed them.
  for (const auto& [key, item] : value.object_items())
    keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"alpha", "mid", "zeta"}));
  EXPECT_EQ(value.dump(), "{\"alpha\":[true,null,\"q\\\"\\n\xC3\xA9\"],\"mid\":0.25,\"zeta\":1}");
  EXPECT_EQ(Json::parse(value.dump(), err), value);
}

TEST(Json, ParseErrorsGiveNullAndText)
{
  // Empty input, unclosed brackets, a trailing comma, a missing colon, a misspelt literal and
  // trailing content each give null plus an error message.
  for (const char* text : {"", "{", "[1,]", "{\"a\" 1}", "nul", "[1] 2"})
  {
    std::string err;
    Json value = Json::parse(text, err);
    EXPECT_TRUE(value.is_null()) << text;
    EXPECT_FALSE(err.empty()) << text;
  }
  // 500 levels of nesting are more than the parser allows, and the error message names the depth.
  std::string deep(500, '['), err;
  deep += std::string(500, ']');
  EXPECT_TRUE(Json::parse(deep, err).is_null());
  EXPECT_NE(err.find("depth"), std::string::npos);
}

TEST(Json, KindsCompareInOrderAndBuildFromValues)
{
  Json object = Json::object{{"x", 1}, {"y", Json::array{"a", false}}};
  EXPECT_EQ(object["y"][0].string_value(), "a");
  // Values of different kinds order by kind first: null comes before numbers and numbers before
  // bools, while the int 3 and the double 3.0 are equal.
  EXPECT_TRUE(Json() < Json(0.0));
  EXPECT_TRUE(Json(5.0) < Json(false));
  EXPECT_EQ(Json(3), Json(3.0));
  EXPECT_NE(Json("3"), Json(3));
  EXPECT_EQ(Json(nullptr), Json());
}
