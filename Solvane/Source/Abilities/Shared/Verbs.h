#pragma once

// The verbs of kill messages ("{sender} shot {reciever}"): each ability keeps its lists, and
// all pick from them the same way, with the game's random numbers so that a match replays the same

#include <cstddef>
#include <span>
#include <string>

/// For a draw of the game's random numbers (0 to RandMax) and a list of n verbs: draw ÷ (RandMax ÷
/// (n − 1)), so the first n − 1 are about equally likely and the last comes only with the highest
/// draws
std::size_t VerbIndex(int draw, std::size_t count);
/// A verb of the list (not empty) at the index of a new draw; a list of one draws as well
const std::string& PickVerb(std::span<const std::string> verbs);

/// One of "shot", "popped", "put a hole in": projectiles of Shoot, Scattershot and Synapsis
const std::string& PickShotVerb();

/// "Zapped", or "Electricuted" for the highest draw: the laser's beam and the synapsis zaps
const std::string& PickLaserVerb();
