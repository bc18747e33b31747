import { game, gamepads, listen } from './bridge.js';
import { actionForKey, actionForPad, isVirtualPad, trackInputDevice } from './input.js';
import { ScreenHost } from './screens.js';
import { createSplash } from './views/splash.js';
import { createMainMenu } from './views/mainMenu.js';
import { createSettings } from './views/settings.js';
import { createLobby } from './views/lobby.js';
import { createLoading } from './views/loading.js';
import { createGamePlay } from './views/gamePlay.js';
import { createCountdown } from './views/countdown.js';
import { createPause } from './views/pause.js';
import { createGamepadDisconnected } from './views/gamepadDisconnected.js';
import { createGamePost } from './views/gamePost.js';

// Pages by screen name, as the game and the pages open them
const VIEWS = {
  splash: createSplash,
  'main-menu': createMainMenu,
  settings: createSettings,
  lobby: createLobby,
  loading: createLoading,
  'game-play': createGamePlay,
  'countdown-overlay': createCountdown,
  pause: createPause,
  'gamepad-disconnected': createGamepadDisconnected,
  'game-post': createGamePost,
};

const root = document.documentElement;
const stage = document.getElementById('stage');
const toasts = document.getElementById('toasts');

let cursorShown = null;

const host = new ScreenHost(stage, VIEWS, {
  onTopChanged(top) {
    // Menus are pointed at with the system cursor; play gives the mouse back to the game,
    // which holds it and draws its own cursor
    const wanted = top?.view?.cursor;
    if (wanted === true && cursorShown !== true) {
      game.setCursorWarped(false);
      game.showCursor(true);
      cursorShown = true;
    } else if (wanted === 'game' && cursorShown !== false) {
      game.showCursor(false);
      game.setCursorWarped(true);
      cursorShown = false;
    } else if (!wanted) {
      cursorShown = null;
    }
  },
});

function toast(text) {
  const note = document.createElement('div');
  note.className = 'toast';
  note.textContent = text;
  toasts.append(note);
  note.addEventListener('animationend', (event) => {
    if (event.animationName === 'toast-out') note.remove();
  });
}

function onGameEvent(name, data) {
  switch (name) {
    case 's-ent':
    case 's-ext':
    case 's-msg':
      host.handle(name, data);
      break;
    case 'gp-btn-down': {
      const action = actionForPad(data);
      if (action) {
        trackInputDevice(root, 'gamepad');
        host.input({ device: 'pad', index: Number(data.index), button: Number(data.button), action });
      }
      break;
    }
    case 'gp-connected':
      if (!isVirtualPad(data?.index)) {
        trackInputDevice(root, 'gamepad');
        toast(`Gamepad ${Number(data.index) + 1} connected`);
        host.broadcast(name, data);
      }
      break;
    case 'gp-disconnected':
      if (!isVirtualPad(data?.index)) {
        toast(`Gamepad ${Number(data.index) + 1} disconnected`);
        host.broadcast(name, data);
      }
      break;
    default:
      // Keys reach the page as real key events; "kb-key-down" would act on them twice
      break;
  }
}

listen(onGameEvent);

window.addEventListener('keydown', (event) => {
  const action = actionForKey(event);
  if (!action) return;
  event.preventDefault();
  trackInputDevice(root, 'keyboard');
  host.input({ device: 'keyboard', key: event.key, keyCode: event.keyCode, action });
});

window.addEventListener('pointermove', () => trackInputDevice(root, 'mouse'), { passive: true });

// The interface is a game screen, not a document
window.addEventListener('contextmenu', (event) => event.preventDefault());
window.addEventListener('wheel', (event) => event.preventDefault(), { passive: false });

if (gamepads.getConnected().length > 0) trackInputDevice(root, 'gamepad');

// Announce readiness once the fonts are in, so the title never flashes in a fallback face
const FONTS = ['700 1em Comfortaa', '700 1em Quicksand', '500 1em Quicksand', '500 1em Jura'];
const fontsLoaded = Promise.all(FONTS.map((font) => document.fonts.load(font))).catch(() => {});
const fontLimit = new Promise((resolve) => setTimeout(resolve, 1000));
Promise.race([fontsLoaded, fontLimit]).then(() => {
  root.classList.add('is-ready');
  game.ready();
});
