import { game } from '../bridge.js';
import { tank } from '../art.js';
import { FocusList, el, hint } from '../menu.js';
import { playSound, startMenuMusic } from '../sound.js';

const ENTRIES = [
  { id: 'play', label: 'Play', note: 'Set up a match' },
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

  const handlers = {
    play: () => {
      if (ctx.open('lobby')) playSound('yes');
    },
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
  };
}
