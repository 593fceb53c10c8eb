// Vantorel's side in the browser: it keeps a connection to the native host that Vantorel talks to, tells it the
// page of the last-focused window, and opens the addresses it sends. One source for Firefox and Chromium.
"use strict";

const api = globalThis.browser ?? globalThis.chrome;
const HOST = "com.example.tarnwick.vantorel";
const FIRST_RETRY_MS = 1000;
const LAST_RETRY_MS = 60000;
// The host takes messages of up to 1 MiB and ends at a longer one, as at a broken frame.
const MAX_MESSAGE_BYTES = 1024 * 1024;

let port = null;
let retryMs = FIRST_RETRY_MS;
let retryTimer = null;

// The last-focused normal window, with its tabs; null when none is open (or only private ones the extension
// may not see).
async function lastFocusedWindow() {
  try {
    const win = await api.windows.getLastFocused({ populate: true, windowTypes: ["normal"] });
    return win && win.type === "normal" ? win : null;
  } catch (e) {
    return null;
  }
}

async function windowInfo() {
  const win = await lastFocusedWindow();
  if (!win) return { error: "no browser window is open, or only private ones, which the extension does not see" };
  if (win.incognito) return { error: "the window is a private window" };
  const tab = (win.tabs || []).find((t) => t.active);
  if (!tab) return { error: "the window shows no tab" };
  return { url: tab.url || "", title: tab.title || "" };
}

async function open(url) {
  const win = await lastFocusedWindow();
  if (win && !win.incognito) {
    await api.tabs.create({ windowId: win.id, url, active: true });
    await api.windows.update(win.id, { focused: true });
  } else {
    await api.windows.create({ url, focused: true });
  }
  return { ok: true };
}

async function answer(message) {
  try {
    if (message.command === "windowInfo") return await windowInfo();
    if (message.command === "open") return await open(String(message.url));
    return { error: "unknown command" };
  } catch (e) {
    return { error: String((e && e.message) || e) };
  }
}

function connect() {
  retryTimer = null;
  if (port) return;
  try {
    port = api.runtime.connectNative(HOST);
  } catch (e) {
    port = null;
    scheduleReconnect();
    return;
  }
  const connectedAt = Date.now();
  port.onMessage.addListener(async (message) => {
    retryMs = FIRST_RETRY_MS;
    let reply = await answer(message);
    reply.id = message.id;
    // A page with a huge address (a large data: URL) is refused rather than sent past the host's limit.
    if (new TextEncoder().encode(JSON.stringify(reply)).length > MAX_MESSAGE_BYTES - 1024) {
      reply = { id: message.id, error: "the page's address or title is too long" };
    }
    if (port) port.postMessage(reply);
  });
  port.onDisconnect.addListener(() => {
    // Reading lastError keeps Chromium from logging it as unchecked.
    void (api.runtime.lastError);
    port = null;
    if (Date.now() - connectedAt > LAST_RETRY_MS) retryMs = FIRST_RETRY_MS;
    scheduleReconnect();
  });
}

// The host went away (or is not installed): ask again later, waiting longer each time.
function scheduleReconnect() {
  if (retryTimer !== null) return;
  retryTimer = setTimeout(connect, retryMs);
  retryMs = Math.min(retryMs * 2, LAST_RETRY_MS);
}

api.runtime.onStartup.addListener(connect);
api.runtime.onInstalled.addListener(connect);
connect();
