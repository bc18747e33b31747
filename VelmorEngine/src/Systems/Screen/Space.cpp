/*
 * Reports a space's entry, exit and messages as named events to one sink, shared by every space
 * and installed through SetPageEventSink; each payload carries owner_.
 */
#include <Velmor/Systems/Screen/Space.h>

#include <Velmor/Utilities/Assert.h>

namespace Velmor
{
namespace
{
Space::PageEventSink& sink()
{
  static Space::PageEventSink installed;
  return installed;
}

void send(const std::string& name, const Json& data)
{
  Assert(static_cast<bool>(sink()), "UI System not created.");
  sink()(name, data);
}
} // namespace

void Space::SetPageEventSink(PageEventSink pageEvents)
{
  sink() = std::move(pageEvents);
}

void Space::Entered(const Json& data)
{
  Assert(static_cast<bool>(sink()), "UI System not created.");
  data_ = data;
  entered_ = true;
  send("s-ent", Json::object{{"name", name_}, {"owner", owner_}, {"data", data}});
}

void Space::Exited()
{
  send("s-ext", Json::object{{"owner", owner_}});
}

void Space::Message(const std::string& name, const Json& data)
{
  // Here data goes as its dumped text, not as a nested value as in Entered.
  send("s-msg", Json::object{{"owner", owner_}, {"name", name}, {"data", data.dump()}});
}
} // namespace Velmor
