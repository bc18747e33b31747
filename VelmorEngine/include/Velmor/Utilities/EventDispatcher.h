#pragma once

// Publish/subscribe between managers, systems, entities and components. Handlers run in connection
// order; each dispatch works on a copy of the handler list, so handlers may connect or disconnect
// freely (changes take effect from the next dispatch).

#include <cstring>
#include <unordered_map>
#include <vector>

namespace Velmor
{
/// Empty base of every event's argument record
struct EventArgs
{
};

template <typename EventType> class EventDispatcher
{
public:
  /// A bound member function. Two handlers are equal when object and member function are equal
  class EventHandler
  {
  public:
    template <typename T, typename Args>
    EventHandler(T* object, void (T::*method)(void* sender, Args* args)) : object_(object)
    {
      static_assert(sizeof(method) <= sizeof(method_), "member function pointer too large");
      std::memcpy(method_, &method, sizeof(method));
      invoke_ = [](void* target, const unsigned char* stored, void* sender, EventArgs* args)
      {
        void (T::*bound)(void*, Args*);
        std::memcpy(&bound, stored, sizeof(bound));
        (static_cast<T*>(target)->*bound)(sender, static_cast<Args*>(args));
      };
    }

    void operator()(void* sender, EventArgs* args) const { invoke_(object_, method_, sender, args); }

    bool operator==(const EventHandler& other) const
    {
      return object_ == other.object_ && invoke_ == other.invoke_ &&
             std::memcmp(method_, other.method_, sizeof(method_)) == 0;
    }

    void* Target() const { return object_; }

  private:
    void* object_;
    unsigned char method_[2 * sizeof(void*)] = {};
    void (*invoke_)(void*, const unsigned char*, void*, EventArgs*);
  };

  explicit EventDispatcher(void* sender = nullptr) : sender_(sender) {}

  /// Appends a handler; connecting the same handler twice makes it run twice
  template <typename T, typename Args>
  void Connect(EventType event, T* object, void (T::*method)(void* sender, Args* args))
  {
    static_assert(std::is_base_of_v<EventArgs, Args>, "handler arguments must derive from EventArgs");
    handlers_[event].emplace_back(object, method);
  }

  /// Removes the first equal handler of the event, if any
  template <typename T, typename Args>
  void Disconnect(EventType event, T* object, void (T::*method)(void* sender, Args* args))
  {
    auto found = handlers_.find(event);
    if (found == handlers_.end())
      return;
    EventHandler handler(object, method);
    auto& list = found->second;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (*it == handler)
      {
        list.erase(it);
        return;
      }
  }

  /// Calls a copy of the event's handlers in connection order with (sender, args)
  void Dispatch(EventType event, EventArgs* args)
  {
    auto found = handlers_.find(event);
    if (found == handlers_.end())
      return;
    std::vector<EventHandler> copy = found->second;
    for (const EventHandler& handler : copy)
      handler(sender_, args);
  }

  /// Drops every handler of every event (a recycled entity starts with none)
  void ClearHandlers() { handlers_.clear(); }

  bool HasHandlers(EventType event) const
  {
    auto found = handlers_.find(event);
    return found != handlers_.end() && !found->second.empty();
  }

  void* GetSender() const { return sender_; }
  void SetSender(void* sender) { sender_ = sender; }

private:
  void* sender_;
  std::unordered_map<EventType, std::vector<EventHandler>> handlers_;
};
} // namespace Velmor
