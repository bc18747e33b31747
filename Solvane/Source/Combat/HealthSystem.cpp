/*
 * Registers the HealthSystem with the engine's system registry.
 */
#include <Combat/HealthSystem.h>

VELMOR_REGISTER_SYSTEM(HealthSystem, true);
