import { audio } from './bridge.js';

// Event paths of the interface sounds in the game's audio project
export const UI_SOUNDS = Object.freeze({
  scroll: 'event:/UI/MenuScroll',
  yes: 'event:/UI/MenuYes',
  no: 'event:/UI/MenuNo',
  param: 'event:/UI/MenuParam',
  glideIn: 'event:/UI/MenuGlideIn',
  glideOut: 'event:/UI/MenuGlideOut',
  popIn: 'event:/UI/MenuPopIn',
  popOut: 'event:/UI/MenuPopOut',
  abilityAdd: 'event:/UI/MenuAbilityAdd',
  abilityRemove: 'event:/UI/MenuAbilityRemove',
  timerReady: 'event:/UI/MenuTimerReady',
  timerGo: 'event:/UI/MenuTimerGo',
});

export const MENU_MUSIC = 'event:/Music/menuMain';

// One-shots (mode 0) so quick presses overlap instead of cutting each other off
export function playSound(key) {
  const path = UI_SOUNDS[key];
  if (path) audio.play(path);
}

// Mode 1 plays the music's own instance once: asking again while it runs does nothing,
// and it can be stopped by path later
export function startMenuMusic() {
  if (!audio.isPlaying(MENU_MUSIC)) audio.play(MENU_MUSIC, { mode: 1 });
}

export function stopMenuMusic() {
  audio.stop(MENU_MUSIC, true);
}
