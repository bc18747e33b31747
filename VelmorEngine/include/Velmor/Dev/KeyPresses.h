#pragma once

// Key presses for runs without a player: real SDL key events for the program's window, handled by
// the program exactly as the player's own

#include <cstddef>
#include <string>
#include <vector>

namespace Velmor::Dev
{
/// Presses and releases the key of that SDL name (Return, Down, Escape...) and prints the
/// milestone; an unknown name is left out (with a milestone saying so) and gives false
bool PressKey(const std::string& name);

/// Keys to press one at a time, in order
class KeyPresses
{
public:
  explicit KeyPresses(std::vector<std::string> names) : names_(std::move(names)) {}

  /// Presses the next key, if any is left
  void PressNext();

private:
  std::vector<std::string> names_;
  std::size_t next_ = 0;
};
} // namespace Velmor::Dev
