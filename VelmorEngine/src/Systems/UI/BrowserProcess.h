#pragma once

// The browser process behind the user interface: a real Chromium started by the game and driven
// over its DevTools pipe (commands on the child's fd 3, replies and events on its fd 4, each
// message one NUL-terminated JSON text). No TCP port is ever opened.
//
// Readers who know embedded-browser frameworks will look here for the render-process,
// browser-process and resource-bundle handlers: they have no counterpart. The page's script
// engine runs in Chromium's own renderer process, the `Game` object is installed by a start-up
// script (see GameExtension.h), and localized strings and resource packs are Chromium's business.

#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Utilities/Json.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Velmor::UI
{
/// Owns the browser process and the pipe. Commands may be queued from any thread and never block;
/// replies and events are delivered on the main thread by `Poll`
class BrowserProcess
{
public:
  /// The whole reply ({"id", "result"} or {"id", "error"}), on the main thread
  using ReplyCallback = std::function<void(const Json& reply)>;
  /// Sees every incoming message on the reader thread first; returns true when it consumed it.
  /// Used for what must not wait for the main thread (screencast frames, request checks)
  using MessageFilter = std::function<bool(const Json& message)>;
  /// An event (a message with a method and no id), on the main thread
  using EventCallback =
      std::function<void(const std::string& method, const Json& params, const std::string& sessionId)>;

  explicit BrowserProcess(LaunchSettings settings = {});
  ~BrowserProcess();

  BrowserProcess(const BrowserProcess&) = delete;
  BrowserProcess& operator=(const BrowserProcess&) = delete;

  /// The switches every launch uses, before the extra ones
  static std::vector<std::string> BaseArguments(const std::string& userDataDirectory);

  /// Creates the temporary profile folder and starts the process; false when it cannot start
  bool Start();

  /// Asks the browser to close, waits up to `grace` for it to exit, then kills it. Removes the
  /// profile folder. Safe to call more than once
  void Shutdown(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

  /// Queues a command; returns its id (0 when the process is not running). Thread-safe, never blocks
  int Send(const std::string& method, const Json& params = Json::object{}, const std::string& sessionId = {},
           ReplyCallback onReply = {});

  void SetMessageFilter(MessageFilter filter);
  void SetEventCallback(EventCallback callback) { eventCallback_ = std::move(callback); }

  /// Main thread: delivers every queued reply and event, then notices an exited process. Never waits
  void Poll();

  /// Started and neither shut down nor exited
  bool IsRunning() const { return started_ && !exited_; }
  /// The process ended or closed its end of the pipe on its own
  bool HasExited() const { return exited_; }

  pid_t GetProcessId() const { return pid_; }
  /// One message of the browser's as JSON, the same as Json::parse gives; screencast frames are
  /// read without running their image data through the parser
  static Json ParseMessage(std::string_view text, std::string& error);
  /// CPU time the reader thread spent turning the browser's messages into JSON values so far
  double GetParseSeconds() const { return static_cast<double>(parseNanoseconds_.load()) * 1e-9; }
  const std::string& GetUserDataDirectory() const { return userDataDirectory_; }

private:
  void readLoop();
  void writeLoop();
  void reap(bool block);

  LaunchSettings settings_;
  std::string userDataDirectory_;
  pid_t pid_ = -1;
  pid_t group_ = -1;
  int commandFd_ = -1;
  int replyFd_ = -1;
  int wakeFd_ = -1;
  bool started_ = false;
  std::atomic<bool> exited_{false};
  std::atomic<bool> readerDone_{false};
  std::atomic<std::uint64_t> parseNanoseconds_{0};
  std::atomic<int> nextId_{1};

  std::thread reader_;
  std::thread writer_;

  std::mutex writeMutex_;
  std::condition_variable writeReady_;
  std::deque<std::string> writeQueue_;
  bool stopWriting_ = false;

  std::mutex inboxMutex_;
  std::vector<Json> inbox_;
  std::unordered_map<int, ReplyCallback> replyCallbacks_;

  std::mutex filterMutex_;
  MessageFilter filter_;
  EventCallback eventCallback_;
};
} // namespace Velmor::UI
