import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';
import { buildModule, MODULE } from '../../../tools/art/creatures-module.mjs';
import { countNear, launch, pad, shown, startAtMainMenu, startAtSplash } from './harness.js';

const A = 0;
// The match's creatures and team colours, by player id
const KINDS = ['Player_Stabby', 'Player_Roundy', 'Player_Blocky', 'Player_Spikey'];
const TEAMS = [[0xff, 0xff, 0xff], [0xa1, 0xff, 0x73], [0x00, 0xe4, 0xff], [0xff, 0xf2, 0x00]];

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

describe('creature art', () => {
  test('the menus\' creatures are generated from the current sources of the game\'s sprites', () => {
    assert.equal(readFileSync(MODULE, 'utf8'), buildModule(), `${MODULE} is stale: run tools/art/render-art.sh`);
  });

  // Each view shows the four creatures in player order; each creature shows its own team colour
  // (the whole sprite tinted, or the eyes and nose of a silhouette) and no other player's, except
  // white, which the light sprites and the glass carry everywhere
  for (const [view, open, selector] of [
    ['the lobby\'s players, as in the match', async () => {
      const { page } = await startAtMainMenu(browser);
      await pad(page, A);
      await shown(page, 'lobby');
      for (const index of [0, 1, 2, 3]) await pad(page, A, { index });
      return page;
    }, '.lobby-card--player .card-creature'],
    ['the title\'s flask, as silhouettes', async () => (await startAtSplash(browser)).page, '.flask .specimen'],
  ]) {
    test(`${view}: four creatures in their team colours`, async () => {
      const page = await open();
      const creatures = page.locator(selector);
      assert.deepEqual(await creatures.evaluateAll((list) => list.map((e) => e.dataset.kind)), KINDS);
      for (const [i, team] of TEAMS.entries()) {
        const png = await creatures.nth(i).screenshot();
        assert.ok(countNear(png, team, 6) >= 8, `${KINDS[i]} lacks its colour ${team}`);
        for (const [j, other] of TEAMS.entries()) {
          if (j !== i && j !== 0) assert.ok(countNear(png, other, 6) < 3, `${KINDS[i]} shows the colour ${other}`);
        }
      }
      await page.close();
    });
  }
});
