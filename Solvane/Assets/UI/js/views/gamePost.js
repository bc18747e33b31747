import { creature } from '../art.js';
import { FocusList, el, hint } from '../menu.js';
import { creatureKind, escapeHtml, killLimitOf, session, teamColour } from '../match.js';
import { playSound } from '../sound.js';

const ACTIONS = [
  { id: 'rematch', label: 'Rematch' },
  { id: 'lobby', label: 'Lobby' },
  { id: 'menu', label: 'Main menu' },
];

const count = (value) => (Number.isFinite(Number(value)) ? Math.trunc(Number(value)) : 0);

// Players from the game's statistics, the winner first, then by kills and fewest deaths
export function standings(playerStats, winnerId) {
  const rows = (Array.isArray(playerStats) ? playerStats : []).map((entry) => ({
    id: count(entry.playerID),
    name: String(entry.playerName ?? `Player ${count(entry.playerID) + 1}`),
    kills: count(entry.kills),
    deaths: count(entry.deaths),
    envDeaths: count(entry.envDeaths),
    abilities: Array.isArray(entry.baseAbilities) ? entry.baseAbilities.map(String) : [],
  }));
  const first = rows.some((row) => row.id === winnerId) ? winnerId : null;
  rows.sort((a, b) => (b.id === first) - (a.id === first) || b.kills - a.kills || a.deaths - b.deaths || a.id - b.id);
  return rows;
}

// "game-post": who won, everybody's statistics, and where to go next
export function createGamePost(ctx, data) {
  const config = data?.config && typeof data.config === 'object' ? data.config : session.config;
  const rows = standings(data?.playerStats, session.winner);
  const winner = rows[0] ?? null;
  const limit = killLimitOf(config);

  const abilityList = (row) => ['Shoot', ...row.abilities.filter((name) => name !== 'Shoot' && name !== 'Control')]
    .map((name) => `<span class="chip">${escapeHtml(name)}</span>`).join(' ');

  const root = el('section', '', `
    <div class="veil veil--deep"></div>
    <div class="post-winner"${winner ? ` style="--team:${teamColour(winner.id)}"` : ''}>
      ${winner ? `
        <div class="post-specimen">${creature(creatureKind(winner.id), teamColour(winner.id), 'post-creature')}
          <svg class="post-crown" viewBox="0 0 64 40" aria-hidden="true"><path d="M4 36 L8 10 L22 24 L32 4 L42 24 L56 10 L60 36 Z"/></svg>
        </div>
        <p class="lab-label">Experiment complete &middot; first to ${limit}</p>
        <h2 class="post-title"><span class="post-name">${escapeHtml(winner.name)}</span> wins</h2>` : `
        <p class="lab-label">Experiment complete</p>
        <h2 class="post-title">No survivors</h2>`}
    </div>
    <div class="panel post-panel">
      <table class="post-table">
        <thead><tr><th></th><th>Specimen</th><th>Kills</th><th>Deaths</th><th>Hazards</th><th>Abilities</th></tr></thead>
        <tbody>
          ${rows.map((row, i) => `
            <tr data-player="${row.id}" style="--team:${teamColour(row.id)}"${i === 0 && winner ? ' class="is-winner"' : ''}>
              <td class="post-rank">${i + 1}</td>
              <td><div class="post-who">${creature(creatureKind(row.id), teamColour(row.id), 'post-row-creature')}<span>${escapeHtml(row.name)}</span></div></td>
              <td class="post-kills">${row.kills}</td>
              <td class="post-deaths">${row.deaths}</td>
              <td class="post-env">${row.envDeaths}</td>
              <td class="post-abilities">${abilityList(row)}</td>
            </tr>`).join('')}
        </tbody>
      </table>
      <nav class="post-actions">
        ${ACTIONS.map((action) => `<button type="button" tabindex="-1" class="post-action" data-item="${action.id}">${action.label}</button>`).join('')}
      </nav>
      <footer class="hints">${hint('A', 'Enter', 'Select')}</footer>
    </div>`);

  let chosen = false;
  const go = (fn) => () => {
    if (chosen) return;
    chosen = true;
    playSound('yes');
    fn();
  };
  const handlers = {
    rematch: go(() => {
      session.winner = null;
      session.config = config;
      ctx.startMatch(config);
    }),
    lobby: go(() => ctx.leaveMatch([['main-menu'], ['lobby']])),
    menu: go(() => ctx.leaveMatch([['main-menu']])),
  };

  let list = null;
  list = new FocusList(
    [...root.querySelectorAll('[data-item]')].map((node) => ({
      el: node,
      confirm: handlers[node.dataset.item],
      left: () => list.move(-1),
      right: () => list.move(1),
    })),
    { isInteractive: ctx.isInteractive, wrap: false },
  );
  list.focus(0);

  return {
    el: root,
    cursor: true,
    list,
    onEnter() {
      playSound('glideIn');
    },
    onAction(action) {
      if (action === 'up' || action === 'down') return true;
      return list.handle(action);
    },
  };
}
