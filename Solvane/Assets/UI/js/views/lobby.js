import { gamepads } from '../bridge.js';
import { creature } from '../art.js';
import { abilityNamed, availableAbilities, BUILT_IN, MAX_ABILITIES } from '../abilities.js';
import { isVirtualPad, PAD } from '../input.js';
import { el, hint } from '../menu.js';
import {
  ARENAS, botName, buildConfig, creatureKind, DEFAULT_SETTINGS, escapeHtml, KILL_LIMITS, MAX_BOTS, MODES,
  playerName, readConfig, RESPAWN_TIMES, session, SOURCE, teamColour,
} from '../match.js';
import { playSound, stopMenuMusic } from '../sound.js';

// The lobby: every gamepad joins with A or Start, the keyboard-and-mouse player with Enter or a
// click. Each player has a cursor of their own that walks down their card (abilities, ready)
// and on into the match settings below, which everybody shares.

const ALL_SETTINGS = [
  {
    key: 'map', label: 'Arena',
    values: () => ARENAS.map((arena) => arena.map),
    text: (map) => ARENAS.find((arena) => arena.map === map)?.label ?? map,
  },
  {
    key: 'modeName', label: 'Mode',
    values: () => MODES.filter((mode) => mode.available).map((mode) => mode.name),
    text: (name) => MODES.find((mode) => mode.name === name)?.label ?? name,
  },
  { key: 'killsMax', label: 'Kill limit', values: () => KILL_LIMITS, text: (n) => `${n} ${n === 1 ? 'kill' : 'kills'}`, clamp: true },
  { key: 'respawnTime', label: 'Respawn', values: () => RESPAWN_TIMES, text: (s) => `${s.toFixed(1)} s`, clamp: true },
  {
    key: 'botCount', label: 'Bots',
    values: () => Array.from({ length: MAX_BOTS + 1 }, (_, i) => i),
    text: (n) => (n === 0 ? 'None' : `${n} ${n === 1 ? 'bot' : 'bots'}`),
    clamp: true,
  },
  // Only with the developer options on: cheats and debug keys for the match
  { key: 'cheats', label: 'Cheats', values: () => [false, true], text: (on) => (on ? 'On' : 'Off'), developer: true },
];

// The shared settings as this run of the game offers them
let SETTINGS = ALL_SETTINGS;
let SETTING_ROWS = [];
function offerSettings() {
  SETTINGS = ALL_SETTINGS.filter((setting) => !setting.developer || session.developer);
  SETTING_ROWS = [...SETTINGS.map((setting) => `setting:${setting.key}`), 'start'];
}

let serial = 0;

// A match needs somebody to beat: two participants at least, people or bots
const MIN_PARTICIPANTS = 2;

function newPlayer(source, gamepadIndex) {
  return {
    key: ++serial, source, gamepadIndex: source === SOURCE.GAMEPAD ? gamepadIndex : null, abilities: [], ready: false,
    cursor: null, chip: 0, unplugged: false,
  };
}

// A player's card rows: one per chosen ability (and its mutations), one to add the next, then Ready
function cardRows(player) {
  const rows = [];
  const offered = availableAbilities().length;
  for (let slot = 0; slot < Math.min(MAX_ABILITIES, offered); slot++) {
    rows.push(`ability:${slot}`);
    const chosen = player.abilities[slot];
    if (!chosen) break;
    if (abilityNamed(chosen.name)?.mutations.length) rows.push(`mutations:${slot}`);
  }
  rows.push('ready');
  return rows;
}

// Ready players keep their loadout: their cursor only visits Ready and the settings
const navigableRows = (player) => (player.ready ? ['ready', ...SETTING_ROWS] : [...cardRows(player), ...SETTING_ROWS]);

function restoredState() {
  const saved = session.lobby ?? readConfig(session.config);
  if (!saved) return { settings: { ...DEFAULT_SETTINGS }, players: [] };
  const connected = new Set(gamepads.getConnected().map(Number));
  const offered = new Set(availableAbilities().map((ability) => ability.name));
  const players = saved.players
    .filter((player) => player.source === SOURCE.KEYBOARD || connected.has(player.gamepadIndex))
    .map((player) => {
      const restored = newPlayer(player.source, player.gamepadIndex);
      restored.abilities = player.abilities
        .filter((ability) => offered.has(ability.name))
        .map((ability) => ({ name: ability.name, mutations: [...ability.mutations] }));
      // Back with the loadout they played: one press from Ready
      restored.cursor = 'ready';
      return restored;
    });
  return { settings: { ...DEFAULT_SETTINGS, ...saved.settings }, players };
}

function deviceLabel(player) {
  if (player.source !== SOURCE.GAMEPAD) return '<span class="glyph glyph--key glyph--always">\u2328</span>Keyboard &amp; mouse';
  const glyph = `<span class="glyph glyph--pad glyph--always glyph--a">${player.gamepadIndex + 1}</span>`;
  return `${glyph}${player.unplugged ? 'Unplugged' : `Gamepad ${player.gamepadIndex + 1}`}`;
}

// Names the players the start waits for, short enough for the start button
function waitingText(names) {
  if (names.length <= 2) return `Waiting for ${names.join(' and ')}`;
  return `Waiting for ${names.length} players`;
}

export function createLobby(ctx) {
  offerSettings();
  const state = restoredState();
  const root = el('section', '', `
    <header class="lobby-header">
      <p class="lab-label">Lab console &middot; new experiment</p>
      <h2 class="panel-title">Lobby</h2>
    </header>
    <aside class="lobby-readout lab-label"><i class="dot"></i><span class="lobby-pads"></span></aside>
    <div class="lobby-cards"></div>
    <div class="lobby-bar">
      <div class="lobby-settings">
        ${SETTINGS.map((setting) => `
          <div class="lobby-setting" data-row="setting:${setting.key}" role="button">
            <span class="lobby-setting-name">${setting.label}</span>
            <span class="selector">
              <span class="selector-arrow" data-step="left">&#x2039;</span>
              <span class="selector-value"></span>
              <span class="selector-arrow" data-step="right">&#x203a;</span>
            </span>
            <span class="pips"></span>
          </div>`).join('')}
      </div>
      <div class="lobby-start" data-row="start" role="button">
        <span class="lobby-start-label">Start match</span>
        <span class="lobby-start-status"></span>
        <span class="lobby-start-ink" aria-hidden="true">
          <span class="lobby-start-label">Start match</span>
          <span class="lobby-start-status"></span>
        </span>
        <span class="pips"></span>
      </div>
    </div>
    <footer class="hints">
      ${hint('A', 'Enter', 'Join / select')}${hint('B', 'Esc', 'Ready off / leave')}
      <span class="hint hint--pad-only"><span class="glyph glyph--pad glyph--start">Start</span><span class="hint-label">Ready / start</span></span>
    </footer>`);

  const $ = (selector) => root.querySelector(selector);
  const cards = $('.lobby-cards');
  const cardEls = new Map();
  let notice = '';
  let noticeTimer = 0;

  const playerOfPad = (index) => state.players.find((p) => p.source === SOURCE.GAMEPAD && p.gamepadIndex === index) ?? null;
  // A player whose pad was pulled keeps their place (and so creature and colour) until it is back
  const present = () => state.players.filter((p) => !p.unplugged);
  const waitingFor = () => present().filter((p) => !p.ready).map((p) => playerName(idOf(p)));
  const participants = () => present().length + state.settings.botCount;
  const keyboardPlayer = () => state.players.find((p) => p.source === SOURCE.KEYBOARD) ?? null;
  const idOf = (player) => state.players.indexOf(player);

  function remember() {
    session.lobby = {
      settings: { ...state.settings },
      players: state.players.map((p) => ({ source: p.source, gamepadIndex: p.gamepadIndex, abilities: p.abilities })),
    };
  }

  function say(text) {
    notice = text;
    clearTimeout(noticeTimer);
    if (text) noticeTimer = setTimeout(() => { notice = ''; render(); }, 2600);
  }

  // ---- Rendering ----

  // The ability under a player's cursor opens up: its description and its mutations
  const isOpen = (player, slot) => player.cursor === `ability:${slot}` || player.cursor === `mutations:${slot}`;

  function abilityRow(player, slot) {
    const chosen = player.abilities[slot];
    const label = chosen ? escapeHtml(chosen.name) : (slot === 0 ? 'Add an ability' : 'Add another');
    let detail = '';
    if (chosen && isOpen(player, slot)) detail = abilityNamed(chosen.name)?.summary ?? '';
    else if (chosen) detail = chosen.mutations.join(' \u00b7 ');
    return `<div class="card-row card-ability${chosen ? '' : ' is-empty-slot'}" data-row="ability:${slot}">
        <span class="selector-arrow" data-step="left">&#x2039;</span>
        <span class="card-ability-text"><b>${label}</b>${detail ? `<small>${escapeHtml(detail)}</small>` : ''}</span>
        <span class="selector-arrow" data-step="right">&#x203a;</span>
      </div>`;
  }

  function mutationRow(player, slot) {
    const chosen = player.abilities[slot];
    const known = abilityNamed(chosen.name)?.mutations ?? [];
    const atRow = player.cursor === `mutations:${slot}`;
    return `<div class="card-row card-mutations" data-row="mutations:${slot}">
        ${known.map((name, i) => `<span class="chip${chosen.mutations.includes(name) ? ' is-on' : ''}${atRow && player.chip === i ? ' is-chip-cursor' : ''}" data-chip="${i}">${escapeHtml(name)}</span>`).join('')}
      </div>`;
  }

  function playerCard(player) {
    const id = idOf(player);
    const offered = availableAbilities().length;
    const rows = cardRows(player).filter((row) => row !== 'ready').map((row) => {
      const [kind, slot] = row.split(':');
      if (kind === 'ability') return abilityRow(player, Number(slot));
      return isOpen(player, Number(slot)) ? mutationRow(player, Number(slot)) : '';
    }).join('');
    const chips = [...BUILT_IN.map((ability) => ({ name: ability.name, mutations: [] })), ...player.abilities];
    return `
      <header class="card-head">
        <span class="card-name">${playerName(id)}</span>
        <span class="card-device">${deviceLabel(player)}</span>
        <span class="card-summary">${chips.map((ability) => `<span class="chip${BUILT_IN.some((b) => b.name === ability.name) ? ' chip--built-in' : ' is-on'}">${escapeHtml(ability.name)}${ability.mutations.length ? ` +${ability.mutations.length}` : ''}</span>`).join('')}</span>
      </header>
      <div class="card-specimen">${creature(creatureKind(id), teamColour(id), 'card-creature')}</div>
      <div class="card-loadout">
        ${offered === 0 ? '<p class="card-note">Every creature fires Shoot. More abilities are still in the lab.</p>' : rows}
      </div>
      <div class="card-row card-ready" data-row="ready">
        <span class="card-ready-box"></span>
        <span class="card-ready-label">${player.unplugged ? 'Plug it back in' : player.ready ? 'Ready' : 'Not ready'}</span>
      </div>`;
  }

  function botCard(number, id) {
    return `
      <header class="card-head">
        <span class="card-name">${botName(number)}</span>
        <span class="card-device">Computer</span>
      </header>
      <div class="card-specimen">${creature(creatureKind(id), teamColour(id), 'card-creature')}</div>
      <p class="card-note">Brings its own abilities.</p>`;
  }

  function joinCard() {
    const id = state.players.length;
    const canPad = gamepads.getConnected().some((index) => !isVirtualPad(index) && !playerOfPad(Number(index)));
    const keyboardFree = !keyboardPlayer();
    return `
      <div class="card-specimen card-specimen--ghost">${creature(creatureKind(id), teamColour(id), 'card-creature', 'specimen')}</div>
      <p class="join-title">Join as ${playerName(id)}</p>
      <p class="join-how">
        <span class="join-way${canPad ? '' : ' is-idle'}"><span class="glyph glyph--pad glyph--always glyph--a">A</span>or<span class="glyph glyph--pad glyph--always glyph--start">Start</span>on a gamepad</span>
        ${keyboardFree ? '<span class="join-way"><span class="glyph glyph--key glyph--always">Enter</span>or click for keyboard</span>' : ''}
      </p>`;
  }

  function syncCard(key, className, html, style) {
    let card = cardEls.get(key);
    if (!card) {
      card = document.createElement('article');
      card.dataset.key = key;
      cardEls.set(key, card);
    }
    card.className = className;
    card.setAttribute('style', style);
    card.innerHTML = html;
    return card;
  }

  function render() {
    const wanted = [];
    state.players.forEach((player, id) => {
      const editing = player.cursor !== null && player.cursor !== 'ready' && !SETTING_ROWS.includes(player.cursor);
      const classes = `lobby-card lobby-card--player${player.ready ? ' is-set' : ''}${editing ? ' is-editing' : ''}` +
        `${player.unplugged ? ' is-unplugged' : ''}` +
        `${availableAbilities().length > 0 ? ' has-loadout' : ''}`;
      const card = syncCard(`p${player.key}`, classes,
        playerCard(player), `--team:${teamColour(id)}`);
      card.dataset.player = String(id);
      card.dataset.source = String(player.source);
      card.querySelectorAll('[data-row]').forEach((row) => row.classList.toggle('is-cursor', row.dataset.row === player.cursor));
      wanted.push(card);
    });
    for (let i = 0; i < state.settings.botCount; i++) {
      const id = state.players.length + i;
      wanted.push(syncCard(`b${i}`, 'lobby-card lobby-card--bot', botCard(i + 1, id), `--team:${teamColour(id)}`));
    }
    wanted.push(syncCard('join', 'lobby-card lobby-card--join', joinCard(), `--team:${teamColour(state.players.length)}`));

    for (const [key, card] of cardEls) {
      if (!wanted.includes(card)) {
        card.remove();
        cardEls.delete(key);
      }
    }
    wanted.forEach((card, i) => {
      if (cards.children[i] !== card) cards.insertBefore(card, cards.children[i] ?? null);
    });
    cards.dataset.density = wanted.length <= 4 ? 'roomy' : wanted.length <= 8 ? 'crowded' : 'packed';

    for (const setting of SETTINGS) {
      const row = root.querySelector(`[data-row="setting:${setting.key}"]`);
      row.querySelector('.selector-value').textContent = setting.text(state.settings[setting.key]);
      row.classList.toggle('is-fixed', setting.values().length < 2);
    }
    for (const row of root.querySelectorAll('.lobby-bar [data-row]')) {
      const here = state.players.map((p, id) => (p.cursor === row.dataset.row ? id : -1)).filter((id) => id >= 0);
      row.querySelector('.pips').innerHTML = here.map((id) => `<i style="--team:${teamColour(id)}"></i>`).join('');
      row.classList.toggle('is-cursor', here.length > 0);
    }

    const waiting = waitingFor();
    const enough = participants() >= MIN_PARTICIPANTS;
    const canStart = present().length > 0 && waiting.length === 0 && enough;
    $('.lobby-start').classList.toggle('is-go', canStart);
    let status = 'Everyone is ready';
    if (present().length === 0) status = 'Join to play';
    else if (waiting.length > 0) status = waitingText(waiting);
    else if (!enough) status = 'Add a player or a bot';
    for (const line of root.querySelectorAll('.lobby-start-status')) line.textContent = notice || status;

    const pads = gamepads.getConnected().filter((index) => !isVirtualPad(index)).length;
    $('.lobby-pads').textContent = `${pads} ${pads === 1 ? 'gamepad' : 'gamepads'} connected`;
    remember();
  }

  // ---- Players ----

  function join(source, gamepadIndex) {
    const player = newPlayer(source, gamepadIndex);
    player.cursor = cardRows(player)[0];
    state.players.push(player);
    playSound('yes');
    say('');
    render();
    return player;
  }

  function leave(player) {
    state.players.splice(state.players.indexOf(player), 1);
    playSound('no');
    render();
  }

  function setReady(player, ready) {
    if (player.ready === ready) return;
    player.ready = ready;
    if (ready) player.cursor = 'ready';
    playSound(ready ? 'yes' : 'no');
    render();
  }

  function stepSetting(key, direction, { wrap = false } = {}) {
    const setting = SETTINGS.find((s) => s.key === key);
    const values = setting.values();
    if (values.length < 2) return;
    let index = values.indexOf(state.settings[key]);
    if (index < 0) index = 0;
    let next = index + direction;
    if (setting.clamp && !wrap) next = Math.max(0, Math.min(values.length - 1, next));
    else next = (next + values.length) % values.length;
    if (next === index) return;
    state.settings[key] = values[next];
    playSound('param');
    render();
  }

  // Left and right through nothing and the abilities this player has not taken yet
  function stepAbility(player, slot, direction) {
    const taken = new Set(player.abilities.filter((_, i) => i !== slot).map((ability) => ability.name));
    const options = [null, ...availableAbilities().map((ability) => ability.name).filter((name) => !taken.has(name))];
    const current = options.indexOf(player.abilities[slot]?.name ?? null);
    const next = options[(current + direction + options.length) % options.length];
    if (next === null) {
      player.abilities.splice(slot, 1);
      playSound('abilityRemove');
    } else {
      player.abilities[slot] = { name: next, mutations: [] };
      playSound('abilityAdd');
    }
    render();
  }

  function toggleMutation(player, slot, index) {
    const chosen = player.abilities[slot];
    const name = abilityNamed(chosen?.name)?.mutations[index];
    if (!name) return;
    const at = chosen.mutations.indexOf(name);
    if (at >= 0) chosen.mutations.splice(at, 1);
    else chosen.mutations.push(name);
    playSound(at >= 0 ? 'abilityRemove' : 'abilityAdd');
    render();
  }

  function tryStart(player) {
    if (present().length === 0) return;
    if (player && !player.ready) {
      setReady(player, true);
      return;
    }
    const waiting = present().filter((p) => !p.ready);
    if (waiting.length > 0) {
      playSound('no');
      say(waitingText(waitingFor()));
      for (const p of waiting) {
        const card = cardEls.get(`p${p.key}`);
        card?.classList.remove('is-nudged');
        void card?.offsetWidth;
        card?.classList.add('is-nudged');
      }
      render();
      return;
    }
    if (participants() < MIN_PARTICIPANTS) {
      playSound('no');
      say('Add a player or a bot');
      render();
      return;
    }
    // Whoever is still without their pad sits this match out
    const config = buildConfig(state.settings, present());
    session.config = config;
    session.winner = null;
    playSound('yes');
    stopMenuMusic();
    ctx.startMatch(config);
  }

  function moveCursor(player, delta) {
    const rows = navigableRows(player);
    const at = rows.indexOf(player.cursor);
    const next = rows[((at < 0 ? 0 : at + delta) + rows.length) % rows.length];
    if (next === player.cursor) return;
    player.cursor = next;
    player.chip = 0;
    playSound('scroll');
    render();
  }

  function stepRow(player, row, direction) {
    const [kind, arg] = row.split(':');
    if (kind === 'setting') stepSetting(arg, direction);
    else if (player.ready) return;
    else if (kind === 'ability') stepAbility(player, Number(arg), direction);
    else if (kind === 'mutations') {
      const count = abilityNamed(player.abilities[Number(arg)]?.name)?.mutations.length ?? 0;
      const next = Math.max(0, Math.min(count - 1, player.chip + direction));
      if (next !== player.chip) {
        player.chip = next;
        playSound('scroll');
        render();
      }
    }
  }

  function confirmRow(player, row) {
    const [kind, arg] = row.split(':');
    if (kind === 'ready') setReady(player, !player.ready);
    else if (kind === 'start') tryStart(null);
    else if (kind === 'setting') stepSetting(arg, 1, { wrap: true });
    else if (player.ready) return;
    else if (kind === 'ability') stepAbility(player, Number(arg), 1);
    else if (kind === 'mutations') toggleMutation(player, Number(arg), player.chip);
  }

  function act(player, action) {
    if (!navigableRows(player).includes(player.cursor)) player.cursor = player.ready ? 'ready' : cardRows(player)[0];
    switch (action) {
      case 'up': moveCursor(player, -1); break;
      case 'down': moveCursor(player, 1); break;
      case 'left': stepRow(player, player.cursor, -1); break;
      case 'right': stepRow(player, player.cursor, 1); break;
      case 'confirm': confirmRow(player, player.cursor); break;
      case 'start': tryStart(player); break;
      case 'back':
        if (player.ready) setReady(player, false);
        else leave(player);
        break;
      default: return false;
    }
    return true;
  }

  function leaveLobby() {
    playSound('no');
    ctx.close();
  }

  function onInput(press) {
    if (press.device === 'pad') {
      if (isVirtualPad(press.index)) return false;
      const index = Number(press.index);
      const player = playerOfPad(index);
      if (player) return act(player, press.action);
      if (press.button === PAD.A || press.button === PAD.START) {
        join(SOURCE.GAMEPAD, index);
        return true;
      }
      if (press.action === 'back' && state.players.length === 0) leaveLobby();
      return true;
    }
    const player = keyboardPlayer();
    if (player) return act(player, press.action);
    if (press.action === 'confirm') join(SOURCE.KEYBOARD);
    else if (press.action === 'back' && state.players.length === 0) leaveLobby();
    return true;
  }

  // The mouse belongs to the keyboard player; a click on the join card brings them in
  root.addEventListener('mousedown', (event) => event.preventDefault());
  root.addEventListener('click', (event) => {
    if (!ctx.isInteractive()) return;
    const card = event.target.closest('.lobby-card');
    if (card?.classList.contains('lobby-card--join')) {
      if (!keyboardPlayer()) join(SOURCE.KEYBOARD);
      return;
    }
    const rowEl = event.target.closest('[data-row]');
    if (!rowEl) return;
    const row = rowEl.dataset.row;
    const step = event.target.closest('[data-step]')?.dataset.step;
    const player = keyboardPlayer();
    if (card) {
      // Only the keyboard player's own card answers the mouse
      if (!player || card.dataset.source !== String(SOURCE.KEYBOARD)) return;
      player.cursor = row;
      const chip = event.target.closest('[data-chip]');
      if (chip) {
        player.chip = Number(chip.dataset.chip);
        toggleMutation(player, Number(row.split(':')[1]), player.chip);
      } else if (step) stepRow(player, row, step === 'left' ? -1 : 1);
      else confirmRow(player, row);
      render();
      return;
    }
    if (player) player.cursor = row;
    if (row === 'start') tryStart(null);
    else if (step) stepSetting(row.split(':')[1], step === 'left' ? -1 : 1);
    else stepSetting(row.split(':')[1], 1, { wrap: true });
    render();
  });

  render();

  return {
    el: root,
    cursor: true,
    onEnter() {
      playSound('popIn');
    },
    onLeave() {
      clearTimeout(noticeTimer);
      playSound('popOut');
    },
    onInput,
    onAction(action) {
      return onInput({ device: 'keyboard', action });
    },
    onDevice(name, data) {
      const player = playerOfPad(Number(data?.index));
      if (name === 'gp-disconnected' && player && !player.unplugged) {
        player.unplugged = true;
        player.ready = false;
        playSound('no');
      } else if (name === 'gp-connected' && player?.unplugged) {
        // The pad is back in its slot: its player carries on where they were
        player.unplugged = false;
        playSound('yes');
      }
      render();
    },
  };
}
