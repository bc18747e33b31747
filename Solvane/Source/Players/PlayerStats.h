#pragma once

#include <Velmor/Utilities/EventDispatcher.h>

#include <map>
#include <string>

/// Change event 0's arguments
struct StatChangedArgs : Velmor::EventArgs
{
  int oldValue = 0;
  int newValue = 0;
  std::string name;
};

/// A player's named integers ("kills", "deaths", toggles), each with optional bounds. A name read
/// for the first time is 0 without bounds. Dispatches event 0 whenever a stored value changes
class PlayerStats : public Velmor::EventDispatcher<int>
{
public:
  struct Entry
  {
    int value = 0;
    bool hasMinimum = false;
    int minimum = 0;
    bool hasMaximum = false;
    int maximum = 0;
  };

  PlayerStats() : EventDispatcher<int>(this) {}
  /// Copies the values; the copy has no subscribers
  PlayerStats(const PlayerStats& other) : EventDispatcher<int>(this), entries_(other.entries_) {}
  PlayerStats& operator=(const PlayerStats& other)
  {
    entries_ = other.entries_;
    return *this;
  }

  int Get(const std::string& name);
  /// Clamped into the bounds present
  void Set(const std::string& name, int value);
  /// Nothing for 0; otherwise clamped like Set
  void Add(const std::string& name, int delta);
  void Increment(const std::string& name) { Add(name, 1); }
  void SetBounds(const std::string& name, bool hasMinimum, int minimum, bool hasMaximum, int maximum);

  const std::map<std::string, Entry>& GetEntries() const { return entries_; }

private:
  void store(const std::string& name, Entry& entry, int value);

  std::map<std::string, Entry> entries_;
};
