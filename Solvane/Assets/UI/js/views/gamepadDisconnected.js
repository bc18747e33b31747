import { creature } from '../art.js';
import { isVirtualPad, PAD } from '../input.js';
import { FocusList, el, hint } from '../menu.js';
import { creatureKind, escapeHtml, rosterOf, session, SOURCE, teamColour } from '../match.js';
import { playSound } from '../sound.js';

// "gamepad-disconnected": the game stops the match when a player's pad goes, and the player stands
// still without it. A pad that drives nobody takes the player over when A or Start is pressed on it
// here (their own pad plugged back in, or any other); the match goes on without one on Resume
export function createGamepadDisconnected(ctx, data) {
  const index = Number(data?.index);
  const roster = rosterOf(session.config);
  const people = session.config?.players ?? [];
  const player = roster.find((entry) => entry.source === SOURCE.GAMEPAD && !entry.bot && entry.gamepadIndex === index);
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
        <p class="panel-text">${who} lost their gamepad. Plug it back in, or any free gamepad, and press
          <span class="glyph glyph--pad glyph--always glyph--a">A</span> on it to carry on; or resume without it.</p>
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

  // Pads the other people play with; the rest are free to take the player over
  const usedByOthers = (pad) => people.some((entry) => Number(entry.source) === SOURCE.GAMEPAD
    && Number(entry.gamepadIndex) === pad && Number(entry.id) !== player?.id);

  function takeOver(pad) {
    if (done || !player) return false;
    ctx.tell('game-play', 'take-pad', { player: player.id, index: pad });
    const entry = people.find((p) => Number(p.id) === player.id);
    if (entry) entry.gamepadIndex = pad;
    close('yes');
    return true;
  }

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
    onInput(press) {
      const pad = Number(press.index);
      if (press.device === 'pad' && !isVirtualPad(pad) && !usedByOthers(pad)
        && (press.button === PAD.A || press.button === PAD.START)) return takeOver(pad);
      return this.onAction(press.action);
    },
    onAction(action) {
      if (action === 'start' || action === 'confirm') {
        close('yes');
        return true;
      }
      return list.handle(action);
    },
  };
}
