import { game } from '../bridge.js';
import { FocusList, el, hint } from '../menu.js';
import { escapeHtml } from '../match.js';
import { playSound } from '../sound.js';

const ENTRIES = [
  { id: 'resume', label: 'Resume' },
  { id: 'lobby', label: 'Back to lobby' },
  { id: 'quit', label: 'Quit game' },
];

// Pause, over a match that stands still while it is open
export function createPause(ctx, data) {
  const root = el('section', '', `
    <div class="veil"></div>
    <div class="panel panel--narrow panel--centre">
      <header class="panel-header">
        <p class="lab-label">Experiment on hold${data?.by ? ` &middot; ${escapeHtml(data.by)}` : ''}</p>
        <h2 class="panel-title">Paused</h2>
      </header>
      <div class="setting-rows">
        ${ENTRIES.map((entry) => `
          <div class="setting setting--action setting--${entry.id}" data-item="${entry.id}" role="button">
            <span class="setting-name">${entry.label}</span>
          </div>`).join('')}
      </div>
      <footer class="hints">${hint('A', 'Enter', 'Select')}${hint('B', 'Esc', 'Resume')}</footer>
    </div>`);

  const quitLabel = root.querySelector('.setting--quit .setting-name');
  let quitArmed = false;
  let leaving = false;

  const resume = () => {
    if (leaving) return;
    leaving = true;
    playSound('no');
    ctx.close();
  };

  const handlers = {
    resume,
    lobby: () => {
      if (leaving) return;
      leaving = true;
      playSound('yes');
      ctx.leaveMatch([['main-menu'], ['lobby']]);
    },
    // Leaving the whole game from a pause deserves a second press
    quit: () => {
      if (!quitArmed) {
        quitArmed = true;
        quitLabel.textContent = 'Quit game? Press again';
        playSound('param');
        return;
      }
      playSound('no');
      game.exit();
    },
  };

  const list = new FocusList(
    [...root.querySelectorAll('[data-item]')].map((node) => ({ el: node, confirm: handlers[node.dataset.item] })),
    {
      isInteractive: ctx.isInteractive,
      onFocus: () => {
        if (!quitArmed) return;
        quitArmed = false;
        quitLabel.textContent = 'Quit game';
      },
    },
  );
  list.focus(0);

  return {
    el: root,
    cursor: true,
    list,
    onEnter() {
      playSound('popIn');
    },
    onAction(action) {
      if (action === 'back' || action === 'start') {
        resume();
        return true;
      }
      return list.handle(action);
    },
  };
}
