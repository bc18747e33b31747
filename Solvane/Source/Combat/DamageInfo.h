#pragma once

// What one hit was: the amount, the kind of source, the player who sent it and a verb. A record is
// shared by the victim's health, the projectile that carried it and the game mode, and becomes the
// template of the kill message ("{sender}" and "{reciever}" are replaced with player names)

#include <memory>
#include <string>

enum DamageKind
{
  DAMAGE_PLAYER = 0,
  DAMAGE_ENVIRONMENT = 1,
  DAMAGE_END_GAME = 2
};

inline constexpr int DamageKindCount = 3;

class DamageInfo
{
public:
  DamageInfo(float amount, int kind, int sender) : amount(amount), kind(kind), sender(sender) {}
  virtual ~DamageInfo() = default;

  /// The kill message template
  virtual std::string GetMessage() const;

  /// Health points; a negative amount heals
  float amount;
  int kind;
  /// The playerID of the player who dealt it; 0 when there is none
  int sender;
};

/// Damage a player dealt
class VerbDamage : public DamageInfo
{
public:
  VerbDamage(float amount, int sender, std::string verb)
      : DamageInfo(amount, DAMAGE_PLAYER, sender), verb(std::move(verb))
  {
  }
  std::string GetMessage() const override;

  std::string verb;
};

/// Damage from the arena itself
class VerbEnvironment : public DamageInfo
{
public:
  VerbEnvironment(float amount, std::string verb)
      : DamageInfo(amount, DAMAGE_ENVIRONMENT, 0), verb(std::move(verb))
  {
  }
  std::string GetMessage() const override;

  std::string verb;
};

/// The end of a match: kills through any health
class VerbEndGame : public DamageInfo
{
public:
  VerbEndGame();
  std::string GetMessage() const override;

  std::string verb;
};

/// The debug kill: counts as the player's own kill
class CheatDeathInfo : public DamageInfo
{
public:
  explicit CheatDeathInfo(int sender) : DamageInfo(0.0f, DAMAGE_PLAYER, sender) {}
  std::string GetMessage() const override;
};

/// The record every ability makes for a hit
inline std::shared_ptr<DamageInfo> MakeVerbDamage(float amount, int sender, const std::string& verb)
{
  return std::make_shared<VerbDamage>(amount, sender, verb);
}
