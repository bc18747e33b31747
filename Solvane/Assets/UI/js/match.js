import { CREATURE_KINDS, TEAM_COLOURS } from './art.js';

// What a match is made of, as the lobby offers it and the game reads it

// Arena worlds: "map" names the world file under Assets/Worlds
export const ARENAS = [
  { map: 'Arena', label: 'The Vessel' },
];

// The game plays every mode by one rule, first to the kill limit; the lobby offers the modes
// whose rule that is
export const MODES = [
  { name: 'battle', label: 'Battle', available: true },
  { name: 'colos', label: 'Colosseum', available: false },
  { name: 'darwin', label: 'Darwin', available: false },
  { name: 'koth', label: 'King of the hill', available: false },
  { name: 'oddb', label: 'Odd ball', available: false },
];

export const KILL_LIMITS = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 15, 20, 25, 30, 40, 50];
export const RESPAWN_TIMES = [0.5, 1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10];
export const MAX_BOTS = 8;

// What the game assumes when the configuration leaves a value out
export const GAME_DEFAULTS = Object.freeze({ killsMax: 10, respawnTime: 3 });

export const DEFAULT_SETTINGS = Object.freeze({
  map: ARENAS[0].map,
  modeName: 'battle',
  killsMax: GAME_DEFAULTS.killsMax,
  respawnTime: GAME_DEFAULTS.respawnTime,
  botCount: 0,
  cheats: false,
});

export const SOURCE = Object.freeze({ KEYBOARD: 0, GAMEPAD: 1 });

// The playerID picks both the creature and the team colour, repeating after the fourth
export const teamColour = (id) => TEAM_COLOURS[Number(id) & 3];
export const creatureKind = (id) => CREATURE_KINDS[(Number(id) >>> 0) % CREATURE_KINDS.length];
export const playerName = (id) => `Player ${Number(id) + 1}`;
// The game adds its computer players after the people, naming them in order
export const botName = (number) => `CPU ${number}`;

// The configuration sent with the screen "game-play". Players are numbered from 0 in lobby
// order: the game gives its computer players the ids after them.
export function buildConfig(settings, players) {
  return {
    map: settings.map,
    modeName: settings.modeName,
    killsMax: settings.killsMax,
    'respawn-time': settings.respawnTime,
    botCount: settings.botCount,
    // Only a developer's lobby turns them on; everyone else's matches never carry the key
    ...(settings.cheats && session.developer ? { cheats: true } : {}),
    players: players.map((player, id) => {
      const entry = { name: playerName(id), id, source: player.source };
      if (player.source === SOURCE.GAMEPAD) entry.gamepadIndex = player.gamepadIndex;
      entry.abilities = player.abilities.map((ability) => ({ name: ability.name, mutations: [...ability.mutations] }));
      return entry;
    }),
  };
}

// Settings and players back out of a configuration, for the lobby after a match
export function readConfig(config) {
  if (!config || typeof config !== 'object') return null;
  const number = (value, fallback) => (Number.isFinite(Number(value)) ? Number(value) : fallback);
  const settings = {
    map: typeof config.map === 'string' ? config.map : DEFAULT_SETTINGS.map,
    modeName: typeof config.modeName === 'string' ? config.modeName : DEFAULT_SETTINGS.modeName,
    killsMax: number(config.killsMax, GAME_DEFAULTS.killsMax),
    respawnTime: number(config['respawn-time'], GAME_DEFAULTS.respawnTime),
    botCount: number(config.botCount, 0),
    cheats: config.cheats === true,
  };
  const players = (Array.isArray(config.players) ? config.players : []).map((entry) => ({
    source: Number(entry.source) === SOURCE.GAMEPAD ? SOURCE.GAMEPAD : SOURCE.KEYBOARD,
    gamepadIndex: Number(entry.gamepadIndex ?? 0),
    abilities: (Array.isArray(entry.abilities) ? entry.abilities : []).map((ability) => ({
      name: String(ability.name),
      mutations: Array.isArray(ability.mutations) ? ability.mutations.map(String) : [],
    })),
  }));
  return { settings, players };
}

// Everyone in a match as the pages show them: the configured people, then the computer players
export function rosterOf(config) {
  const people = Array.isArray(config?.players) ? config.players : [];
  const roster = people.map((entry, i) => {
    const id = Number.isFinite(Number(entry.id)) ? Number(entry.id) : i;
    return {
      id,
      name: String(entry.name ?? playerName(id)),
      source: Number(entry.source),
      gamepadIndex: Number(entry.source) === SOURCE.GAMEPAD ? Number(entry.gamepadIndex) : null,
      bot: false,
    };
  });
  const bots = Math.max(0, Math.trunc(Number(config?.botCount) || 0));
  for (let i = 0; i < bots; i++) {
    roster.push({ id: people.length + i, name: botName(i + 1), source: SOURCE.GAMEPAD, gamepadIndex: null, bot: true });
  }
  return roster;
}

export const killLimitOf = (config) => {
  const value = Math.trunc(Number(config?.killsMax));
  return Number.isFinite(value) ? value : GAME_DEFAULTS.killsMax;
};

// Splits a kill message into text and the names the game put in braces:
// "{Alpha} shot {Beta}" -> [{ name: 'Alpha' }, ' shot ', { name: 'Beta' }]
export function killMessageParts(message) {
  const parts = [];
  const text = String(message ?? '');
  const pattern = /\{([^{}]*)\}/g;
  let last = 0;
  for (let match = pattern.exec(text); match; match = pattern.exec(text)) {
    if (match.index > last) parts.push(text.slice(last, match.index));
    parts.push({ name: match[1] });
    last = pattern.lastIndex;
  }
  if (last < text.length) parts.push(text.slice(last));
  return parts;
}

// What the pages remember between screens: the last match's configuration, its winner and
// the lobby as the players left it
export const session = {
  config: null,
  winner: null,
  lobby: null,
  // The settings' developer options, off at every start of the game
  developer: false,
};

export const escapeHtml = (text) => String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
