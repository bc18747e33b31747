#pragma once

// Robert Penner's easing equations: progress t from 0 to 1 in, eased progress out. JSON names a
// function by its index in the table below (0 to 30)

#include <Velmor/Utilities/JsonSerializer.h>

namespace Velmor
{
namespace Ease
{
/// An easing function; any float(float) function works, the table's ones survive JSON
using Function = float (*)(float);

float Linear(float t);           // 0
float QuadraticIn(float t);      // 1
float QuadraticOut(float t);     // 2
float QuadraticInOut(float t);   // 3
float CubicIn(float t);          // 4
float CubicOut(float t);         // 5
float CubicInOut(float t);       // 6
float QuarticIn(float t);        // 7
float QuarticOut(float t);       // 8
float QuarticInOut(float t);     // 9
float QuinticIn(float t);        // 10
float QuinticOut(float t);       // 11
float QuinticInOut(float t);     // 12
float SineIn(float t);           // 13
float SineOut(float t);          // 14
float SineInOut(float t);        // 15
float CircularIn(float t);       // 16
float CircularOut(float t);      // 17
float CircularInOut(float t);    // 18
float ExponentialIn(float t);    // 19
float ExponentialOut(float t);   // 20
float ExponentialInOut(float t); // 21
float ElasticIn(float t);        // 22
float ElasticOut(float t);       // 23
float ElasticInOut(float t);     // 24
float BackIn(float t);           // 25
float BackOut(float t);          // 26
float BackInOut(float t);        // 27
float BounceIn(float t);         // 28
float BounceOut(float t);        // 29
float BounceInOut(float t);      // 30

/// Number of functions in the table; also the index written for a function outside it
inline constexpr int Count = 31;

/// The table's function at index 0 to 30; any other index is an assertion naming it
Function FromIndex(int index);
/// The table index of a function, or Count when it is not one of the table's
int IndexOf(Function function);
} // namespace Ease

/// An easing function as its table index
template <> struct JsonSerializer<Ease::Function>
{
  static Json Serialize(const Ease::Function& value);
  /// An index outside 0 to 30 is an assertion
  static void Deserialize(const Json& json, Ease::Function& out);
};
} // namespace Velmor
