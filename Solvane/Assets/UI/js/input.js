// Turns keyboard keys and gamepad buttons into menu actions:
// up, down, left, right, confirm, back and start

// Gamepad button numbers as the game sends them
export const PAD = Object.freeze({
  A: 0, B: 1, X: 2, Y: 3, BACK: 4, GUIDE: 5, START: 6,
  DPAD_UP: 11, DPAD_DOWN: 12, DPAD_LEFT: 13, DPAD_RIGHT: 14,
  LSTICK_UP: 18, LSTICK_DOWN: 19, LSTICK_LEFT: 20, LSTICK_RIGHT: 21,
});

const PAD_ACTIONS = new Map([
  [PAD.A, 'confirm'],
  [PAD.B, 'back'],
  [PAD.BACK, 'back'],
  [PAD.START, 'start'],
  [PAD.DPAD_UP, 'up'],
  [PAD.DPAD_DOWN, 'down'],
  [PAD.DPAD_LEFT, 'left'],
  [PAD.DPAD_RIGHT, 'right'],
  [PAD.LSTICK_UP, 'up'],
  [PAD.LSTICK_DOWN, 'down'],
  [PAD.LSTICK_LEFT, 'left'],
  [PAD.LSTICK_RIGHT, 'right'],
]);

const KEY_ACTIONS = new Map([
  ['ArrowUp', 'up'],
  ['ArrowDown', 'down'],
  ['ArrowLeft', 'left'],
  ['ArrowRight', 'right'],
  ['Enter', 'confirm'],
  [' ', 'confirm'],
  ['Spacebar', 'confirm'],
  ['Escape', 'back'],
  ['Backspace', 'back'],
]);

// Windows virtual-key codes, for hosts that send a key code without a key name
const KEYCODE_ACTIONS = new Map([
  [38, 'up'], [40, 'down'], [37, 'left'], [39, 'right'],
  [13, 'confirm'], [32, 'confirm'], [27, 'back'], [8, 'back'],
]);

const REPEATABLE = new Set(['up', 'down', 'left', 'right']);

// Computer players drive virtual gamepads, marked by the index's top bit
const VIRTUAL_PAD_BIT = 0x80000000;

export function isVirtualPad(index) {
  return Number(index) >= VIRTUAL_PAD_BIT;
}

export function actionForKey(event) {
  if (event.altKey || event.ctrlKey || event.metaKey) return null;
  const action = KEY_ACTIONS.get(event.key) ?? KEYCODE_ACTIONS.get(event.keyCode) ?? null;
  if (action && event.repeat && !REPEATABLE.has(action)) return null;
  return action;
}

export function actionForPad(data) {
  if (!data || typeof data !== 'object') return null;
  if (isVirtualPad(data.index)) return null;
  // A press that is not fresh repeats a state the page already acted on
  if (data.triggered === false) return null;
  return PAD_ACTIONS.get(Number(data.button)) ?? null;
}

// Remembers which device the player last used, so button hints can match it
export function trackInputDevice(root, device) {
  if (root.dataset.input !== device) root.dataset.input = device;
}
