import { creature } from '../art.js';
import { FocusList, el, hint } from '../menu.js';
import { creatureKind, escapeHtml, rosterOf, session, SOURCE, teamColour } from '../match.js';
import { playSound } from '../sound.js';

// "gamepad-disconnected": the game stops the match when a player's pad goes. It goes on when
// that pad comes back, or when somebody chooses to play on without it.
export function createGamepadDisconnected(ctx, data) {
  const index = Number(data?.index);
  const player = rosterOf(session.config)
    .find((entry) => entry.source === SOURCE.GAMEPAD && !entry.bot && entry.gamepadIndex === index);
  const who = player ? escapeHtml(player.name) : 'A player';
  const root = el('section', '', `
    <div class="veil"></div>
    <div class="panel panel--narrow panel--centre panel--alert">
      <header class="panel-header">
        <p class="lab-label">Signal lost &middot; gamepad ${index + 1}</p>
        <h2 class="panel-title">Gamepad disconnected</h2>
      </header>
      <div class="disconnect-body">
        ${player ? `<div class="disconnect-specimen" style="--team:${teamColour(player.id)}">${creature(creatureKind(player.id), teamColour(player.id), 'disconnect-creature')}</div>` : ''}
        <p class="panel-text">${who} lost their gamepad. Reconnect it to carry on, or resume without it.</p>
      </div>
      <div class="setting setting--action" data-item="resume" role="button">
        <span class="setting-name">Resume</span>
      </div>
      <footer class="hints">${hint('A', 'Enter', 'Resume')}</footer>
    </div>`);

  let done = false;
  const close = (sound) => {
    if (done) return;
    done = true;
    playSound(sound);
    ctx.close();
  };

  const list = new FocusList([{ el: root.querySelector('[data-item="resume"]'), confirm: () => close('yes') }],
    { isInteractive: ctx.isInteractive });
  list.focus(0);

  return {
    el: root,
    cursor: true,
    list,
    onEnter() {
      playSound('popIn');
    },
    onAction(action) {
      if (action === 'start' || action === 'confirm') {
        close('yes');
        return true;
      }
      return list.handle(action);
    },
    onDevice(name, event) {
      if (name === 'gp-connected' && Number(event?.index) === index) close('yes');
    },
  };
}
