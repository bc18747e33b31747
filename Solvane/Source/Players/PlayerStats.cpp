/*
 * Stores a player's named integers. Every write goes through store, which clamps to the entry's
 * bounds and dispatches event 0 only on a real change.
 */
#include <Players/PlayerStats.h>

int PlayerStats::Get(const std::string& name)
{
  // operator[] inserts a missing name as 0 without bounds, so reading adds it.
  return entries_[name].value;
}

void PlayerStats::Set(const std::string& name, int value)
{
  store(name, entries_[name], value);
}

void PlayerStats::Add(const std::string& name, int delta)
{
  if (delta == 0)
    return;
  Entry& entry = entries_[name];
  store(name, entry, entry.value + delta);
}

void PlayerStats::SetBounds(const std::string& name, bool hasMinimum, int minimum, bool hasMaximum,
                            int maximum)
{
  // Setting bounds leaves the current value unclamped until the next Set or Add.
  Entry& entry = entries_[name];
  entry.hasMinimum = hasMinimum;
  entry.minimum = minimum;
  entry.hasMaximum = hasMaximum;
  entry.maximum = maximum;
}

void PlayerStats::store(const std::string& name, Entry& entry, int value)
{
  if (entry.hasMinimum && value < entry.minimum)
    value = entry.minimum;
  if (entry.hasMaximum && value > entry.maximum)
    value = entry.maximum;
  if (value == entry.value)
    return;
  StatChangedArgs args;
  args.oldValue = entry.value;
  args.newValue = value;
  args.name = name;
  entry.value = value;
  Dispatch(0, &args);
}
