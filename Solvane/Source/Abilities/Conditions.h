#pragma once

// Held inputs that abilities read every frame instead of binding them: 0 fire (Shoot), 1 the laser

#include <functional>

class Ability;

using Condition = std::function<bool(const Ability*)>;

void RegisterCondition(int id, Condition condition);
/// False for an id nobody registered
bool TestCondition(int id, const Ability* ability);
