#include <Velmor/Dev/TopScreen.h>

#include <Velmor/Dev/Milestones.h>

#include <Velmor/Systems/Screen/ScreenManager.h>
#include <Velmor/Systems/UI/UISystem.h>

#include <vector>

namespace Velmor::Dev
{
bool TopScreen::Update()
{
  const ScreenManager* screens = ScreenManager::Instance;
  if (!screens)
    return false;

  // The newest screen that is not on its way out takes the player's input
  const Screen* top = nullptr;
  const std::vector<Screen*> overlays = screens->GetOverlays();
  for (auto overlay = overlays.rbegin(); overlay != overlays.rend() && !top; ++overlay)
    if (!(*overlay)->IsRemoved())
      top = *overlay;
  if (!top && screens->GetMainScreen() && !screens->GetMainScreen()->IsRemoved())
    top = screens->GetMainScreen();

  UI::UISystem* ui = UI::UISystem::Instance;
  const int id = top ? top->GetID() : -1;
  const bool changed = id != id_;
  if (changed)
  {
    id_ = id;
    name_ = top ? top->GetSpace().GetName() : std::string();
    since_ = Clock::now();
    settleMark_ = 0;
    inPlace_ = false;
    drawn_ = false;
    if (top)
      Milestone("screen \"%s\" on top", name_);
  }
  // The first page frame that left the browser after the screen came on top
  if (top && !drawn_ && ui && ui->GetPageFrameCount() > 0 && ui->GetPageFrameReceived() >= since_)
  {
    drawn_ = true;
    Milestone("first page frame drawn since \"%s\" came on top", name_);
  }
  return changed;
}

bool TopScreen::IsInPlace()
{
  if (id_ < 0)
    return false;
  UI::UISystem* ui = UI::UISystem::Instance;
  if (!ui || !ui->HasBrowser())
    return true;
  if (!inPlace_)
    askPageIfInPlace();
  return inPlace_;
}

bool TopScreen::IsSettled(std::uint32_t settleMs)
{
  const Clock::time_point now = Clock::now();
  // A page that never answers gets its picture anyway, late
  if (now - since_ >= std::chrono::seconds(30))
    return true;
  UI::UISystem* ui = UI::UISystem::Instance;
  if (!ui || !ui->HasBrowser())
    return now - since_ >= std::chrono::milliseconds(settleMs);

  if (!inPlace_)
  {
    askPageIfInPlace();
    return false;
  }
  const Clock::time_point settledAt = inPlaceAt_ + std::chrono::milliseconds(settleMs);
  if (now < settledAt)
    return false;
  // A page frame comes through a pipe and a decoder, seconds late on a busy machine, and what it
  // shows may be older still: the browser captures the next frame only once the one before last
  // was taken. So the first frame received after the settle time is marked, and the second frame
  // taken after it shows the page as it was then. A page that stopped painting gets its picture
  // after a while
  if (settleMark_ == 0 && ui->GetPageFrameCount() > 0 && ui->GetPageFrameReceived() >= settledAt)
    settleMark_ = ui->GetPageFrameCount();
  return (settleMark_ != 0 && ui->GetPageFrameCount() >= settleMark_ + 2) ||
         now >= settledAt + std::chrono::seconds(10);
}

void TopScreen::askPageIfInPlace()
{
  const Clock::time_point now = Clock::now();
  if (asking_ || now - lastAsked_ < std::chrono::milliseconds(200))
    return;
  asking_ = true;
  lastAsked_ = now;
  // The page marks a screen's element "active" once its entry transition is over; two animation
  // frames later that state has reached the compositor. A screen the page draws nothing for is in
  // place at once (the page handled its arrival before this question, which came after it)
  const int id = id_;
  const std::string question =
      "(async () => {"
      "  const el = document.querySelector('[data-owner=\"" +
      std::to_string(id) +
      "\"]');"
      "  if (!el) return 'none';"
      "  if (el.dataset.state !== 'active') return el.dataset.state || '';"
      "  await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));"
      "  return 'active';"
      "})()";
  std::weak_ptr<int> alive = alive_;
  auto answered = [this, alive, id](const Json& answer)
  {
    if (alive.expired())
      return;
    asking_ = false;
    const std::string& state = answer.string_value();
    if (id == id_ && !inPlace_ && (state == "active" || state == "none"))
    {
      inPlace_ = true;
      inPlaceAt_ = Clock::now();
    }
  };
  UI::UISystem::Instance->Evaluate(question, answered);
}
} // namespace Velmor::Dev
