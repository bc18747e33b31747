// The page's only way to reach the game: the `Game` object the host defines before any
// page script runs. Every call is guarded so the page still works when a native is
// missing (a plain browser during development, or an older host).

const warned = new Set();

function resolve(path) {
  let owner = globalThis.Game;
  const names = path.split('.');
  const last = names.pop();
  for (const name of names) {
    if (owner == null || typeof owner !== 'object') return null;
    owner = owner[name];
  }
  if (owner == null || typeof owner[last] !== 'function') return null;
  return { owner, fn: owner[last] };
}

function call(path, fallback, ...args) {
  const target = resolve(path);
  if (!target) {
    if (!warned.has(path)) {
      warned.add(path);
      console.warn(`Game.${path} is not available; ignoring the call`);
    }
    return fallback;
  }
  // Arguments left out stay left out, so the natives' own defaults apply
  while (args.length > 0 && args[args.length - 1] === undefined) args.pop();
  try {
    const result = target.fn.apply(target.owner, args);
    return result === undefined ? fallback : result;
  } catch (error) {
    console.error(`Game.${path} failed: ${error && error.message ? error.message : error}`);
    return fallback;
  }
}

export function has(path) {
  return resolve(path) !== null;
}

export const game = {
  ready: () => call('ready'),
  exit: () => call('exit'),
  showCursor: (show) => call('showCursor', undefined, Boolean(show)),
  setCursorWarped: (warped) => call('setCursorWarped', undefined, Boolean(warped)),
  getAvailableDisplayModes: () => {
    const modes = call('getAvailableDisplayModes', []);
    return Array.isArray(modes) ? modes : [];
  },
  getDisplayMode: () => call('getDisplayMode', null),
  setDisplayMode: (mode) => call('setDisplayMode', undefined, mode),
  isFullScreen: () => Boolean(call('isFullScreen', false)),
  setFullScreen: (on) => call('setFullScreen', undefined, Boolean(on)),
  getTime: () => call('getTime', Math.round(performance.now())),
};

export const audio = {
  play: (name, data) => call('Audio.play', undefined, name, data),
  stop: (name, fade) => call('Audio.stop', undefined, name, fade),
  isPlaying: (name) => Boolean(call('Audio.isPlaying', false, name)),
  getVolume: () => {
    const v = Number(call('Audio.getVolume', 1));
    return Number.isFinite(v) ? v : 1;
  },
  setVolume: (volume) => call('Audio.setVolume', undefined, volume),
};

export const screens = {
  setScreen: (name, data) => call('ScreenManager.setScreen', undefined, name, data),
  addOverlay: (name, data) => call('ScreenManager.addOverlay', undefined, name, data),
  removeScreen: (id) => call('ScreenManager.removeScreen', undefined, id),
  removeCurrent: () => call('ScreenManager.removeCurrent'),
  messageScreen: (id, name, data) => call('ScreenManager.messageScreen', undefined, id, name, data),
  getFocusedScreen: () => call('ScreenManager.getFocusedScreen', 0),
};

export const gamepads = {
  getConnected: () => {
    const list = call('GamepadManager.getConnected', []);
    return Array.isArray(list) ? list : [];
  },
  vibrate: (index, intensity, duration) => call('GamepadManager.vibrate', undefined, index, intensity, duration),
};

// The game delivers its events by calling `Game.triggerJSON(name, jsonText)` on the page
export function listen(handler) {
  if (globalThis.Game == null || typeof globalThis.Game !== 'object') {
    console.warn('No Game object: the page is running outside the game');
    globalThis.Game = {};
  }
  globalThis.Game.triggerJSON = function triggerJSON(name, jsonText) {
    let data = null;
    if (typeof jsonText === 'string' && jsonText.length > 0) {
      try {
        data = JSON.parse(jsonText);
      } catch (error) {
        console.error(`Page event "${name}" carried malformed JSON: ${error.message}`);
        return;
      }
    } else if (jsonText !== undefined) {
      data = jsonText;
    }
    try {
      handler(String(name), data);
    } catch (error) {
      console.error(`Page event "${name}" failed: ${error && error.stack ? error.stack : error}`);
    }
  };
}
