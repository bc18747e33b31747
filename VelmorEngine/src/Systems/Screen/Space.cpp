#include <Velmor/Systems/Screen/Space.h>

#include <Velmor/Systems/UI/UISystem.h>
#include <Velmor/Utilities/Assert.h>

namespace Velmor
{
namespace
{
UI::UISystem& ui()
{
  Assert(UI::UISystem::Instance != nullptr, "UI System not created.");
  return *UI::UISystem::Instance;
}
} // namespace

void Space::Entered(const Json& data)
{
  UI::UISystem& system = ui();
  data_ = data;
  entered_ = true;
  system.Send("s-ent", Json::object{{"name", name_}, {"owner", owner_}, {"data", data}});
}

void Space::Exited()
{
  ui().Send("s-ext", Json::object{{"owner", owner_}});
}

void Space::Message(const std::string& name, const Json& data)
{
  ui().Send("s-msg", Json::object{{"owner", owner_}, {"name", name}, {"data", data.dump()}});
}
} // namespace Velmor
