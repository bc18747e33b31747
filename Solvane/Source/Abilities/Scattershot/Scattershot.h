#pragma once

#include <Abilities/Ability.h>

#include <Velmor/Math/Color.h>
#include <Velmor/Math/Vector2.h>
#include <Velmor/Systems/Audio/SoundCue.h>
#include <Velmor/Systems/Utilities/Timer.h>
#include <Velmor/Utilities/TimeSpan.h>

#include <cstdint>

namespace Velmor::ECS
{
class Entity;
}

/// A charged shotgun on the right shoulder or the middle mouse button: holding charges in steps,
/// letting go fires. Uncharged it sprays maxPellets pellets over `arc` degrees; each step takes one
/// pellet away and makes the rest harder and faster, until a single big pellet is left. Every shot
/// throws the shooter back and starts the cooldown. A "Scatter" picture behind the creature shows
/// the pellets of the next shot. "Megashot" charges for one big pellet only, fired at full charge
class Scattershot : public Ability
{
public:
  explicit Scattershot(AbilityManager* manager);

  void OnAdded() override;
  void OnRemoved() override;

  /// What pressing the button does: starts a charge when ready
  void Press();
  /// What letting go does: fires the charge, unless cooling down
  void Release();

  /// Pellets fly on a physics layer that does not collide with itself: a shot's pellets leave from
  /// one point, and the pellets of two shooters pass through each other
  static constexpr std::uint64_t PelletLayer = 40;

  /// From a shot to the next possible charge
  Velmor::TimeSpan cooldown{2000};
  /// Of the next shot; "Megashot": the charge, 0 to 1 in quarters
  float pellets = 0.0f;
  /// Degrees over which one shot's pellets spread
  float arc = 145.0f;
  /// No charge is under way
  bool released = true;
  /// A charge may start
  bool ready = true;
  float baseSpeed = 30.0f;
  /// Pellet speed = baseSpeed × speedFactor
  float speedFactor = 0.2f;
  /// Of each pellet
  float damage = 10.0f;
  /// Of an uncharged shot; a full charge is maxPellets − 1 steps
  float maxPellets = 5.0f;
  float pelletScale = 1.0f;
  /// The single pellet of a full charge is scaled to bigScale × 3
  float bigScale = 3.0f;
  /// Impulse against the facing per charge level
  float recoil = 60.0f;
  Velmor::TimeSpan chargeStep{330};
  Velmor::TimeSpan megaStep{1000};

  Velmor::ECS::Entity* GetIndicator() const;
  /// Running while the charge grows
  const Velmor::TimerID& GetChargeTimer() const { return chargeTimer_; }

private:
  void startCharge();
  void megaCharge();
  void fire();
  void fireSingle();
  /// One pellet from the muzzle along the direction; `big` is the single pellet of a full charge
  Velmor::ECS::Entity* firePellet(const Velmor::Vector2& from, const Velmor::Vector2& direction, float level,
                                  bool big);
  /// Throws the creature back against its facing by level × recoil
  void kick(const Velmor::Vector2& facing, float level);
  /// The picture of `count` pellets; with `scaled` the table's size for it as well
  void showCharge(int count, bool scaled);
  void tintIndicator(const Velmor::Color& tint);
  void setIndicatorScale(float scale);
  Velmor::Color teamColour() const;
  /// At the creature, for a listener at the camera
  void play(Velmor::SoundCue& cue);

  std::uint32_t indicator_ = 0;
  Velmor::TimerID chargeTimer_;
  Velmor::SoundCue chargeSound_{"event:/SFX/Player/Attacks/scatterCharge"};
  Velmor::SoundCue shootManySound_{"event:/SFX/Player/Attacks/scatterShootMany"};
  Velmor::SoundCue shootOneSound_{"event:/SFX/Player/Attacks/scatterShootOne"};
};
