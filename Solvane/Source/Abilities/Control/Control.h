#pragma once

#include <Abilities/Ability.h>

#include <cstdint>

namespace Velmor::ECS
{
struct CollisionEventArgs;
}
struct PlayerFrameArgs;

/// Every player's movement and facing (sticks, or W A S D and the mouse), the stun display and the
/// debug cheats of a match configured with "cheats": true (toggle with Back or "M"; then D-pad right
/// or "N" kills, D-pad left or "L" heals)
class Control : public Ability
{
public:
  explicit Control(AbilityManager* manager);

  void OnAdded() override;
  void OnRemoved() override;

  /// Shows the spinning stun image for that long; ignored while one is shown
  void Stun(float seconds);
  bool IsStunned() const { return hasStunImage_; }

  /// The direction the held keys ask for, in degrees: the first match of W+A, W+D, A+S, D+S, W, A,
  /// S, D; false when none is held
  static bool KeyboardAngle(bool w, bool a, bool s, bool d, float& degrees);

  /// Takes a claim of the cause on the player's movement: while any is held, Control leaves the
  /// controller alone (the game mode and the vortex hold the players still)
  void DisableMovement(HoldCause cause) { movementHolds_.Take(cause); }
  /// Gives back one claim of the cause
  void EnableMovement(HoldCause cause) { movementHolds_.Release(cause); }
  bool IsMovementEnabled() const { return !movementHolds_.IsHeld(); }

  bool stunnable = true;

private:
  void onContact(void* sender, Velmor::ECS::CollisionEventArgs* args);
  void onFrame(void* sender, PlayerFrameArgs* args);
  void toggleCheats();
  void cheatKill();
  void cheatHeal();
  void endStun();

  Velmor::ECS::World* world_ = nullptr;
  Velmor::TweenID stunSpin_;
  std::uint32_t stunImage_ = 0;
  bool hasStunImage_ = false;
  Claims movementHolds_;
};
