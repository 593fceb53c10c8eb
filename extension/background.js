// Vantorel's side in the browser: it keeps a connection to the native host that Vantorel talks to, tells it the
// page of the last-focused window, and opens the addresses it sends. It also carries the popup's requests (save a
// page, list the categories, search) to the host and their replies back, and offers "Save link/page to Vantorel" in
// the context menu. One source for Firefox and Chromium.
"use strict";

const api = globalThis.browser ?? globalThis.chrome;
const HOST = "com.example.tarnwick.vantorel";
const FIRST_RETRY_MS = 1000;
const LAST_RETRY_MS = 60000;
// The host takes messages of up to 1 MiB and ends at a longer one, as at a broken frame.
const MAX_MESSAGE_BYTES = 1024 * 1024;
// The popup's requests and their replies: the host refuses a longer request, and a longer reply is refused here.
const MAX_REQUEST_BYTES = 64 * 1024;
const MAX_REPLY_BYTES = 1024 * 1024;
// A save may start the program windowless, and the program may be busy: wait long before giving up.
const REQUEST_TIMEOUT_MS = 30000;
const NOT_CONNECTED = "Vantorel's browser host is not connected; run \"vantorel --connect-browsers\" and restart the browser.";

let port = null;
let retryMs = FIRST_RETRY_MS;
let retryTimer = null;
let lastRequest = 0;
// The popup's requests sent to the host and not yet answered: request number -> { command, settle, timer }.
const pending = new Map();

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
    if (message && Object.hasOwn(message, "request")) {
      settle(message);
      return;
    }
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
    for (const request of [...pending.keys()]) finish(request, { error: NOT_CONNECTED });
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

const byteLength = (text) => new TextEncoder().encode(text).length;
const isString = (value) => typeof value === "string";
const isBoolean = (value) => typeof value === "boolean";

// What the popup may ask, with the fields each command takes and their checks; nothing else reaches the host.
const REQUESTS = {
  categories: {},
  save: { title: isString, url: isString, description: isString, category: isString, confirmed: isBoolean },
  search: { text: isString, limit: (v) => Number.isInteger(v) && v >= 1 && v <= 100 },
};

// Whether a reply holds the fields its command promises (an error reply is always whole).
function wellFormed(command, reply) {
  if (Object.hasOwn(reply, "error")) return isString(reply.error);
  if (command === "categories") return Array.isArray(reply.categories) && reply.categories.every(isString) &&
    isBoolean(reply.running);
  if (command === "search") return Array.isArray(reply.results) && isBoolean(reply.more) &&
    reply.results.every((hit) => hit && isString(hit.title) && isString(hit.url) && isString(hit.category));
  if (command !== "save") return false;
  if (reply.result === "saved") return isString(reply.category) && isString(reply.title) && isString(reply.url) &&
    isBoolean(reply.running);
  if (reply.result === "question") return isString(reply.question);
  if (reply.result === "duplicate") return isString(reply.message);
  return false;
}

function finish(request, reply) {
  const waiting = pending.get(request);
  if (!waiting) return;
  pending.delete(request);
  clearTimeout(waiting.timer);
  waiting.settle(reply);
}

// A reply from the host to one of the popup's requests, checked before the popup sees it.
function settle(message) {
  const waiting = pending.get(message.request);
  if (!waiting) return;
  if (byteLength(JSON.stringify(message)) > MAX_REPLY_BYTES)
    finish(message.request, { error: "Vantorel's answer was too long." });
  else if (!wellFormed(waiting.command, message))
    finish(message.request, { error: "Vantorel's answer was not understood." });
  else finish(message.request, message);
}

// Sends one of the popup's requests to the host; resolves with the host's checked reply or an { error }.
function ask(body) {
  const fields = REQUESTS[body && body.command];
  if (!fields) return Promise.resolve({ error: "unknown request" });
  const message = { request: ++lastRequest, command: body.command };
  for (const [name, valid] of Object.entries(fields)) {
    if (!valid(body[name])) return Promise.resolve({ error: `the request's field "${name}" is missing or wrong` });
    message[name] = body[name];
  }
  if (byteLength(JSON.stringify(message)) > MAX_REQUEST_BYTES)
    return Promise.resolve({ error: "The title, address or description is too long to save." });
  if (!port) connect();
  if (!port) return Promise.resolve({ error: NOT_CONNECTED });
  return new Promise((resolve) => {
    const timer = setTimeout(() => finish(message.request, { error: "Vantorel did not answer in time." }),
      REQUEST_TIMEOUT_MS);
    pending.set(message.request, { command: body.command, settle: resolve, timer });
    try {
      port.postMessage(message);
    } catch (e) {
      finish(message.request, { error: NOT_CONNECTED });
    }
  });
}

// The popup's messages: { vantorel: body } with a request body as above. Answered asynchronously, which
// Chromium needs to be told by returning true.
api.runtime.onMessage.addListener((message, sender, sendResponse) => {
  if (!message || sender.id !== api.runtime.id || !Object.hasOwn(message, "vantorel")) return false;
  ask(message.vantorel).then(sendResponse);
  return true;
});

// ---- The context menu: "Save link to Vantorel" and "Save page to Vantorel".

async function createMenus() {
  await api.contextMenus.removeAll();
  api.contextMenus.create({ id: "save-link", title: "Save link to Vantorel", contexts: ["link"] });
  api.contextMenus.create({ id: "save-page", title: "Save page to Vantorel", contexts: ["page"] });
}

// The text of the clicked link. Firefox hands it over; Chromium does not, so it is read from the page, which the
// click lets the extension do once (activeTab); a page that forbids it leaves the text empty.
async function linkText(info, tab) {
  if (isString(info.linkText) && info.linkText.trim()) return info.linkText.trim();
  try {
    const [found] = await api.scripting.executeScript({
      target: { tabId: tab.id, frameIds: [info.frameId || 0] },
      func: (href) => {
        for (const link of document.querySelectorAll("a[href]")) {
          const text = link.innerText.trim() || link.title.trim();
          if (link.href === href && text) return text.replace(/\s+/g, " ");
        }
        return "";
      },
      args: [info.linkUrl],
    });
    if (found && found.result) return found.result;
  } catch (e) {
    // Pages of the browser itself or of a store are closed to extensions.
  }
  return (info.selectionText || "").trim();
}

// The outcome of a save straight from the menu, on the action's badge and tooltip of that tab (a notification
// would need one more permission).
async function tell(tab, text, tooltip) {
  try {
    await api.action.setBadgeText({ tabId: tab.id, text });
    await api.action.setTitle({ tabId: tab.id, title: tooltip });
  } catch (e) {
    // The tab is gone.
  }
}

// The popup's form in a small window of its own, for the page or link the menu was used on; the tab and window
// it came from are where a search hit opens.
function openForm(page, tab, saveAtOnce) {
  const query = new URLSearchParams({ url: page.url, title: page.title, menu: "1" });
  if (tab) {
    query.set("tab", String(tab.id));
    query.set("window", String(tab.windowId));
  }
  if (saveAtOnce) query.set("save", "1");
  return api.windows.create({ url: api.runtime.getURL("popup.html?" + query), type: "popup", width: 460, height: 560 });
}

async function saveFromMenu(info, tab) {
  const page = info.menuItemId === "save-link"
    ? { url: info.linkUrl, title: (await linkText(info, tab)) || info.linkUrl }
    : { url: info.pageUrl || tab.url, title: tab.title || "" };
  const kept = await api.storage.local.get(["direct", "lastCategory"]);
  if (!kept.direct || !kept.lastCategory) return openForm(page, tab, false);
  const reply = await ask({ command: "save", title: page.title, url: page.url, description: "",
    category: kept.lastCategory, confirmed: false });
  // The duplicate question needs an answer: the form asks it.
  if (reply.result === "question") return openForm(page, tab, true);
  if (reply.result === "saved") return tell(tab, "\u2713", `Saved to ${reply.category}: ${reply.title}`);
  return tell(tab, "!", reply.error || reply.message || "Not saved.");
}

api.contextMenus.onClicked.addListener((info, tab) => {
  if (info.menuItemId === "save-link" || info.menuItemId === "save-page") saveFromMenu(info, tab);
});

api.runtime.onStartup.addListener(connect);
api.runtime.onInstalled.addListener(() => {
  connect();
  createMenus();
});
api.runtime.onStartup.addListener(createMenus);
connect();
