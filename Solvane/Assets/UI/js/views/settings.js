import { audio, game } from '../bridge.js';
import { FocusList, el, hint } from '../menu.js';
import { session } from '../match.js';
import { playSound } from '../sound.js';

const VOLUME_STEPS = 20;
const VOLUME_STEP = 1 / VOLUME_STEPS;

const modeKey = (mode) => `${mode.width}x${mode.height}@${mode.refreshRate}`;

export function modeLabel(mode) {
  if (!mode) return 'Unknown';
  const rate = mode.refreshRate > 0 ? ` \u00b7 ${mode.refreshRate} Hz` : '';
  return `${mode.width} \u00d7 ${mode.height}${rate}`;
}

function readMode(value) {
  if (!value || typeof value !== 'object') return null;
  const mode = {
    width: Math.trunc(Number(value.width) || 0),
    height: Math.trunc(Number(value.height) || 0),
    refreshRate: Math.trunc(Number(value.refreshRate) || 0),
  };
  return mode.width > 0 && mode.height > 0 ? mode : null;
}

// The display lists a mode once per pixel format; show each size and rate once, largest first
export function displayModeChoices(available, current) {
  const seen = new Map();
  for (const mode of [...available.map(readMode), readMode(current)]) {
    if (mode && !seen.has(modeKey(mode))) seen.set(modeKey(mode), mode);
  }
  return [...seen.values()].sort((a, b) =>
    b.width * b.height - a.width * a.height || b.width - a.width || b.refreshRate - a.refreshRate);
}

// Whole steps, so 0.55 is sent as 0.55 and not as 0.55000000000000004
const clampVolume = (v) => Math.min(1, Math.max(0, Math.round(v * VOLUME_STEPS) / VOLUME_STEPS));

export function createSettings(ctx) {
  const root = el('section', '', `
    <div class="panel">
      <header class="panel-header">
        <p class="lab-label">Lab console &middot; calibration</p>
        <h2 class="panel-title">Settings</h2>
      </header>
      <div class="setting-rows">
        <div class="setting" data-setting="resolution" role="button">
          <span class="setting-name">Resolution</span>
          <span class="selector">
            <span class="selector-arrow" data-step="left">&#x2039;</span>
            <span class="selector-value"></span>
            <span class="selector-arrow" data-step="right">&#x203a;</span>
          </span>
          <span class="setting-pending">${hint('A', 'Enter', 'Apply')}</span>
        </div>
        <div class="setting" data-setting="fullscreen" role="button">
          <span class="setting-name">Full screen</span>
          <span class="toggle"><span class="toggle-knob"></span></span>
          <span class="toggle-text"></span>
        </div>
        <div class="setting" data-setting="volume" role="button">
          <span class="setting-name">Master volume</span>
          <span class="tube"><span class="tube-liquid"></span><span class="tube-ticks"></span></span>
          <span class="tube-value"></span>
        </div>
        <div class="setting" data-setting="developer" role="button">
          <span class="setting-name">Developer options</span>
          <span class="toggle"><span class="toggle-knob"></span></span>
          <span class="toggle-text"></span>
        </div>
        <div class="setting setting--back" data-setting="back" role="button">
          <span class="setting-name">Back</span>
        </div>
      </div>
      <footer class="hints">${hint('A', 'Enter', 'Select')}${hint('B', 'Esc', 'Back')}</footer>
    </div>`);

  const $ = (selector) => root.querySelector(selector);
  const rows = {
    resolution: $('[data-setting="resolution"]'),
    fullscreen: $('[data-setting="fullscreen"]'),
    volume: $('[data-setting="volume"]'),
    developer: $('[data-setting="developer"]'),
    back: $('[data-setting="back"]'),
  };

  const state = {
    modes: [],
    applied: null,
    chosen: 0,
    fullScreen: false,
    volume: 1,
  };

  const render = () => {
    const chosen = state.modes[state.chosen] ?? state.applied;
    $('.selector-value').textContent = modeLabel(chosen);
    const pending = chosen && state.applied && modeKey(chosen) !== modeKey(state.applied);
    rows.resolution.classList.toggle('is-pending', Boolean(pending));
    rows.resolution.classList.toggle('is-empty', state.modes.length < 2);
    rows.fullscreen.classList.toggle('is-on', state.fullScreen);
    rows.fullscreen.querySelector('.toggle-text').textContent = state.fullScreen ? 'On' : 'Off';
    rows.developer.classList.toggle('is-on', session.developer);
    rows.developer.querySelector('.toggle-text').textContent = session.developer ? 'On' : 'Off';
    root.style.setProperty('--volume', String(state.volume));
    $('.tube-value').textContent = `${Math.round(state.volume * 100)}%`;
  };

  const load = () => {
    const current = readMode(game.getDisplayMode());
    state.modes = displayModeChoices(game.getAvailableDisplayModes(), current);
    state.applied = current ?? state.modes[0] ?? null;
    state.chosen = Math.max(0, state.modes.findIndex((m) => state.applied && modeKey(m) === modeKey(state.applied)));
    state.fullScreen = game.isFullScreen();
    state.volume = clampVolume(audio.getVolume());
    render();
  };

  const stepMode = (delta) => {
    if (state.modes.length < 2) return;
    state.chosen = (state.chosen + delta + state.modes.length) % state.modes.length;
    playSound('scroll');
    render();
  };

  const applyMode = () => {
    const chosen = state.modes[state.chosen];
    if (!chosen || (state.applied && modeKey(chosen) === modeKey(state.applied))) return;
    game.setDisplayMode({ width: chosen.width, height: chosen.height, refreshRate: chosen.refreshRate });
    state.applied = chosen;
    playSound('yes');
    render();
  };

  const toggleFullScreen = () => {
    state.fullScreen = !state.fullScreen;
    game.setFullScreen(state.fullScreen);
    playSound('param');
    render();
  };

  // Offers the lobby's developer settings (cheats) for the rest of this run
  const toggleDeveloper = () => {
    session.developer = !session.developer;
    playSound('param');
    render();
  };

  const setVolume = (value) => {
    const volume = clampVolume(value);
    if (volume === state.volume) return;
    state.volume = volume;
    audio.setVolume(volume);
    playSound('param');
    render();
  };

  const back = () => {
    playSound('no');
    ctx.close();
  };

  // Dragging along the tube sets the volume directly
  const tube = $('.tube');
  const volumeAt = (event) => {
    const box = tube.getBoundingClientRect();
    return (event.clientX - box.left) / box.width;
  };
  tube.addEventListener('pointerdown', (event) => {
    if (!ctx.isInteractive()) return;
    event.stopPropagation();
    tube.setPointerCapture?.(event.pointerId);
    list.focus(2);
    setVolume(volumeAt(event));
  });
  tube.addEventListener('pointermove', (event) => {
    if (event.buttons & 1 && ctx.isInteractive()) setVolume(volumeAt(event));
  });
  tube.addEventListener('click', (event) => event.stopPropagation());

  const list = new FocusList([
    { el: rows.resolution, left: () => stepMode(1), right: () => stepMode(-1), confirm: applyMode },
    { el: rows.fullscreen, left: toggleFullScreen, right: toggleFullScreen, confirm: toggleFullScreen },
    { el: rows.volume, left: () => setVolume(state.volume - VOLUME_STEP), right: () => setVolume(state.volume + VOLUME_STEP) },
    { el: rows.developer, left: toggleDeveloper, right: toggleDeveloper, confirm: toggleDeveloper },
    { el: rows.back, confirm: back },
  ], { isInteractive: ctx.isInteractive });
  list.focus(0);
  load();

  return {
    el: root,
    cursor: true,
    list,
    onEnter() {
      playSound('popIn');
    },
    onLeave() {
      playSound('popOut');
    },
    onAction(action) {
      if (action === 'back') {
        back();
        return true;
      }
      return list.handle(action);
    },
  };
}
