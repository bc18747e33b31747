#pragma once

/// Gives the game's component types their ids, in the order saved files and tools rely on. Runs
/// first in main, before anything uses a component id
void SetComponentOrder();
