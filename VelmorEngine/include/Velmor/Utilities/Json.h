#pragma once

// An immutable JSON value: numbers are doubles, a wrong-kind read returns the kind's default, a
// missing key reads null, objects keep their keys sorted. Copies share the underlying value.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Velmor
{
class Json
{
public:
  /// The kinds, in this order
  enum Type
  {
    NUL,
    NUMBER,
    BOOL,
    STRING,
    ARRAY,
    OBJECT
  };

  using array = std::vector<Json>;
  using object = std::map<std::string, Json>;

  Json() noexcept;
  Json(std::nullptr_t) noexcept;
  Json(double value);
  Json(int value);
  Json(bool value);
  Json(const std::string& value);
  Json(std::string&& value);
  Json(const char* value);
  Json(const array& values);
  Json(array&& values);
  Json(const object& values);
  Json(object&& values);
  // No implicit conversion from pointers other than const char*
  Json(void*) = delete;

  Type type() const;
  bool is_null() const { return type() == NUL; }
  bool is_number() const { return type() == NUMBER; }
  bool is_bool() const { return type() == BOOL; }
  bool is_string() const { return type() == STRING; }
  bool is_array() const { return type() == ARRAY; }
  bool is_object() const { return type() == OBJECT; }

  double number_value() const;
  int int_value() const;
  bool bool_value() const;
  const std::string& string_value() const;
  const array& array_items() const;
  const object& object_items() const;

  /// Element i of an array, null when out of range or not an array
  const Json& operator[](size_t i) const;
  /// Member of an object, null when missing or not an object
  const Json& operator[](const std::string& key) const;

  /// Compact JSON text
  std::string dump() const;
  void dump(std::string& out) const;

  /// Parses JSON text; on failure returns null and sets err. Nesting deeper than 200 is an error
  static Json parse(const std::string& text, std::string& err);

  bool operator==(const Json& other) const;
  bool operator!=(const Json& other) const { return !(*this == other); }
  bool operator<(const Json& other) const;

  struct Value;

private:
  std::shared_ptr<const Value> value_;
};
} // namespace Velmor
