import { game } from '../bridge.js';
import { tank } from '../art.js';
import { FocusList, el, hint } from '../menu.js';
import { buildConfig, DEFAULT_SETTINGS, session, SOURCE } from '../match.js';
import { playSound, startMenuMusic, stopMenuMusic } from '../sound.js';

// A quick match: whoever pressed against this many bots, on the lobby's defaults
export const QUICK_MATCH_BOTS = 3;

const ENTRIES = [
  { id: 'play', label: 'Play', note: 'Set up a match' },
  { id: 'quick', label: 'Quick match', note: `You against ${QUICK_MATCH_BOTS} bots` },
  { id: 'settings', label: 'Settings', note: 'Display and sound' },
  { id: 'quit', label: 'Quit', note: 'Leave the lab' },
];

export function createMainMenu(ctx) {
  const root = el('section', '', `
    <header class="menu-header">
      <h1 class="title title--small">Solvane</h1>
      <p class="lab-label">Specimen arena &middot; main console</p>
    </header>
    <nav class="menu-list" aria-label="Main menu">
      <div class="menu-pipe">
        ${ENTRIES.map((_, i) => `<span class="menu-pipe-node" style="--i:${i}"></span>`).join('')}
        <span class="menu-pipe-level"></span>
      </div>
      ${ENTRIES.map((entry, i) => `
        <button type="button" tabindex="-1" class="menu-item menu-item--${entry.id}" data-item="${entry.id}" style="--i:${i}">
          <span class="menu-item-fill"></span>
          <span class="menu-item-index">0${i + 1}</span>
          <span class="menu-item-label">${entry.label}</span>
          <span class="menu-item-note">${entry.note}</span>
        </button>`).join('')}
    </nav>
    <div class="menu-tank">${tank()}</div>
    <aside class="readout lab-label callout">
      <div><span>Vessel</span><b>37.2&deg;C</b></div>
      <div><span>Culture</span><b>Stable</b></div>
      <div><span>Specimens</span><b>4</b></div>
    </aside>
    <footer class="hints">${hint('A', 'Enter', 'Select')}${hint('B', 'Esc', 'Title')}</footer>`);

  // The press being handled, so the quick match knows whose it is; a click is the keyboard's
  let press = null;

  function quickMatch() {
    const player = press?.device === 'pad'
      ? { source: SOURCE.GAMEPAD, gamepadIndex: Number(press.index), abilities: [] }
      : { source: SOURCE.KEYBOARD, gamepadIndex: null, abilities: [] };
    const config = buildConfig({ ...DEFAULT_SETTINGS, botCount: QUICK_MATCH_BOTS, cheats: false }, [player]);
    if (!ctx.startMatch(config)) return;
    // The lobby afterwards offers this match again
    session.config = config;
    session.winner = null;
    session.lobby = null;
    playSound('yes');
    stopMenuMusic();
  }

  const handlers = {
    play: () => {
      if (ctx.open('lobby')) playSound('yes');
    },
    quick: quickMatch,
    settings: () => {
      if (ctx.open('settings')) playSound('yes');
    },
    quit: () => {
      playSound('no');
      game.exit();
    },
  };

  const list = new FocusList(
    [...root.querySelectorAll('.menu-item')].map((node) => ({ el: node, confirm: handlers[node.dataset.item] })),
    { isInteractive: ctx.isInteractive, onFocus: (index) => {
      root.style.setProperty('--focus', String(index));
      root.dataset.focus = ENTRIES[index].id;
    } },
  );
  list.focus(0);

  return {
    el: root,
    cursor: true,
    list,
    onEnter() {
      playSound('glideIn');
      startMenuMusic();
    },
    onLeave() {
      playSound('glideOut');
    },
    onAction(action) {
      if (action === 'back') {
        if (ctx.replace('splash')) playSound('no');
        return true;
      }
      return list.handle(action);
    },
    onInput(current) {
      if (!current.action) return false;
      press = current;
      try {
        return this.onAction(current.action);
      } finally {
        press = null;
      }
    },
  };
}
