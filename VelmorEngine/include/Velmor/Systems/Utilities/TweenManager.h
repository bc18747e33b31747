#pragma once

// The core system that owns every tween; created second, so tweens advance right after timers

#include <Velmor/Systems/System.h>
#include <Velmor/Systems/Utilities/Tween.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Velmor
{
class TweenManager : public System
{
public:
  TweenManager();
  ~TweenManager() override;
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  /// Advances by the application's delta time
  void OnUpdate() override;
  /// Advances the front item of every running tween by deltaTime seconds (whole milliseconds)
  void Update(float deltaTime);

  /// An empty tween; groups are non-negative
  TweenID Create(std::int32_t group);

  /// Group flags stop every tween of a group; a group no tween has used yet is ignored
  void PauseGroup(std::int32_t group);
  void ResumeGroup(std::int32_t group);
  bool IsGroupPaused(std::int32_t group) const;
  /// Erases every tween of a group without callbacks (deferred to the end of a running update)
  void ClearGroup(std::int32_t group);

  /// Tweens held, stopped ones included until they are erased
  std::size_t GetTweenCount() const { return tweens_.size() + incoming_.size(); }

  static TweenManager* Instance;

private:
  friend class TweenID;
  friend class TweenGroup;

  struct Record
  {
    std::int32_t group = 0;
    bool cancelled = false;
    bool paused = false;
    // A queue: items before `head` have finished and are already destroyed
    std::vector<std::unique_ptr<TweenItem>> items;
    std::size_t head = 0;
    std::function<void()> removed;
  };

  Record* find(std::int32_t id);
  void stop(std::int32_t id, bool callRemoved);
  void stop(std::int32_t id, Record& record, bool callRemoved);
  static void popFront(Record& record);
  void flushRemovals();

  std::unordered_map<std::int32_t, Record> tweens_;
  // Tweens created during an update wait here, so the pass never sees its map rehash
  std::unordered_map<std::int32_t, Record> incoming_;
  std::int32_t nextId_ = 0;
  std::vector<bool> groupPaused_;
  std::vector<std::int32_t> removals_;
  bool updating_ = false;
};
} // namespace Velmor
