#include <Players/TeamColours.h>

#include <cstdint>

// Picks one of four colours by team; teamID & 3 cycles them, so team 5 uses index 1.
Velmor::Color GetTeamColour(int teamID)
{
  static const std::uint32_t colours[] = {0xFFFFFFFFu, 0xFFA1FF73u, 0xFF00E4FFu, 0xFFFFF200u};
  return Velmor::Color(colours[teamID & 3]);
}
