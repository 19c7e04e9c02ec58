// The web build in headless Chromium (software WebGL), served on 127.0.0.1 by tools/web/test.sh:
// the menu shows, a tap on Play opens the vehicle panel, a level and console scenarios print what
// the desktop's headless run prints, a save outlives a reload, and Quit ends the game in the tab.
// Prints "N passed, N failed".
//
// Each step waits for the state the next one needs, read from the page (window.route20State: the
// frame, the scene, the pads; window.route20Control(name): where a control is drawn and whether
// it can be pressed), never for a fixed time; each wait has a generous bound, and one that runs
// out fails with what did not happen. A loaded machine makes the test slower, not red.
//
// node browser_test.js CONFIG.json   (url, rects of controls, expected outputs, screenshot folder)
const fs = require('fs');
const path = require('path');
const { Browser } = require('./chromium.js');

const config = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
// SLOWDOWN=N runs every page N times slower (Chromium's CPU throttling), to try the waits.
const slowdown = Math.max(1, Number(process.env.SLOWDOWN) || 1);
const results = [];
function check(name, ok, detail) {
  results.push({ name, ok });
  console.log((ok ? 'PASS ' : 'FAIL ') + name + (ok || !detail ? '' : '\n     ' + detail));
}

// Bounds, far above what a loaded two-core machine needs (the whole test takes a few minutes).
const START = 180000;      // a page load to the menu, or the menu to a level's driving controls
const STEP = 60000;        // a panel opening, a tap or a pad's press taking effect, a save stored
const RUN = 300000;        // one headless level or scenario run in a page
const WHOLE = 20 * 60000;  // the whole test: a hung browser fails it instead of holding CI
let doing = 'starting Chromium';  // named when the whole test runs out of time

// A wait that ran out: its message names what did not happen.
class Missed extends Error {}

// Waits until fn(arg) holds in the page, or throws naming `what` after ms.
async function until(page, what, fn, arg, ms = STEP) {
  doing = what;
  if (!(await page.waitFor(fn, arg, ms))) throw new Missed(`${what}: not within ${ms / 1000} s`);
}

// Waits until the game has drawn n more frames; input sent before the call has been read by then
// (the game polls its events at the start of each frame).
async function frames(page, n, ms = STEP) {
  const from = await page.evaluate(() => window.route20State.frame);
  await until(page, `${n} more game frames after frame ${from}`,
              ([f, k]) => window.route20State.frame >= f + k || window.route20State.left, [from, n], ms);
}

const control = (page, name) => page.evaluate(n => (window.route20Control ? window.route20Control(n) : 'no hook'), name);
const near = (c, r) => ['x', 'y', 'w', 'h'].every(k => Math.abs(c[k] - r[k]) <= 2);
const box = r => (r ? `${r.x},${r.y} ${r.w}x${r.h}` : 'anywhere');

// Waits until the player could press the named control where the desktop build lays it out
// (within 2 pixels; `rect` null: anywhere): its panel is open and drawn, with nothing over it.
async function ready(page, name, rect, ms = STEP) {
  doing = `${name} pressable at ${box(rect)}`;
  const ok = await page.waitFor(([n, r]) => {
    const c = window.route20Control && window.route20Control(n);
    return !!c && c.reachable && (!r || ['x', 'y', 'w', 'h'].every(k => Math.abs(c[k] - r[k]) <= 2));
  }, [name, rect || null], ms);
  if (ok) return;
  const last = await control(page, name).catch(e => String(e));
  const scene = await page.evaluate(() => window.route20State && window.route20State.scene).catch(() => '?');
  throw new Missed(`${name} did not become pressable at ${box(rect)} within ${ms / 1000} s ` +
                   `(scene "${scene}", last seen ${JSON.stringify(last)})`);
}

// A group of steps and checks: a wait that runs out fails the group with what did not happen,
// and the groups after it still run.
async function group(name, body) {
  doing = name;
  try {
    await body();
  } catch (e) {
    check(name, false, e instanceof Missed ? e.message : String((e && e.stack) || e));
  }
}

// How varied a screenshot is: the page draws it into a 2D canvas and counts colours and the
// spread of brightness, so an all-one-colour (blank) frame is told from a drawn menu.
async function picture(page, png, x, y) {
  return page.evaluate(async ([b64, px, py]) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width, c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let sum = 0, sq = 0, n = 0;
    for (let i = 0; i < d.length; i += 4 * 7) {
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
      const l = 0.299 * d[i] + 0.587 * d[i + 1] + 0.114 * d[i + 2];
      sum += l, sq += l * l, n++;
    }
    const at = px === undefined ? null : Array.from(g.getImageData(px, py, 1, 1).data.slice(0, 3));
    return { colours: colours.size, spread: Math.sqrt(Math.max(0, sq / n - (sum / n) ** 2)), at };
  }, [png.toString('base64'), x, y]);
}
const pixel = async (page, png, c) => (await picture(page, png, Math.round(c.x), Math.round(c.y))).at;

// A headless run (?level=... or ?script=...): the lines it printed, and its exit status.
async function headlessRun(context, query, ms) {
  const page = await context.newPage();
  await page.goto(config.url + '?' + query);
  doing = 'the headless run ?' + query;
  const done = await page.waitFor(() => window.route20Status !== null && window.route20Status !== undefined, null, ms);
  const out = await page.evaluate(() => ({ lines: window.route20Lines || [], status: window.route20Status }));
  await page.close();
  return { done, ...out };
}

// A window run's page, up to its main menu: Play pressable where the desktop puts it, drawn.
async function openMenu(page, rects, query = '') {
  await page.goto(config.url + query);
  await until(page, 'the game module started', () => window.route20 !== undefined, null, START);
  await ready(page, 'PlayButton', rects.PlayButton, START);  // the start-up scene, then the menu
  await frames(page, 1);
}

function centre(r) { return { x: r.x + r.w / 2, y: r.y + r.h / 2 }; }
const green = c => c[1] > 120 && c[1] > c[0] + 40 && c[1] > c[2] + 40;

async function main(browser) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true, isMobile: false,
                                                  slowdown });

  // The menu, and a tap on Play.
  await group('the menu, a link, sound, Play and a save in the 1280x720 page', async () => {
    const page = await context.newPage();
    const errors = page.errors;
    await openMenu(page, config.rects);
    const play = centre(config.rects.PlayButton);
    const shot = await page.screenshot();
    if (config.shots) fs.writeFileSync(path.join(config.shots, 'web_menu_1280x720.png'), shot);
    const menu = await picture(page, shot, Math.round(play.x), Math.round(play.y));
    check('the menu appears (not a blank frame)', errors.length === 0 && menu.colours > 20 && menu.spread > 20,
          `errors=${errors.join('; ')} colours=${menu.colours} spread=${menu.spread.toFixed(1)}`);
    // An outgoing link opens in a new tab, and this page plays on.
    await ready(page, 'RateUsButton', config.rects.RateUsButton);
    const rate = centre(config.rects.RateUsButton);
    // Browsers keep sound off until the player's first gesture: the game's audio waits,
    // suspended, and the first tap (this one) starts it.
    const sound = () => page.evaluate(() => {
      const a = window.route20 && window.route20.SDL2 && window.route20.SDL2.audioContext;
      return a ? a.state : 'none';
    });
    const soundBefore = await sound();
    doing = 'the link\'s new tab';
    const tab = context.popupUrl(STEP);
    await page.touchscreen.tap(rate.x, rate.y);
    const link = await tab;
    const soundAfter = await page.waitFor(() => window.route20.SDL2.audioContext.state === 'running', null, STEP)
      ? 'running' : await sound();
    check('sound waits for the first touch, then starts', soundBefore === 'suspended' && soundAfter === 'running',
          `before the touch "${soundBefore}", after it "${soundAfter}"`);
    check('a link opens in a new tab', /^https:\/\/example\.com\//.test(link) && !page.isClosed() &&
          page.url().startsWith(config.url), `new tab "${link}"`);
    await frames(page, 2);  // the link's tap is over before the next one
    await ready(page, 'PlayButton', config.rects.PlayButton);
    await page.touchscreen.tap(play.x, play.y);
    const sel = centre(config.rects.SelectVehicleButton);
    await ready(page, 'SelectVehicleButton', config.rects.SelectVehicleButton);
    await frames(page, 1);
    const after = await page.screenshot();
    const panel = await pixel(page, after, play), selPx = await pixel(page, after, sel);
    // Play (green) has gone from its place and the vehicle panel's green select button shows.
    check('a tap on Play opens the vehicle panel', green(menu.at) && !green(panel) && green(selPx),
          `play before=${menu.at} after=${panel} select=${selPx}`);

    // A save: choosing level 1 stores it; the browser's storage must have it after a reload.
    await page.touchscreen.tap(sel.x, sel.y);
    await ready(page, 'Level1', config.rects.Level1);
    const lv = centre(config.rects.Level1);
    await page.touchscreen.tap(lv.x, lv.y);
    // The game wrote it at once; wait until the browser's storage holds that state of the files.
    doing = 'the level choice stored in the browser';
    const synced = await page.waitFor(() => {
      try {
        const p = JSON.parse(window.route20.FS.readFile('/data/prefs.json', { encoding: 'utf8' }));
        return p.ints.Levels === 1 && window.route20Stored === window.route20Files();
      } catch (e) { return false; }
    }, null, STEP);
    await page.reload();
    // The saves are read into the game's files before it starts; its first frame has them.
    await until(page, 'the game started again after the reload', () => window.route20State && window.route20State.frame > 0,
                null, START);
    const prefs = await page.evaluate(() => {
      try { return JSON.parse(window.route20.FS.readFile('/data/prefs.json', { encoding: 'utf8' })); }
      catch (e) { return { error: String(e) }; }
    });
    check('a save made in one page load is there after a reload', synced && prefs.ints && prefs.ints.Levels === 1,
          `synced=${synced} prefs=${JSON.stringify(prefs)}`);
    await page.close();
  });

  // A browser without WebGL 2 gets a message saying so, not a blank page.
  await group('without WebGL 2 the page says so', async () => {
    const page = await context.newPage();
    await page.addInitScript(() => {
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    });
    await page.goto(config.url);
    doing = 'the message for a browser without WebGL 2';
    const said = await page.waitFor(() => /needs WebGL 2/.test(document.getElementById('status').textContent), null, STEP);
    const text = await page.evaluate(() => document.getElementById('status').textContent);
    // The game's script is never fetched, so nothing can draw over the message later.
    const loaded = await page.evaluate(() => window.route20 !== undefined || !!document.querySelector('script[src]'));
    check('without WebGL 2 the page says so', said && !loaded, `text="${text}" loaded=${loaded}`);
    await page.close();
  });

  // A gamepad through the browser's Gamepad API (a pad the page reports as plugged in, in the
  // standard layout): the D-pad moves the focus onto Play and A presses it.
  await group('a gamepad in the menu', async () => {
    const page = await context.newPage();
    await page.addInitScript(() => {
      const pad = { id: 'Test pad (standard layout)', index: 0, connected: true, mapping: 'standard',
                    timestamp: 1, axes: [0, 0, 0, 0],
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })) };
      navigator.getGamepads = () => [pad, null, null, null];
      window.testPad = {
        plug() {
          const e = new Event('gamepadconnected');
          Object.defineProperty(e, 'gamepad', { value: pad });
          window.dispatchEvent(e);
        },
        // Each change gets a new timestamp, as a real pad's report does.
        button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp++; },
      };
    });
    const play = centre(config.rects.PlayButton), sel = centre(config.rects.SelectVehicleButton);
    await openMenu(page, config.rects);
    await page.evaluate(() => window.testPad.plug());
    await until(page, 'the game opened the plugged-in pad', () => window.route20State.gamepads >= 1);
    // A press the game has read (it reads the pad once a frame), then its release.
    const press = async (i, effect, what) => {
      await page.evaluate(b => window.testPad.button(b, true), i);
      if (effect) await until(page, what, effect);
      else await frames(page, 2);
      await page.evaluate(b => window.testPad.button(b, false), i);
      await frames(page, 2);
    };
    const before = await pixel(page, await page.screenshot(), play);
    await press(13, () => window.route20Control('PlayButton').focused, 'the D-pad moved the focus onto Play');
    await press(0);  // A
    await ready(page, 'SelectVehicleButton', config.rects.SelectVehicleButton);  // the vehicle panel
    await frames(page, 1);
    const after = await page.screenshot();
    const playAfter = await pixel(page, after, play), selAfter = await pixel(page, after, sel);
    check('a gamepad\'s D-pad and A open the vehicle panel from the menu',
          green(before) && !green(playAfter) && green(selAfter),
          `play before=${before} after=${playAfter} select=${selAfter}`);
    await press(1);  // B: back to the main panel
    await ready(page, 'PlayButton', config.rects.PlayButton);
    await frames(page, 1);
    const playBack = await pixel(page, await page.screenshot(), play);
    check('the gamepad\'s B goes back to the main menu', green(playBack), `play after B=${playBack}`);
    await page.close();
  });

  // Level 1 on autopilot, headless in the page: the desktop's outcome line.
  await group('level 1 on autopilot in the page', async () => {
    const run = await headlessRun(context, 'level=1&vehicle=0&autopilot=1', RUN);
    const want = config.level1.trim().split('\n').filter(l => !l.startsWith('log: ')).pop();
    const got = run.lines.filter(l => !l.startsWith('log: ')).pop();
    check('level 1 on autopilot completes with the desktop\'s outcome line',
          run.done && run.status === 0 && got === want, `status=${run.status} want "${want}" got "${got}"`);
  });

  // Console scenarios: the same output, line for line, as the desktop's headless run.
  for (const [name, want] of Object.entries(config.scenarios)) {
    await group('scenario ' + name + ' in the page', async () => {
      const run = await headlessRun(context, 'script=' + encodeURIComponent(name), RUN);
      const wantLines = want.replace(/\n$/, '').split('\n');
      const same = JSON.stringify(run.lines) === JSON.stringify(wantLines);
      let diff = '';
      if (!same) {
        const i = wantLines.findIndex((l, k) => l !== run.lines[k]);
        diff = `first difference at line ${i + 1}: want "${wantLines[i]}" got "${run.lines[i]}"`;
      }
      check('scenario ' + name + ' passes with the headless output', run.done && run.status === 0 && same,
            `status=${run.status} ${diff}`);
    });
  }

  // Quit in the menu: a page cannot close the player's tab, so the game stops (no more frames,
  // its sound closed), the saves are stored, and the page says the tab can be closed, with a
  // button to play again. Same storage as the first page: its save must come through.
  await group('Quit in the menu', async () => {
    const page = await context.newPage();
    const errors = page.errors;
    await openMenu(page, config.rects);
    await ready(page, 'QuitButton', null);
    const q = await control(page, 'QuitButton');
    await page.touchscreen.tap(q.x + q.w / 2, q.y + q.h / 2);
    await ready(page, 'QuitYesButton', null);  // "Leave the game?"
    const yes = await control(page, 'QuitYesButton');
    await page.touchscreen.tap(yes.x + yes.w / 2, yes.y + yes.h / 2);
    await until(page, 'the game handed over to the page after Yes', () => window.route20State.left);
    await until(page, 'the page said the saves are stored',
                () => !document.getElementById('again').classList.contains('hidden'));
    // Ten of the browser's animation frames later the game has run none.
    const ran = await page.evaluate(() => new Promise(done => {
      let game = 0, browser = 0;
      window.route20.afterFrame = () => { game++; };
      const tick = () => (++browser >= 10 ? done(game) : requestAnimationFrame(tick));
      requestAnimationFrame(tick);
    }));
    const end = await page.evaluate(() => ({
      text: document.getElementById('status').textContent,
      canvas: getComputedStyle(document.getElementById('canvas')).display,
      sound: window.route20.SDL2 && window.route20.SDL2.audioContext ? window.route20.SDL2.audioContext.state : 'closed',
      stored: window.route20Stored === window.route20Files(),
    }));
    if (config.shots) fs.writeFileSync(path.join(config.shots, 'web_quit_1280x720.png'), await page.screenshot());
    check('Quit in the menu stops the game, closes its sound and says the tab can be closed',
          ran === 0 && /close this tab/.test(end.text) && /saved/.test(end.text) && end.canvas === 'none' &&
          end.sound === 'closed' && end.stored && errors.length === 0,
          `frames after leaving=${ran} ${JSON.stringify(end)} errors=${errors.join('; ')}`);
    // Play again: the page starts afresh, on the saves it stored.
    const again = await page.evaluate(() => {
      const r = document.getElementById('again').getBoundingClientRect();
      return { x: r.x + r.width / 2, y: r.y + r.height / 2 };
    });
    await page.load(() => page.click(again.x, again.y), START);
    await until(page, 'the game module started again', () => window.route20 !== undefined, null, START);
    await ready(page, 'PlayButton', config.rects.PlayButton, START);
    const levels = await page.evaluate(() => {
      try { return JSON.parse(window.route20.FS.readFile('/data/prefs.json', { encoding: 'utf8' })).ints.Levels; }
      catch (e) { return String(e); }
    });
    check('Play again after Quit brings back the menu with the saves', levels === 1, `Levels=${levels}`);
    await page.close();
  });

  // A phone held upright and turned: the menu fills the page, and taps reach level 1, whose
  // driving controls show. The screenshots go to the README.
  for (const [w, h, name] of [[390, 844, 'portrait_390x844'], [844, 390, 'landscape_844x390']]) {
    await group(`a ${w}x${h} phone page`, async () => {
      const phone = await browser.newContext({ viewport: { width: w, height: h }, hasTouch: true, isMobile: true,
                                               deviceScaleFactor: 1, slowdown });
      const page = await phone.newPage();
      const r = config.phoneRects[`${w}x${h}`];
      await openMenu(page, r);
      const shot = await page.screenshot();
      if (config.shots) fs.writeFileSync(path.join(config.shots, `web_menu_${name}.png`), shot);
      const p = await picture(page, shot);
      check(`the menu fills a ${w}x${h} page`, p.colours > 20 && p.spread > 20, `colours=${p.colours} spread=${p.spread}`);
      // Upright, the panels on the way are kept too: the vehicle browser, then the level list.
      const steps = [['PlayButton', 'SelectVehicleButton', 'vehicles'], ['SelectVehicleButton', 'Level1', 'levels']];
      for (const [tap, next, panel] of steps) {
        const c = centre(r[tap]);
        await page.touchscreen.tap(c.x, c.y);
        await ready(page, next, r[next]);
        await frames(page, 1);
        if (config.shots && h > w)
          fs.writeFileSync(path.join(config.shots, `web_${panel}_${name}.png`), await page.screenshot());
      }
      const lv = centre(r.Level1);
      await page.touchscreen.tap(lv.x, lv.y);
      // The load, the intro, then the driving controls.
      await until(page, 'the level scene loaded', () => window.route20State.scene === 'Scene1', null, START);
      await ready(page, 'Accelerate', r.Accelerate, START);
      await frames(page, 1);
      const drive = await page.screenshot();
      if (config.shots) fs.writeFileSync(path.join(config.shots, `web_level1_${name}.png`), drive);
      const d = await picture(page, drive);
      check(`taps reach level 1 on a ${w}x${h} page`, d.colours > 20 && JSON.stringify(d) !== JSON.stringify(p),
            `colours=${d.colours}`);
      if (w > h) {
        // Two fingers at once, on GO and on steer-left: both controls show as held (drawn darker).
        await ready(page, 'SteerLeft', r.SteerLeft);
        const go = centre(r.Accelerate), left = centre(r.SteerLeft);
        const goBefore = await pixel(page, drive, go), leftBefore = await pixel(page, drive, left);
        const held = () => page.evaluate(() => [window.route20Control('Accelerate').held, window.route20Control('SteerLeft').held]);
        const points = [{ x: go.x, y: go.y, id: 1 }, { x: left.x, y: left.y, id: 2 }];
        await page.touches('touchStart', points);
        await until(page, 'both fingers held their controls', () =>
          window.route20Control('Accelerate').held && window.route20Control('SteerLeft').held);
        await frames(page, 1);
        const both = await page.screenshot();
        const goHeld = await pixel(page, both, go), leftHeld = await pixel(page, both, left);
        // The steering finger lifts; GO stays held until its own finger lifts.
        // (a touchEnd lists the points that lifted)
        await page.touches('touchEnd', [points[1]]);
        await until(page, 'the steering control let go when its finger lifted', () => !window.route20Control('SteerLeft').held);
        await frames(page, 1);
        const stillHeld = await held();
        const one = await page.screenshot();
        const goStill = await pixel(page, one, go), leftFreed = await pixel(page, one, left);
        await page.touches('touchEnd', [points[0]]);
        const sum = c => c[0] + c[1] + c[2];
        const darker = (a, b) => sum(a) < 0.97 * sum(b);
        check('two fingers hold GO and steering at once, each let go by its own finger',
              stillHeld[0] && darker(goHeld, goBefore) && darker(leftHeld, leftBefore) && darker(goStill, goBefore) &&
              !darker(leftFreed, leftBefore),
              `GO ${goBefore} -> ${goHeld} -> ${goStill}, left ${leftBefore} -> ${leftHeld} -> ${leftFreed}, held ${stillHeld}`);
        // Turned upright, the game follows the page's new shape.
        await page.setViewportSize({ width: h, height: w });
        doing = 'the canvas following the turned page';
        await page.waitFor(([cw, ch]) => {
          const c = document.getElementById('canvas');
          return c.width === cw && c.height === ch;
        }, [h, w], STEP);
        const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
        check('turning the phone resizes the game to the page', size[0] === h && size[1] === w, `canvas ${size}`);
      }
      await phone.close();
    });
  }
}

(async () => {
  // Software WebGL; the browser's own rule for sound (it starts only after a gesture) stays on.
  const browser = await Browser.launch(config.chromium || '/usr/bin/chromium',
                                       ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--use-gl=angle']);
  const summary = () => {
    const passed = results.filter(r => r.ok).length;
    console.log(`${passed} passed, ${results.length - passed} failed`);
    return results.length - passed === 0 ? 0 : 1;
  };
  const whole = setTimeout(async () => {
    check(`the browser test ends within ${WHOLE / 60000} min`, false, `still waiting for: ${doing}`);
    summary();
    await browser.close().catch(() => {});
    process.exit(1);
  }, WHOLE);
  try {
    await main(browser);
  } catch (e) {
    check('the browser test ran to its end', false, String((e && e.stack) || e));
  } finally {
    await browser.close();
  }
  clearTimeout(whole);
  process.exit(summary());
})();
