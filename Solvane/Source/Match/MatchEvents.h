#pragma once

// Where a match tells the world outside its rules what happened. The game's match screen hands the
// messages to its page; the headless runner writes them to its events file; a match without a sink
// tells nobody. The page's own messages come back to the match by name (GameModeSystem::Receive)

#include <Velmor/Utilities/EventDispatcher.h>
#include <Velmor/Utilities/Json.h>

#include <string>

class MatchEventSink
{
public:
  virtual ~MatchEventSink() = default;

  /// A message for the match's page: "player-death", "player-health", "player-respawn"
  virtual void Message(const std::string& name, const Velmor::Json& data) = 0;
  /// A page the match opens above itself: "game-post" at the end
  virtual void OpenOverlay(const std::string& name, const Velmor::Json& data) = 0;
};

/// A message the match's page sent to the match ("ready"), dispatched under its name
struct PageMessageArgs : Velmor::EventArgs
{
  std::string name;
  Velmor::Json data;
};
