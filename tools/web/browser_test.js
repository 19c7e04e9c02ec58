// The web build in headless Chromium (software WebGL), served on 127.0.0.1 by tools/web/test.sh:
// the menu shows, a tap on Play opens the vehicle panel, a level and console scenarios print what
// the desktop's headless run prints, and a save outlives a reload. Prints "N passed, N failed".
//
// node browser_test.js CONFIG.json   (url, rects of controls, expected outputs, screenshot folder)
const fs = require('fs');
const path = require('path');
const { Browser } = require('./chromium.js');

const config = JSON.parse(fs.readFileSync(process.argv[2], 'utf8'));
const results = [];
function check(name, ok, detail) {
  results.push({ name, ok });
  console.log((ok ? 'PASS ' : 'FAIL ') + name + (ok || !detail ? '' : '\n     ' + detail));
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

function waitFor(page, fn, arg, ms) { return page.waitFor(fn, arg, ms); }

// A headless run (?level=... or ?script=...): the lines it printed, and its exit status.
async function headlessRun(context, query, ms) {
  const page = await context.newPage();
  await page.goto(config.url + '?' + query);
  const done = await waitFor(page, () => window.route20Status !== null && window.route20Status !== undefined, null, ms);
  const out = await page.evaluate(() => ({ lines: window.route20Lines || [], status: window.route20Status }));
  await page.close();
  return { done, ...out };
}

function centre(r) { return { x: r.x + r.w / 2, y: r.y + r.h / 2 }; }
const green = c => c[1] > 120 && c[1] > c[0] + 40 && c[1] > c[2] + 40;

// Waits (screenshot by screenshot) until the point shows a green control, such as Play once the
// menu is up: a slow machine takes longer over the start-up scene and the panels' moves.
async function untilGreen(page, at, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const p = await picture(page, await page.screenshot(), Math.round(at.x), Math.round(at.y));
    if (green(p.at) || Date.now() >= end) return p.at;
    await page.waitForTimeout(250);
  }
}

(async () => {
  // Software WebGL; the browser's own rule for sound (it starts only after a gesture) stays on.
  const browser = await Browser.launch(config.chromium || '/usr/bin/chromium',
                                       ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--use-gl=angle']);
  try {
    const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, hasTouch: true, isMobile: false });

    // The menu, and a tap on Play.
    {
      const page = await context.newPage();
      const errors = page.errors;
      await page.goto(config.url);
      const started = await waitFor(page, () => window.route20 !== undefined, null, 60000);
      const play = centre(config.rects.PlayButton);
      await untilGreen(page, play, 60000);  // the start-up scene, then the menu
      await page.waitForTimeout(500);        // its buttons settled
      const shot = await page.screenshot();
      if (config.shots) fs.writeFileSync(path.join(config.shots, 'web_menu_1280x720.png'), shot);
      const menu = await picture(page, shot, Math.round(play.x), Math.round(play.y));
      check('the menu appears (not a blank frame)', started && errors.length === 0 && menu.colours > 20 && menu.spread > 20,
            `started=${started} errors=${errors.join('; ')} colours=${menu.colours} spread=${menu.spread.toFixed(1)}`);
      // An outgoing link opens in a new tab, and this page plays on.
      const rate = centre(config.rects.RateUsButton);
      // Browsers keep sound off until the player's first gesture: the game's audio waits,
      // suspended, and the first tap (this one) starts it.
      const sound = () => page.evaluate(() => {
        const a = window.route20 && window.route20.SDL2 && window.route20.SDL2.audioContext;
        return a ? a.state : 'none';
      });
      const soundBefore = await sound();
      const tab = context.popupUrl(10000);
      await page.touchscreen.tap(rate.x, rate.y);
      const link = await tab;
      const soundAfter = await page.waitFor(() => window.route20.SDL2.audioContext.state === 'running', null, 3000)
        ? 'running' : await sound();
      check('sound waits for the first touch, then starts', soundBefore === 'suspended' && soundAfter === 'running',
            `before the touch "${soundBefore}", after it "${soundAfter}"`);
      check('a link opens in a new tab', /^https:\/\/example\.com\//.test(link) && !page.isClosed() &&
            page.url().startsWith(config.url), `new tab "${link}"`);
      await page.waitForTimeout(500);
      await page.touchscreen.tap(play.x, play.y);
      const sel = centre(config.rects.SelectVehicleButton);
      await untilGreen(page, sel, 10000);
      const after = await page.screenshot();
      const panel = await picture(page, after, Math.round(play.x), Math.round(play.y));
      const selPx = (await picture(page, after, Math.round(sel.x), Math.round(sel.y))).at;
      // Play (green) has gone from its place and the vehicle panel's green select button shows.
      check('a tap on Play opens the vehicle panel', green(menu.at) && !green(panel.at) && green(selPx),
            `play before=${menu.at} after=${panel.at} select=${selPx}`);

      // A save: choosing level 1 stores it; the browser's storage must have it after a reload.
      await page.touchscreen.tap(sel.x, sel.y);
      await page.waitForTimeout(1500);
      const lv = centre(config.rects.Level1);
      await page.touchscreen.tap(lv.x, lv.y);
      // The game wrote it at once; wait until the browser's storage holds that state of the files.
      const synced = await waitFor(page, () => {
        try {
          const p = JSON.parse(window.route20.FS.readFile('/data/prefs.json', { encoding: 'utf8' }));
          return p.ints.Levels === 1 && window.route20Stored === window.route20Files();
        } catch (e) { return false; }
      }, null, 20000);
      await page.reload();
      await waitFor(page, () => window.route20 !== undefined, null, 60000);
      await page.waitForTimeout(1000);
      const prefs = await page.evaluate(() => {
        try { return JSON.parse(window.route20.FS.readFile('/data/prefs.json', { encoding: 'utf8' })); }
        catch (e) { return { error: String(e) }; }
      });
      check('a save made in one page load is there after a reload', synced && prefs.ints && prefs.ints.Levels === 1,
            `synced=${synced} prefs=${JSON.stringify(prefs)}`);
      await page.close();
    }

    // A browser without WebGL 2 gets a message saying so, not a blank page.
    {
      const page = await context.newPage();
      await page.addInitScript(() => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
        };
      });
      await page.goto(config.url);
      await page.waitForTimeout(1500);
      const text = await page.evaluate(() => document.getElementById('status').textContent);
      const loaded = await page.evaluate(() => window.route20 !== undefined);
      check('without WebGL 2 the page says so', /needs WebGL 2/.test(text) && !loaded, `text="${text}" loaded=${loaded}`);
      await page.close();
    }

    // A gamepad through the browser's Gamepad API (a pad the page reports as plugged in, in the
    // standard layout): the D-pad moves the focus onto Play and A presses it.
    {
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
      await page.goto(config.url);
      await waitFor(page, () => window.route20 !== undefined, null, 60000);
      const play = centre(config.rects.PlayButton), sel = centre(config.rects.SelectVehicleButton);
      await untilGreen(page, play, 60000);
      await page.waitForTimeout(500);
      await page.evaluate(() => window.testPad.plug());
      await page.waitForTimeout(300);
      const press = async i => {
        await page.evaluate(b => window.testPad.button(b, true), i);
        await page.waitForTimeout(250);
        await page.evaluate(b => window.testPad.button(b, false), i);
        await page.waitForTimeout(250);
      };
      const before = await picture(page, await page.screenshot(), Math.round(play.x), Math.round(play.y));
      await press(13);  // D-pad down: the focus comes to Play
      await press(0);   // A
      await untilGreen(page, sel, 10000);  // the vehicle panel's select button
      const after = await page.screenshot();
      const playAfter = (await picture(page, after, Math.round(play.x), Math.round(play.y))).at;
      const selAfter = (await picture(page, after, Math.round(sel.x), Math.round(sel.y))).at;
      check('a gamepad\'s D-pad and A open the vehicle panel from the menu',
            green(before.at) && !green(playAfter) && green(selAfter),
            `play before=${before.at} after=${playAfter} select=${selAfter}`);
      await press(1);   // B: back to the main panel
      const playBack = await untilGreen(page, play, 10000);
      check('the gamepad\'s B goes back to the main menu', green(playBack), `play after B=${playBack}`);
      await page.close();
    }

    // Level 1 on autopilot, headless in the page: the desktop's outcome line.
    {
      const run = await headlessRun(context, 'level=1&vehicle=0&autopilot=1', 240000);
      const want = config.level1.trim().split('\n').filter(l => !l.startsWith('log: ')).pop();
      const got = run.lines.filter(l => !l.startsWith('log: ')).pop();
      check('level 1 on autopilot completes with the desktop\'s outcome line',
            run.done && run.status === 0 && got === want, `status=${run.status} want "${want}" got "${got}"`);
    }

    // Console scenarios: the same output, line for line, as the desktop's headless run.
    for (const [name, want] of Object.entries(config.scenarios)) {
      const run = await headlessRun(context, 'script=' + encodeURIComponent(name), 240000);
      const wantLines = want.replace(/\n$/, '').split('\n');
      const same = JSON.stringify(run.lines) === JSON.stringify(wantLines);
      let diff = '';
      if (!same) {
        const i = wantLines.findIndex((l, k) => l !== run.lines[k]);
        diff = `first difference at line ${i + 1}: want "${wantLines[i]}" got "${run.lines[i]}"`;
      }
      check('scenario ' + name + ' passes with the headless output', run.done && run.status === 0 && same,
            `status=${run.status} ${diff}`);
    }

    // A phone held upright and turned: the menu fills the page, and taps reach level 1, whose
    // driving controls show. The screenshots go to the README.
    {
      for (const [w, h, name] of [[390, 844, 'portrait_390x844'], [844, 390, 'landscape_844x390']]) {
        const phone = await browser.newContext({ viewport: { width: w, height: h }, hasTouch: true, isMobile: true,
                                                 deviceScaleFactor: 1 });
        const page = await phone.newPage();
        await page.goto(config.url);
        await waitFor(page, () => window.route20 !== undefined, null, 60000);
        const r = config.phoneRects[`${w}x${h}`];
        await untilGreen(page, centre(r.PlayButton), 60000);
        await page.waitForTimeout(500);
        const shot = await page.screenshot();
        if (config.shots) fs.writeFileSync(path.join(config.shots, `web_menu_${name}.png`), shot);
        const p = await picture(page, shot);
        check(`the menu fills a ${w}x${h} page`, p.colours > 20 && p.spread > 20, `colours=${p.colours} spread=${p.spread}`);
        // Upright, the panels on the way are kept too: the vehicle browser, then the level list.
        const opens = { PlayButton: 'vehicles', SelectVehicleButton: 'levels' };
        for (const control of ['PlayButton', 'SelectVehicleButton', 'Level1']) {
          const c = centre(r[control]);
          await page.touchscreen.tap(c.x, c.y);
          await page.waitForTimeout(1200);
          if (config.shots && h > w && opens[control])
            fs.writeFileSync(path.join(config.shots, `web_${opens[control]}_${name}.png`), await page.screenshot());
        }
        await page.waitForTimeout(9000);  // the load, then most of the intro
        const drive = await page.screenshot();
        if (config.shots) fs.writeFileSync(path.join(config.shots, `web_level1_${name}.png`), drive);
        const d = await picture(page, drive);
        check(`taps reach level 1 on a ${w}x${h} page`, d.colours > 20 && JSON.stringify(d) !== JSON.stringify(p),
              `colours=${d.colours}`);
        if (w > h) {
          // Two fingers at once, on GO and on steer-left: both controls show as held (drawn darker).
          const go = centre(r.Accelerate), left = centre(r.SteerLeft);
          const px = async (shot, c) => (await picture(page, shot, Math.round(c.x), Math.round(c.y))).at;
          const goBefore = await px(drive, go), leftBefore = await px(drive, left);
          const points = [{ x: go.x, y: go.y, id: 1 }, { x: left.x, y: left.y, id: 2 }];
          await page.touches('touchStart', points);
          await page.waitForTimeout(600);
          const both = await page.screenshot();
          const goHeld = await px(both, go), leftHeld = await px(both, left);
          // The steering finger lifts; GO stays held until its own finger lifts.
          // (a touchEnd lists the points that lifted)
          await page.touches('touchEnd', [points[1]]);
          await page.waitForTimeout(400);
          const one = await page.screenshot();
          const goStill = await px(one, go), leftFreed = await px(one, left);
          await page.touches('touchEnd', [points[0]]);
          const sum = c => c[0] + c[1] + c[2];
          const darker = (a, b) => sum(a) < 0.97 * sum(b);
          check('two fingers hold GO and steering at once, each let go by its own finger',
                darker(goHeld, goBefore) && darker(leftHeld, leftBefore) && darker(goStill, goBefore) &&
                !darker(leftFreed, leftBefore),
                `GO ${goBefore} -> ${goHeld} -> ${goStill}, left ${leftBefore} -> ${leftHeld} -> ${leftFreed}`);
          // Turned upright, the game follows the page's new shape.
          await page.setViewportSize({ width: h, height: w });
          await page.waitForTimeout(1500);
          const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
          check('turning the phone resizes the game to the page', size[0] === h && size[1] === w, `canvas ${size}`);
        }
        await phone.close();
      }
    }
  } catch (e) {
    check('the browser test ran to its end', false, String(e && e.stack || e));
  } finally {
    await browser.close();
  }
  const passed = results.filter(r => r.ok).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  process.exit(results.length - passed === 0 ? 0 : 1);
})();
