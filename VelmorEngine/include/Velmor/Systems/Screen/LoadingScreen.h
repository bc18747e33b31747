#pragma once

#include <Velmor/Systems/Screen/Screen.h>

namespace Velmor
{
/// The overlay shown while a match is prepared
class LoadingScreen : public OverlayScreen
{
public:
  LoadingScreen() : OverlayScreen("loading") {}
};
} // namespace Velmor
