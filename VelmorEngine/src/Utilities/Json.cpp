/*
 * Stores JSON values as a shared pointer to a variant of null, double, bool, string, array and
 * object, with an empty pointer standing for null. Parsing runs nlohmann's SAX parser into a
 * Builder, which assembles these values on a stack of open containers and bounds their depth.
 * Dumping converts the tree back into an nlohmann::json and lets that library format the text.
 * Accessors never throw on the wrong type: they return zero, false, or a reference to a
 * function-local static empty string, array, object or null.
 */
#include <Velmor/Utilities/Json.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <variant>

namespace Velmor
{
struct Json::Value
{
  // type() casts this variant's index straight to Json::Type, so Type's enumerators must keep the
  // same order and values as these alternatives.
  std::variant<std::monostate, double, bool, std::string, Json::array, Json::object> data;
};

namespace
{
// These statics are returned by reference, so an accessor called on a value of another type still
// hands back a reference that outlives the call.
const std::string& emptyString()
{
  static const std::string value;
  return value;
}
const Json::array& emptyArray()
{
  static const Json::array value;
  return value;
}
const Json::object& emptyObject()
{
  static const Json::object value;
  return value;
}
const Json& nullJson()
{
  static const Json value;
  return value;
}

// Most containers the Builder keeps open at once; the 201st nested array or object fails the
// parse.
constexpr int kMaxDepth = 200;

// Builds our values straight from nlohmann's SAX events, so no intermediate tree is made and
// nesting depth is bounded before anything recursive can run
class Builder : public nlohmann::json_sax<nlohmann::json>
{
public:
  // Set by put when a value completes with no container open, which is the top-level value.
  Json result;
  // Holds only the first failure message, because fail never overwrites it.
  std::string error;

  bool null() override { return put(Json(nullptr)); }
  bool boolean(bool value) override { return put(Json(value)); }
  // Every number is held as a double, so integers are converted here; above 2^53 not every integer
  // has an exact double.
  bool number_integer(number_integer_t value) override { return put(Json(static_cast<double>(value))); }
  bool number_unsigned(number_unsigned_t value) override { return put(Json(static_cast<double>(value))); }
  bool number_float(number_float_t value, const string_t&) override { return put(Json(value)); }
  bool string(string_t& value) override { return put(Json(std::move(value))); }
  // Returning false from a SAX callback stops nlohmann's parse, which then returns false to
  // Json::parse.
  bool binary(binary_t&) override { return fail("binary values are not JSON"); }

  bool start_object(std::size_t) override { return open(Frame{true, {}, {}, {}}); }
  // The key waits in the open object frame until the next value arrives, when put moves it into
  // members.
  bool key(string_t& value) override
  {
    stack_.back().key = std::move(value);
    return true;
  }
  // The finished container is moved out before close pops its frame, then added to the enclosing
  // container or made the result.
  bool end_object() override { return close(Json(std::move(stack_.back().members))); }
  bool start_array(std::size_t) override { return open(Frame{false, {}, {}, {}}); }
  bool end_array() override { return close(Json(std::move(stack_.back().items))); }

  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override
  {
    return fail(ex.what());
  }

private:
  struct Frame
  {
    bool isObject;
    std::string key;
    Json::array items;
    Json::object members;
  };
  std::vector<Frame> stack_;

  bool fail(const std::string& text)
  {
    if (error.empty())
      error = text;
    return false;
  }
  bool open(Frame frame)
  {
    // Checked before pushing, so the stack never holds more than kMaxDepth frames.
    if (static_cast<int>(stack_.size()) >= kMaxDepth)
      return fail("exceeded maximum nesting depth");
    stack_.push_back(std::move(frame));
    return true;
  }
  bool close(Json value)
  {
    stack_.pop_back();
    return put(std::move(value));
  }
  bool put(Json value)
  {
    if (stack_.empty())
      result = std::move(value);
    else if (stack_.back().isObject)
      stack_.back().members[std::move(stack_.back().key)] = std::move(value);
    else
      stack_.back().items.push_back(std::move(value));
    return true;
  }
};

nlohmann::json toNlohmann(const Json& value)
{
  switch (value.type())
  {
  case Json::NUL:
    return nullptr;
  case Json::NUMBER:
  {
    double number = value.number_value();
    // Whole numbers are written without a fraction, like the integers they usually are
    if (std::isfinite(number) && std::trunc(number) == number && std::fabs(number) < 9.007199254740992e15)
      return static_cast<std::int64_t>(number);
    // Reached for fractions, for NaN and infinity, and for magnitudes of 2^53 and above: 3.0 was
    // written as the integer 3 above, while 2.5 stays a double here, and nlohmann dumps NaN and
    // infinity as null.
    return number;
  }
  case Json::BOOL:
    return value.bool_value();
  case Json::STRING:
    return value.string_value();
  case Json::ARRAY:
  {
    nlohmann::json out = nlohmann::json::array();
    for (const Json& item : value.array_items())
      out.push_back(toNlohmann(item));
    return out;
  }
  case Json::OBJECT:
  {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, item] : value.object_items())
      out[key] = toNlohmann(item);
    return out;
  }
  }
  // Reached only if type() yields a value outside the enumerators handled above.
  return nullptr;
}
} // namespace

// Default and nullptr construction both leave value_ empty, which type() reads as NUL.
Json::Json() noexcept = default;
Json::Json(std::nullptr_t) noexcept {}
Json::Json(double value) : value_(std::make_shared<Value>(Value{value})) {}
Json::Json(int value) : value_(std::make_shared<Value>(Value{static_cast<double>(value)})) {}
Json::Json(bool value) : value_(std::make_shared<Value>(Value{value})) {}
Json::Json(const std::string& value) : value_(std::make_shared<Value>(Value{value})) {}
Json::Json(std::string&& value) : value_(std::make_shared<Value>(Value{std::move(value)})) {}
Json::Json(const char* value) : value_(std::make_shared<Value>(Value{std::string(value)})) {}
Json::Json(const array& values) : value_(std::make_shared<Value>(Value{values})) {}
Json::Json(array&& values) : value_(std::make_shared<Value>(Value{std::move(values)})) {}
Json::Json(const object& values) : value_(std::make_shared<Value>(Value{values})) {}
Json::Json(object&& values) : value_(std::make_shared<Value>(Value{std::move(values)})) {}

Json::Type Json::type() const
{
  return value_ ? static_cast<Type>(value_->data.index()) : NUL;
}

double Json::number_value() const
{
  return is_number() ? std::get<double>(value_->data) : 0.0;
}

int Json::int_value() const
{
  // Numbers come from files: beyond int's range they saturate instead of being undefined
  const double number = number_value();
  if (std::isnan(number))
    return 0;
  if (number >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (number <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  // Truncates toward zero: -2.7 gives -2, 3e9 gives INT_MAX, and a non-number reads as 0.
  return static_cast<int>(number);
}

bool Json::bool_value() const
{
  return is_bool() ? std::get<bool>(value_->data) : false;
}

const std::string& Json::string_value() const
{
  return is_string() ? std::get<std::string>(value_->data) : emptyString();
}

const Json::array& Json::array_items() const
{
  return is_array() ? std::get<array>(value_->data) : emptyArray();
}

const Json::object& Json::object_items() const
{
  return is_object() ? std::get<object>(value_->data) : emptyObject();
}

// An index out of range or a non-array gives the shared null, so chained lookups such as
// json["a"][0] never throw.
const Json& Json::operator[](size_t i) const
{
  const array& items = array_items();
  return i < items.size() ? items[i] : nullJson();
}

const Json& Json::operator[](const std::string& key) const
{
  const object& members = object_items();
  auto found = members.find(key);
  return found == members.end() ? nullJson() : found->second;
}

void Json::dump(std::string& out) const
{
  // Appends to out without clearing it; -1 gives compact output, false keeps non-ASCII characters
  // as UTF-8, and replace substitutes U+FFFD for invalid UTF-8 instead of throwing.
  out += toNlohmann(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Json::dump() const
{
  std::string out;
  dump(out);
  return out;
}

Json Json::parse(const std::string& text, std::string& err)
{
  Builder builder;
  // The true argument makes the parse strict, so text left after the value is an error.
  bool ok = nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, true);
  if (!ok)
  {
    // The fallback covers a failed parse for which the Builder recorded no message.
    err = builder.error.empty() ? "invalid JSON" : builder.error;
    return Json();
  }
  err.clear();
  return builder.result;
}

bool Json::operator==(const Json& other) const
{
  // The same pointer, including two empty ones, is equal without looking at contents.
  if (value_ == other.value_)
    return true;
  if (type() != other.type())
    return false;
  // Guards the dereference below, since a null value has an empty value_.
  if (is_null())
    return true;
  // Both have the same type here, so the variant compares the held values; arrays and objects
  // compare element by element through Json's own operators.
  return value_->data == other.value_->data;
}

bool Json::operator<(const Json& other) const
{
  if (value_ == other.value_)
    return false;
  // Values order by type first, so a null sorts before any number whatever its contents.
  if (type() != other.type())
    return type() < other.type();
  if (is_null())
    return false;
  return value_->data < other.value_->data;
}
} // namespace Velmor
