// Drives Debian's Chromium through its DevTools pipe (--remote-debugging-pipe: JSON messages on
// file descriptors 3 and 4, each ending in a NUL byte), with nothing but Node.js itself, so the
// browser test needs no package from outside Debian. Pages live in their own browser contexts
// (separate storage), sized and touch-enabled like a phone or a desktop window.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const sleep = ms => new Promise(r => setTimeout(r, ms));

class Browser {
  constructor(proc, profile) {
    this.proc = proc;
    this.profile = profile;
    this.nextId = 1;
    this.waiting = new Map();     // message id -> { resolve, reject, method }
    this.listeners = new Set();   // (method, params, sessionId) => void
    this.exited = false;
    let buffered = '';
    proc.stdio[4].setEncoding('utf8');
    proc.stdio[4].on('data', chunk => {
      buffered += chunk;
      let end;
      while ((end = buffered.indexOf('\0')) >= 0) {
        const msg = JSON.parse(buffered.slice(0, end));
        buffered = buffered.slice(end + 1);
        this.dispatch(msg);
      }
    });
    proc.on('exit', code => {
      this.exited = true;
      for (const w of this.waiting.values()) w.reject(new Error(`chromium exited (${code}) during ${w.method}`));
      this.waiting.clear();
    });
  }

  static async launch(executable, args) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'route20-chromium-'));
    const all = ['--headless', '--remote-debugging-pipe', '--user-data-dir=' + profile, '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--disable-quic',
      '--disable-default-apps', '--mute-audio',
      // The pages come from 127.0.0.1; no name is looked up, so a link the game opens (a new
      // tab) is seen at once and never waits on, or reaches, the outside world.
      '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', ...args, 'about:blank'];
    // Chromium's own sandbox cannot start as root; any other user keeps it.
    if (process.getuid && process.getuid() === 0) all.push('--no-sandbox');
    const proc = spawn(executable, all, { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
    let log = '';
    proc.stderr.on('data', d => { log = (log + d).slice(-4000); });
    const browser = new Browser(proc, profile);
    browser.stderr = () => log;
    await new Promise((resolve, reject) => {
      proc.once('error', reject);
      proc.once('spawn', resolve);
    });
    await browser.send('Target.setDiscoverTargets', { discover: true });
    return browser;
  }

  dispatch(msg) {
    if (msg.id !== undefined) {
      const w = this.waiting.get(msg.id);
      if (!w) return;
      this.waiting.delete(msg.id);
      if (msg.error) w.reject(new Error(`${w.method}: ${msg.error.message}`));
      else w.resolve(msg.result);
      return;
    }
    for (const l of [...this.listeners]) l(msg.method, msg.params, msg.sessionId);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.exited) return Promise.reject(new Error(`chromium is not running (${method})`));
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.waiting.set(id, { resolve, reject, method });
      this.proc.stdio[3].write(JSON.stringify(msg) + '\0');
    });
  }

  // Resolves with the first event for which test(params, sessionId) holds, or null after ms.
  event(method, test, ms) {
    return new Promise(resolve => {
      const l = (m, p, s) => {
        if (m === method && test(p, s)) { done(); resolve(p); }
      };
      const timer = setTimeout(() => { done(); resolve(null); }, ms);
      const done = () => { clearTimeout(timer); this.listeners.delete(l); };
      this.listeners.add(l);
    });
  }

  async newContext(options) {
    const { browserContextId } = await this.send('Target.createBrowserContext', { disposeOnDetach: true });
    return new Context(this, browserContextId, options);
  }

  async close() {
    if (!this.exited) {
      const gone = new Promise(r => this.proc.once('exit', r));
      this.send('Browser.close').catch(() => {});
      await Promise.race([gone, sleep(5000)]);
      if (!this.exited) this.proc.kill('SIGKILL');
    }
    fs.rmSync(this.profile, { recursive: true, force: true });
  }
}

class Context {
  constructor(browser, id, options) {
    this.browser = browser;
    this.id = id;
    this.options = options;
  }

  async newPage() {
    const b = this.browser;
    const { targetId } = await b.send('Target.createTarget', { url: 'about:blank', browserContextId: this.id });
    const { sessionId } = await b.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(b, targetId, sessionId, !!this.options.isMobile);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    const { width, height } = this.options.viewport;
    await page.setViewportSize({ width, height });
    if (this.options.hasTouch) await page.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
    // A slower machine, to try a test's waits: the page's own work runs this many times slower.
    if (this.options.slowdown > 1) await page.send('Emulation.setCPUThrottlingRate', { rate: this.options.slowdown });
    return page;
  }

  // The next page this context opens by itself (window.open): its address once it has one.
  async popupUrl(ms) {
    const b = this.browser;
    const created = await b.event('Target.targetCreated',
      p => p.targetInfo.type === 'page' && p.targetInfo.browserContextId === this.id && !!p.targetInfo.openerId, ms);
    if (!created) return '';
    const id = created.targetInfo.targetId;
    let url = created.targetInfo.url;
    if (!url || url === 'about:blank') {
      const changed = await b.event('Target.targetInfoChanged',
        p => p.targetInfo.targetId === id && p.targetInfo.url && p.targetInfo.url !== 'about:blank', ms);
      url = changed ? changed.targetInfo.url : url;
    }
    await b.send('Target.closeTarget', { targetId: id }).catch(() => {});
    return url;
  }

  async close() {
    await this.browser.send('Target.disposeBrowserContext', { browserContextId: this.id }).catch(() => {});
  }
}

class Page {
  constructor(browser, targetId, sessionId, mobile) {
    this.browser = browser;
    this.mobile = mobile;
    this.targetId = targetId;
    this.sessionId = sessionId;
    this.closed = false;
    this.errors = [];   // uncaught exceptions in the page
    this.currentUrl = 'about:blank';
    browser.listeners.add((method, params, session) => {
      if (session !== sessionId) return;
      if (method === 'Runtime.exceptionThrown') {
        const d = params.exceptionDetails;
        this.errors.push((d.exception && d.exception.description) || d.text);
      } else if (method === 'Page.frameNavigated' && !params.frame.parentId) {
        this.currentUrl = params.frame.url;
      }
    });
    this.touchscreen = { tap: (x, y) => this.tap(x, y) };
  }

  send(method, params = {}) { return this.browser.send(method, params, this.sessionId); }
  url() { return this.currentUrl; }
  isClosed() { return this.closed; }
  waitForTimeout(ms) { return sleep(ms); }

  async load(start, ms) {
    const loaded = this.browser.event('Page.loadEventFired', (p, s) => s === this.sessionId, ms);
    await start();
    if (!(await loaded)) throw new Error('the page did not finish loading');
  }
  goto(url) { return this.load(() => this.send('Page.navigate', { url }), 60000); }
  reload() { return this.load(() => this.send('Page.reload'), 60000); }
  addInitScript(fn) { return this.send('Page.addScriptToEvaluateOnNewDocument', { source: `(${fn})();` }); }

  async setViewportSize({ width, height }) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: this.mobile });
  }

  // fn runs in the page with arg (JSON); a promise it returns is awaited.
  async evaluate(fn, arg) {
    const r = await this.send('Runtime.evaluate', {
      expression: `(${fn})(${arg === undefined ? '' : JSON.stringify(arg)})`,
      awaitPromise: true, returnByValue: true,
    });
    if (r.exceptionDetails) {
      const d = r.exceptionDetails;
      throw new Error('in the page: ' + ((d.exception && d.exception.description) || d.text));
    }
    return r.result.value;
  }

  // Polls fn(arg) in the page until it returns something true; false after ms.
  async waitFor(fn, arg, ms) {
    const end = Date.now() + ms;
    for (;;) {
      try {
        if (await this.evaluate(fn, arg)) return true;
      } catch (e) {
        if (this.browser.exited) throw e;
      }
      if (Date.now() >= end) return false;
      await sleep(100);
    }
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // Fingers: touches(type, [{x, y, id}]) as a touch screen sends them.
  touches(type, points) { return this.send('Input.dispatchTouchEvent', { type, touchPoints: points }); }
  // A tap's two halves go out together: waiting for the first's answer on a loaded machine
  // could hold the finger down long enough for a long press, which lets no link or sound start.
  tap(x, y) {
    return Promise.all([this.touches('touchStart', [{ x, y, id: 0 }]), this.touches('touchEnd', [])]);
  }
  // A mouse click, for the page's own buttons.
  click(x, y) {
    const at = { x, y, button: 'left', clickCount: 1 };
    return Promise.all([this.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...at }),
                        this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...at })]);
  }

  async close() {
    this.closed = true;
    await this.browser.send('Target.closeTarget', { targetId: this.targetId }).catch(() => {});
  }
}

module.exports = { Browser };
