// The abilities a player may take into a match, with the mutations each one knows. Control and
// Shoot are built into every creature and are never chosen. The game refuses an ability it has
// not registered, so the lobby offers only the entries marked available; an ability's issue
// flips its flag when the game gains it.
export const BUILT_IN = Object.freeze([
  { name: 'Shoot', summary: 'Aim with the right stick or the mouse' },
]);

export const ABILITIES = [
  { name: 'Bomb', available: true, summary: 'Trail a chain of bombs and drop them in your wake', mutations: ['Mine', 'Spider', 'Stun'] },
  { name: 'Dash', available: true, summary: 'Throw yourself forward, then recharge', mutations: ['Blink', 'Double', 'Ram', 'Rush'] },
  { name: 'Laser', available: true, summary: 'Stand still and hold a beam on your prey', mutations: [] },
  { name: 'Poison', available: true, summary: 'Spill a pool that eats at whoever swims in it', mutations: ['Buff', 'Contagion', 'Mark', 'Slow', 'Trail'] },
  { name: 'Scattershot', available: true, summary: 'Charge, then release a spray of pellets', mutations: ['Bigshot', 'Coolshot', 'Megashot', 'Powershot', 'Quickshot'] },
  { name: 'Shield', available: true, summary: 'Raise a bubble that soaks up hits', mutations: ['Pop', 'Push', 'Reflect', 'Stun'] },
  { name: 'Stab', available: true, summary: 'Does nothing: a blade kept for show', mutations: [] },
  { name: 'Synapsis', available: true, summary: 'A discharge that jumps from prey to prey', mutations: ['AOE', 'Autotarget', 'Enlarge', 'Quicken', 'Slow', 'Stun', 'Trigger'] },
];

// As many as the busiest computer player carries; each ability has its own buttons
export const MAX_ABILITIES = 3;

export function availableAbilities() {
  return ABILITIES.filter((ability) => ability.available);
}

export function abilityNamed(name) {
  return ABILITIES.find((ability) => ability.name === name) ?? null;
}
