#pragma once

// The screen on top, as the player sees it: which one it is, since when, and whether the page has
// it in place (its entry transition over) and on show. Prints a milestone when a screen comes on
// top and when the first page frame drawn after that arrives

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace Velmor::Dev
{
class TopScreen
{
public:
  /// Looks at the screen manager once a frame; true when another screen came on top (or none is)
  bool Update();

  /// Id of the top screen, -1 while there is none
  int GetId() const { return id_; }
  const std::string& GetName() const { return name_; }

  /// The page has the top screen in place (its entry transition over), or there is no browser to
  /// wait for; asks the page while it has not
  bool IsInPlace();

  /// The top screen has been there for the settle time, and the page frame on show is that recent.
  /// Without a browser only the time counts; a page that never answers is taken as settled late
  bool IsSettled(std::uint32_t settleMs);

private:
  using Clock = std::chrono::steady_clock;

  void askPageIfInPlace();

  int id_ = -1;
  std::string name_;
  Clock::time_point since_;
  bool drawn_ = false;
  /// The page frame count when the first frame after the settle time was taken, or 0
  std::uint64_t settleMark_ = 0;
  /// The page reported the top screen in place (its entry transition over)
  bool inPlace_ = false;
  Clock::time_point inPlaceAt_;
  bool asking_ = false;
  Clock::time_point lastAsked_;
  /// Lets the page's late answers know whether this watch still exists
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
} // namespace Velmor::Dev
