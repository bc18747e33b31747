#pragma once

// The screen that shows a match, as the game's rules see it: they tell its page about players and
// ask whether it has the input focus, without knowing screens. A world without a screen (tests,
// the headless runner) has the focus and nobody to tell

#include <Velmor/Utilities/Json.h>

#include <string>

namespace Velmor::ECS
{
class World;
}

/// A message of the match screen's space for its page; nothing without a screen
void PostMatchMessage(Velmor::ECS::World* world, const std::string& name, const Velmor::Json& data);
/// Opens a page-only overlay above the match; nothing without a screen manager
void OpenMatchOverlay(const std::string& name, const Velmor::Json& data);
bool HasMatchInputFocus(const Velmor::ECS::World* world);
