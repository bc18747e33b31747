#include "BrowserProcess.h"
#include "ThreadTime.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

extern char** environ;

namespace Velmor::UI
{
namespace
{
// Keeps our pipe ends away from 0-4, so the child's dup2 onto 3 and 4 never meets its own source
int moveHigh(int fd)
{
  int high = fcntl(fd, F_DUPFD_CLOEXEC, 10);
  close(fd);
  return high;
}

// VELMOR_UI_TRACE=1 prints the protocol traffic (shortened) to stderr, for looking into a page
bool tracing()
{
  static const bool on = []
  {
    const char* value = std::getenv("VELMOR_UI_TRACE");
    return value && *value && std::string(value) != "0";
  }();
  return on;
}

void trace(const char* direction, const std::string& text)
{
  std::fprintf(stderr, "%s %.300s\n", direction, text.c_str());
}

std::string temporaryFolder()
{
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmor-ui-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data()))
    return {};
  return buffer.data();
}
} // namespace

BrowserProcess::BrowserProcess(LaunchSettings settings) : settings_(std::move(settings))
{
  // A browser that dies mid-write must not take the game with it: writes then fail with EPIPE
  signal(SIGPIPE, SIG_IGN);
}

BrowserProcess::~BrowserProcess()
{
  Shutdown(std::chrono::milliseconds(2000));
}

std::vector<std::string> BrowserProcess::BaseArguments(const std::string& userDataDirectory)
{
  std::vector<std::string> args = {
      "--remote-debugging-pipe",
      // Pages never reach the network, loopback included; no proxy lookup either
      "--host-resolver-rules=MAP * ~NOTFOUND",
      "--no-proxy-server",
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--disable-extensions",
      "--no-first-run",
      "--disable-breakpad",
      "--mute-audio",
      "--hide-scrollbars",
      // Pages read their own data files under Assets/UI (every request is still checked, see PageSession)
      "--allow-file-access-from-files",
      "--user-data-dir=" + userDataDirectory,
  };
  if (geteuid() == 0)
    args.push_back("--no-sandbox");
  return args;
}

bool BrowserProcess::Start()
{
  if (started_)
    return !exited_;

  userDataDirectory_ = temporaryFolder();
  if (userDataDirectory_.empty())
    return false;

  int commands[2];
  int replies[2];
  if (pipe2(commands, O_CLOEXEC) != 0)
    return false;
  if (pipe2(replies, O_CLOEXEC) != 0)
  {
    close(commands[0]);
    close(commands[1]);
    return false;
  }
  const int childCommands = moveHigh(commands[0]);
  const int childReplies = moveHigh(replies[1]);
  commandFd_ = moveHigh(commands[1]);
  replyFd_ = moveHigh(replies[0]);

  std::vector<std::string> args;
  args.push_back(settings_.executable);
  for (std::string& arg : BaseArguments(userDataDirectory_))
    args.push_back(std::move(arg));
  for (const std::string& arg : settings_.extraArguments)
    args.push_back(arg);
  args.push_back("about:blank");
  std::vector<char*> argv;
  for (std::string& arg : args)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  // VELMOR_BROWSER_LOG names a file for the browser's own messages when a launch needs looking into
  const char* logVariable = std::getenv("VELMOR_BROWSER_LOG");
  std::string logFile = settings_.logFile.empty() && logVariable ? logVariable : settings_.logFile;
  const char* log = logFile.empty() ? "/dev/null" : logFile.c_str();
  posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_adddup2(&actions, childCommands, 3);
  posix_spawn_file_actions_adddup2(&actions, childReplies, 4);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Its own process group, so shutdown can end the renderers together with the browser
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  const int result = posix_spawn(&pid_, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  close(childCommands);
  close(childReplies);

  if (result != 0)
  {
    pid_ = -1;
    close(commandFd_);
    close(replyFd_);
    commandFd_ = replyFd_ = -1;
    std::error_code ignored;
    std::filesystem::remove_all(userDataDirectory_, ignored);
    userDataDirectory_.clear();
    return false;
  }

  wakeFd_ = eventfd(0, EFD_CLOEXEC);
  group_ = pid_;
  started_ = true;
  exited_ = false;
  readerDone_ = false;
  stopWriting_ = false;
  reader_ = std::thread([this] { readLoop(); });
  writer_ = std::thread([this] { writeLoop(); });
  return true;
}

void BrowserProcess::reap(bool block)
{
  if (pid_ <= 0)
    return;
  int status = 0;
  pid_t done;
  do
    done = waitpid(pid_, &status, block ? 0 : WNOHANG);
  while (done < 0 && errno == EINTR);
  if (done == pid_ || (done < 0 && errno == ECHILD))
  {
    pid_ = -1;
    exited_ = true;
  }
}

void BrowserProcess::Shutdown(std::chrono::milliseconds grace)
{
  if (!started_)
    return;

  if (pid_ > 0 && !exited_)
  {
    Send("Browser.close");
    const auto deadline = std::chrono::steady_clock::now() + grace;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline)
    {
      reap(false);
      if (pid_ > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  if (pid_ > 0)
  {
    kill(pid_, SIGKILL);
    reap(true);
  }
  // Helpers still running after the browser ended. A group id is never handed out again while a
  // member of the group lives, so this reaches our processes only
  if (group_ > 0)
    kill(-group_, SIGKILL);
  group_ = -1;

  {
    std::lock_guard lock(writeMutex_);
    stopWriting_ = true;
  }
  writeReady_.notify_all();
  if (wakeFd_ >= 0)
  {
    const std::uint64_t one = 1;
    [[maybe_unused]] ssize_t written = write(wakeFd_, &one, sizeof(one));
  }
  if (writer_.joinable())
    writer_.join();
  if (reader_.joinable())
    reader_.join();

  for (int* fd : {&commandFd_, &replyFd_, &wakeFd_})
    if (*fd >= 0)
    {
      close(*fd);
      *fd = -1;
    }

  if (!userDataDirectory_.empty())
  {
    std::error_code ignored;
    std::filesystem::remove_all(userDataDirectory_, ignored);
    userDataDirectory_.clear();
  }

  {
    std::lock_guard lock(inboxMutex_);
    inbox_.clear();
    replyCallbacks_.clear();
  }
  started_ = false;
  exited_ = true;
}

int BrowserProcess::Send(const std::string& method, const Json& params, const std::string& sessionId,
                         ReplyCallback onReply)
{
  if (!started_ || exited_)
    return 0;
  const int id = nextId_++;
  Json::object message{{"id", id}, {"method", method}, {"params", params}};
  if (!sessionId.empty())
    message["sessionId"] = sessionId;
  std::string text = Json(std::move(message)).dump();
  if (tracing())
    trace(">>", text);
  text.push_back('\0');

  if (onReply)
  {
    std::lock_guard lock(inboxMutex_);
    replyCallbacks_[id] = std::move(onReply);
  }
  {
    std::lock_guard lock(writeMutex_);
    if (stopWriting_)
      return 0;
    writeQueue_.push_back(std::move(text));
  }
  writeReady_.notify_one();
  return id;
}

void BrowserProcess::SetMessageFilter(MessageFilter filter)
{
  std::lock_guard lock(filterMutex_);
  filter_ = std::move(filter);
}

void BrowserProcess::Poll()
{
  if (!started_)
    return;

  std::vector<Json> messages;
  {
    std::lock_guard lock(inboxMutex_);
    messages.swap(inbox_);
  }
  for (const Json& message : messages)
  {
    const Json& id = message["id"];
    if (id.is_number())
    {
      ReplyCallback callback;
      {
        std::lock_guard lock(inboxMutex_);
        auto found = replyCallbacks_.find(id.int_value());
        if (found != replyCallbacks_.end())
        {
          callback = std::move(found->second);
          replyCallbacks_.erase(found);
        }
      }
      if (callback)
        callback(message);
    }
    else if (message["method"].is_string() && eventCallback_)
      eventCallback_(message["method"].string_value(), message["params"],
                     message["sessionId"].string_value());
  }

  // Only after the last message that arrived before the pipe closed
  if (readerDone_ && !exited_)
  {
    std::lock_guard lock(inboxMutex_);
    if (inbox_.empty())
      exited_ = true;
  }
  if (!exited_)
    reap(false);
}

// A screencast frame is megabytes of base64 in one JSON string, which the parser would read and
// copy character by character: it is cut out before the rest is parsed and put back as a string.
// The browser writes the event's method first and the frame's data first among its parameters;
// any other message, or another layout, is parsed as it is. Base64 has no character that JSON
// escapes, so the string ends at the next quote
Json BrowserProcess::ParseMessage(std::string_view text, std::string& error)
{
  constexpr std::string_view framePrefix = "{\"method\":\"Page.screencastFrame\",\"params\":{\"data\":\"";
  const std::size_t last =
      text.starts_with(framePrefix) ? text.find('"', framePrefix.size()) : std::string_view::npos;
  if (last == std::string_view::npos)
    return Json::parse(std::string(text), error);

  std::string rest(framePrefix);
  rest.append(text.substr(last));
  Json message = Json::parse(rest, error);
  if (!error.empty())
    return message;
  Json::object params = message["params"].object_items();
  params["data"] = Json(std::string(text.substr(framePrefix.size(), last - framePrefix.size())));
  Json::object outer = message.object_items();
  outer["params"] = Json(std::move(params));
  return Json(std::move(outer));
}

void BrowserProcess::readLoop()
{
  std::string buffer;
  std::size_t scanned = 0;
  std::vector<char> chunk(1 << 18);
  pollfd fds[2] = {{replyFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};

  for (;;)
  {
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0)
    {
      if (errno == EINTR)
        continue;
      break;
    }
    if (fds[1].revents & POLLIN)
      break;
    if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR)))
      continue;

    const ssize_t count = read(replyFd_, chunk.data(), chunk.size());
    if (count < 0 && (errno == EINTR || errno == EAGAIN))
      continue;
    if (count <= 0)
      break;
    buffer.append(chunk.data(), static_cast<std::size_t>(count));

    std::size_t start = 0;
    for (;;)
    {
      const std::size_t end = buffer.find('\0', scanned);
      if (end == std::string::npos)
      {
        scanned = buffer.size();
        break;
      }
      std::string error;
      const double parseStart = ThreadCpuSeconds();
      const std::string_view whole(buffer.data() + start, end - start);
      if (tracing())
        trace("<<", std::string(whole));
      Json message = ParseMessage(whole, error);
      parseNanoseconds_ += static_cast<std::uint64_t>((ThreadCpuSeconds() - parseStart) * 1e9);
      start = end + 1;
      scanned = start;
      if (!error.empty())
        continue;

      bool consumed = false;
      {
        std::lock_guard lock(filterMutex_);
        if (filter_)
          consumed = filter_(message);
      }
      if (!consumed)
      {
        std::lock_guard lock(inboxMutex_);
        inbox_.push_back(std::move(message));
      }
    }
    if (start > 0)
    {
      buffer.erase(0, start);
      scanned -= start;
    }
  }
  readerDone_ = true;
}

void BrowserProcess::writeLoop()
{
  for (;;)
  {
    std::string text;
    {
      std::unique_lock lock(writeMutex_);
      writeReady_.wait(lock, [this] { return stopWriting_ || !writeQueue_.empty(); });
      if (writeQueue_.empty())
        return;
      text = std::move(writeQueue_.front());
      writeQueue_.pop_front();
    }
    std::size_t offset = 0;
    while (offset < text.size())
    {
      const ssize_t written = write(commandFd_, text.data() + offset, text.size() - offset);
      if (written < 0)
      {
        if (errno == EINTR)
          continue;
        // The browser is gone; the reader will see the end of the pipe
        std::unique_lock lock(writeMutex_);
        writeQueue_.clear();
        writeReady_.wait(lock, [this] { return stopWriting_; });
        return;
      }
      offset += static_cast<std::size_t>(written);
    }
  }
}
} // namespace Velmor::UI
