import { screens } from '../bridge.js';
import { creature } from '../art.js';
import { PAD } from '../input.js';
import { el } from '../menu.js';
import {
  botName, creatureKind, playerName, escapeHtml, killLimitOf, killMessageParts, MODES, rosterOf, session, SOURCE, teamColour,
} from '../match.js';

// How long a kill stays in the feed, and how many it shows at once
const FEED_LIFETIME_MS = 6000;
const FEED_LENGTH = 5;
// Past four, creatures and colours come round again: each participant then wears their number
const MARKED_ABOVE = 4;

// The in-match display: a plate per player (name, team colour, health, kills and deaths),
// the kill feed, and pause on Start or Escape. The people come from the configuration; the
// computer players as the game announces them ("monkey-spawned"), once the page says it is ready
export function createGamePlay(ctx, config) {
  const roster = rosterOf(config);
  const killLimit = killLimitOf(config);
  const mode = MODES.find((m) => m.name === config?.modeName)?.label ?? 'Match';
  const players = new Map();
  let winner = null;
  session.config = config;

  const root = el('section', '', `
    <div class="hud-goal"><span class="lab-label">${escapeHtml(mode)}</span><span class="hud-goal-text">First to <b>${killLimit}</b></span></div>
    <ol class="hud-feed" aria-live="polite"></ol>
    <div class="hud-banner" hidden></div>
    <div class="hud-plates"></div>`);
  const plates = root.querySelector('.hud-plates');
  const marked = () => players.size > MARKED_ABOVE;
  const feed = root.querySelector('.hud-feed');
  const banner = root.querySelector('.hud-banner');

  function playerFor(id, announcedName) {
    let player = players.get(id);
    if (player) {
      if (announcedName !== undefined && announcedName !== player.name) {
        player.name = announcedName;
        player.el.querySelector('.plate-name').textContent = announcedName;
      }
      return player;
    }
    const known = roster.find((entry) => entry.id === id && !entry.bot);
    // Anyone past the configured people is a computer player the game added
    const people = roster.filter((entry) => !entry.bot).length;
    const name = announcedName ?? known?.name ?? (id >= people ? botName(id - people + 1) : playerName(id));
    player = { id, name, kills: 0, deaths: 0, health: 1, alive: true, el: null };
    player.el = el('div', 'plate', `
      <div class="plate-icon">${creature(creatureKind(id), teamColour(id), 'plate-creature')}</div>
      <div class="plate-body">
        <div class="plate-top">
          <span class="plate-name">${escapeHtml(player.name)}</span>
          <span class="plate-score"><b class="plate-kills">0</b><small>K</small><b class="plate-deaths">0</b><small>D</small></span>
        </div>
        <div class="plate-health"><span class="plate-health-liquid"></span></div>
      </div>`);
    player.el.dataset.player = String(id);
    player.el.querySelector('.plate-icon').dataset.mark = String(id + 1);
    player.el.style.setProperty('--team', teamColour(id));
    players.set(id, player);
    root.classList.toggle('is-marked', marked());
    // Plates stay in player order, whenever a player is first heard of
    const after = [...plates.children].find((plate) => Number(plate.dataset.player) > id) ?? null;
    plates.insertBefore(player.el, after);
    draw(player);
    return player;
  }

  function draw(player) {
    const plate = player.el;
    plate.querySelector('.plate-kills').textContent = String(player.kills);
    plate.querySelector('.plate-deaths').textContent = String(player.deaths);
    plate.style.setProperty('--health', String(Math.max(0, Math.min(1, player.health))));
    plate.classList.toggle('is-dead', !player.alive);
    plate.classList.toggle('is-low', player.alive && player.health <= 0.3);
    plate.classList.toggle('is-winner', winner === player.id);
  }

  function flash(plate, className) {
    plate.classList.remove(className);
    void plate.offsetWidth;
    plate.classList.add(className);
  }

  const nameMarkup = (name, id) => {
    const style = id === null ? '' : ` style="--team:${teamColour(id)}" data-mark="${id + 1}"`;
    return `<span class="feed-name${id === null ? ' feed-name--unknown' : ''}"${style}>${escapeHtml(name)}</span>`;
  };

  // Each name in braces in its player's colour: the killer's and the victim's first, then
  // anyone else the message names
  function announce(message, killerId, dierId) {
    const idFor = (name) => {
      if (killerId !== null && playerFor(killerId).name === name) return killerId;
      if (dierId !== null && playerFor(dierId).name === name) return dierId;
      for (const player of players.values()) if (player.name === name) return player.id;
      return null;
    };
    const html = killMessageParts(message)
      .map((part) => {
        if (typeof part === 'string') return escapeHtml(part);
        return part.name ? nameMarkup(part.name, idFor(part.name)) : '';
      })
      .join('')
      .trim();
    const entry = el('li', 'feed-entry', html);
    if (killerId === null) entry.classList.add('feed-entry--lone');
    feed.prepend(entry);
    while (feed.children.length > FEED_LENGTH) feed.lastElementChild.remove();
    setTimeout(() => {
      entry.classList.add('is-leaving');
      const gone = () => entry.remove();
      entry.addEventListener('animationend', gone);
      if (entry.getAnimations().length === 0) gone();
    }, FEED_LIFETIME_MS);
  }

  function onDeath(data) {
    const dierId = Number.isFinite(Number(data?.dier?.id)) ? Number(data.dier.id) : null;
    const killerId = data?.killer && Number.isFinite(Number(data.killer.id)) ? Number(data.killer.id) : null;
    if (dierId !== null) {
      const dier = playerFor(dierId);
      dier.deaths = Number(data.dier.deaths ?? dier.deaths + 1);
      dier.alive = false;
      dier.health = 0;
      draw(dier);
      flash(dier.el, 'is-struck');
    }
    if (killerId !== null) {
      const killer = playerFor(killerId);
      killer.kills = Number(data.killer.kills ?? killer.kills + 1);
      draw(killer);
      flash(killer.el, 'is-scoring');
      if (winner === null && killer.kills >= killLimit) crown(killer);
    }
    announce(data?.message ?? '', killerId, dierId);
  }

  // The first to the limit wins; the game crowns them and opens the results shortly after
  function crown(player) {
    winner = player.id;
    session.winner = player.id;
    banner.innerHTML = `${nameMarkup(player.name, player.id)}<span>wins the vessel</span>`;
    banner.hidden = false;
    for (const other of players.values()) draw(other);
  }

  function onHealth(data) {
    const player = playerFor(Number(data?.player));
    const health = Number(data?.health);
    if (!Number.isFinite(health)) return;
    const hurt = health < player.health;
    player.health = health;
    if (health > 0) player.alive = true;
    draw(player);
    if (hurt) flash(player.el, 'is-hit');
  }

  function onRespawn(data) {
    const player = playerFor(Number(data?.player));
    player.alive = true;
    player.health = 1;
    draw(player);
    flash(player.el, 'is-respawned');
  }

  for (const entry of roster) if (!entry.bot) playerFor(entry.id);

  // A bot the game announces by name and id, however many times it is asked
  function onBotSpawned(data) {
    const id = Number(data?.id);
    if (!Number.isInteger(id) || id < 0) return;
    playerFor(id, typeof data?.name === 'string' ? data.name : undefined);
  }

  const pauser = (press) => {
    if (press.device === 'pad') {
      const entry = roster.find((p) => p.source === SOURCE.GAMEPAD && p.gamepadIndex === press.index);
      return entry ? entry.name : `Gamepad ${press.index + 1}`;
    }
    return roster.find((p) => p.source === SOURCE.KEYBOARD)?.name ?? 'Keyboard';
  };

  return {
    el: root,
    cursor: 'game',
    onEnter() {
      // The match is drawn: the game answers with its computer players
      screens.messageScreen(ctx.owner, 'ready', {});
    },
    onInput(press) {
      const wantsPause = press.device === 'pad'
        ? press.button === PAD.START
        : press.key === 'Escape' || press.keyCode === 27;
      if (!wantsPause) return false;
      ctx.open('pause', { by: pauser(press) });
      return true;
    },
    onMessage(name, data) {
      switch (name) {
        case 'player-death': onDeath(data); break;
        case 'player-health': onHealth(data); break;
        case 'player-respawn': onRespawn(data); break;
        case 'monkey-spawned': onBotSpawned(data); break;
        default: break;
      }
    },
  };
}
