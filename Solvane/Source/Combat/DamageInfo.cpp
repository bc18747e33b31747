/*
 * Returns each damage kind's kill message template; the braced placeholders are left for the
 * caller to fill with player names.
 */
#include <Combat/DamageInfo.h>

#include <limits>

std::string DamageInfo::GetMessage() const
{
  return "{reciever} was killed.";
}

std::string VerbDamage::GetMessage() const
{
  return "{sender} " + verb + " {reciever}";
}

std::string VerbEnvironment::GetMessage() const
{
  return verb + " {reciever}";
}

// Uses the largest float as the amount and 0 as the sender.
VerbEndGame::VerbEndGame()
    : DamageInfo(std::numeric_limits<float>::max(), DAMAGE_END_GAME, 0),
      verb("your genepool has been eradicated!")
{
}

std::string VerbEndGame::GetMessage() const
{
  return "{reciever} " + verb;
}

std::string CheatDeathInfo::GetMessage() const
{
  return "{sender} cheated";
}
