import { creature, CREATURE_KINDS, TEAM_COLOURS } from '../art.js';
import { FocusList, el, hint } from '../menu.js';
import { playSound } from '../sound.js';

// Where players will pick the arena, their creatures and the rules. Until that is built
// the panel says so and offers the way back.
export function createMatchSetup(ctx) {
  const root = el('section', '', `
    <div class="panel panel--narrow">
      <header class="panel-header">
        <p class="lab-label">Lab console &middot; new experiment</p>
        <h2 class="panel-title">Match set-up</h2>
      </header>
      <div class="setup-specimens">
        ${CREATURE_KINDS.map((kind, i) => creature(kind, TEAM_COLOURS[i], 'setup-creature')).join('')}
      </div>
      <p class="panel-text">Match set-up is coming soon. This is where players will join,
        choose their creatures and pick the arena.</p>
      <div class="setting setting--back" data-setting="back" role="button">
        <span class="setting-name">Back</span>
      </div>
      <footer class="hints">${hint('A', 'Enter', 'Select')}${hint('B', 'Esc', 'Back')}</footer>
    </div>`);

  const back = () => {
    playSound('no');
    ctx.close();
  };
  const list = new FocusList([{ el: root.querySelector('[data-setting="back"]'), confirm: back }],
    { isInteractive: ctx.isInteractive });
  list.focus(0);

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
