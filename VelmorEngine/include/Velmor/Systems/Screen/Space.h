#pragma once

// A screen's channel to the page: it announces the screen's arrival and departure and carries its
// messages as page events, and native code can listen to messages sent to the screen

#include <Velmor/Utilities/EventDispatcher.h>
#include <Velmor/Utilities/Json.h>

#include <functional>
#include <string>

namespace Velmor
{
/// A message for a screen, dispatched under its name
struct SpaceMessageArgs : EventArgs
{
  std::string name;
  Json data;
};

class Space : public EventDispatcher<std::string>
{
public:
  /// Takes a page event (name, data) to the page
  using PageEventSink = std::function<void(const std::string& name, const Json& data)>;

  explicit Space(std::string name = {}) : EventDispatcher<std::string>(this), name_(std::move(name)) {}

  /// Installed by the user interface while it runs, cleared (an empty sink) when it goes. Without a
  /// sink every page event is an assertion
  static void SetPageEventSink(PageEventSink sink);

  /// "s-ent" {"name", "owner", "data"}
  void Entered(const Json& data);
  /// "s-ext" {"owner"}
  void Exited();
  /// "s-msg" {"owner", "name", "data": the data's JSON text}
  void Message(const std::string& name, const Json& data);

  const std::string& GetName() const { return name_; }
  int GetOwner() const { return owner_; }
  void SetOwner(int owner) { owner_ = owner; }
  /// Whether the page was told of the screen, and the data it last entered with: announced again
  /// when the page has to be rebuilt
  bool HasEntered() const { return entered_; }
  const Json& GetData() const { return data_; }

private:
  std::string name_;
  int owner_ = 0;
  Json data_;
  bool entered_ = false;
};
} // namespace Velmor
