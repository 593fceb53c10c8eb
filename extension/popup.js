// The popup: saves the page (or a link) into a category of Vantorel's, and finds a bookmark across all categories.
// It paints at once from what the browser already knows (the tab, the categories kept from last time) and fills in
// what Vantorel answers through the background's connection to the host. Opened as the toolbar popup it takes the
// active tab; opened from the context menu it gets the page or link in its query string; opened in a tab of its own
// it takes the most recently used other tab of its window.
"use strict";

const api = globalThis.browser ?? globalThis.chrome;
const $ = (id) => document.getElementById(id);
const query = new URLSearchParams(location.search);
const SEARCH_LIMIT = 20;
// Waits for a pause in typing so that a fast typist does not send a search per letter.
const SEARCH_DELAY_MS = 100;
// Long enough to read "Saved to ...", short enough not to be in the way.
const CLOSE_AFTER_SAVE_MS = 900;

// How the popup was opened: "toolbar" (button or shortcut), "menu" (its own small window, from the context menu)
// or "tab" (a tab of its own, which stays open).
let mode = "toolbar";
let ownTab = null;
// The page the form saves, and the tab it is in: { url, title, tabId, windowId }; null when there is none.
let page = null;
// Every category, in the program's name order.
let categories = [];
let lastCategory = "";
let saving = false;
let searchTimer = null;
let searchNumber = 0;
let latestSearch = Promise.resolve();

// Asks Vantorel through the background; always resolves, with the host's reply or an { error }.
async function ask(body) {
  try {
    const reply = await api.runtime.sendMessage({ vantorel: body });
    return reply || { error: "The extension's background did not answer." };
  } catch (e) {
    return { error: String((e && e.message) || e) };
  }
}

function setStatus(text, outcome) {
  $("status").textContent = text;
  $("status").dataset.outcome = outcome || "";
}

// Case and accents ignored, as the find window and the category list's filter compare names.
const fold = (text) => text.normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();

function pageOf(tab) {
  return tab ? { url: tab.url || "", title: tab.title || "", tabId: tab.id, windowId: tab.windowId } : null;
}

async function findPage() {
  ownTab = (await api.tabs.getCurrent()) || null;
  if (query.has("url")) {
    mode = query.get("menu") === "1" ? "menu" : "tab";
    const number = (name) => (query.has(name) ? Number(query.get(name)) : undefined);
    return { url: query.get("url"), title: query.get("title") || "", tabId: number("tab"), windowId: number("window") };
  }
  if (!ownTab) {
    const [tab] = await api.tabs.query({ active: true, currentWindow: true });
    return pageOf(tab);
  }
  mode = "tab";
  const others = (await api.tabs.query({ windowId: ownTab.windowId })).filter((tab) => tab.id !== ownTab.id);
  others.sort((a, b) => (b.lastAccessed || 0) - (a.lastAccessed || 0));
  return pageOf(others[0]);
}

function closePopup() {
  if (mode === "toolbar") window.close();
  else if (mode === "menu" && ownTab) api.tabs.remove(ownTab.id);
}

// Fills the list with the categories whose names hold the filter's text, keeping the chosen one where it is shown.
function showCategories(keep) {
  const filter = fold($("category-filter").value.trim());
  const shown = filter ? categories.filter((name) => fold(name).includes(filter)) : categories;
  const select = $("category");
  select.replaceChildren(...shown.map((name) => new Option(name, name)));
  select.value = shown.includes(keep) ? keep : shown[0] ?? "";
}

async function loadCategories() {
  const reply = await ask({ command: "categories" });
  if (reply.error) {
    if (!categories.length) setStatus(reply.error, "error");
    return;
  }
  const keep = $("category").value || lastCategory;
  categories = reply.categories;
  showCategories(keep);
  api.storage.local.set({ categories });
}

// ---- Saving

async function save(confirmed) {
  if (saving || !page) return;
  const category = $("category").value;
  if (!category) {
    setStatus("Choose a category.", "error");
    $("category-filter").focus();
    return;
  }
  saving = true;
  $("save").disabled = true;
  $("question").hidden = true;
  setStatus("Saving…", "busy");
  const reply = await ask({
    command: "save", title: $("title").value, url: page.url, description: $("description").value, category,
    confirmed,
  });
  saving = false;
  $("save").disabled = false;
  if (reply.error) {
    setStatus(reply.error, "error");
  } else if (reply.result === "saved") {
    setStatus(`Saved to ${reply.category}: ${reply.title}`, "saved");
    lastCategory = reply.category;
    await api.storage.local.set({ lastCategory });
    if (mode !== "tab") setTimeout(closePopup, CLOSE_AFTER_SAVE_MS);
  } else if (reply.result === "question") {
    setStatus("", "question");
    $("question-text").textContent = reply.question;
    $("question").hidden = false;
    $("confirm-yes").focus();
  } else {
    setStatus(reply.message, "duplicate");
  }
}

function onSubmit(event) {
  event.preventDefault();
  save(false);
}

// Enter saves from every field of the form (Shift+Enter keeps a line break in the description).
function onFormKey(event) {
  const target = event.target;
  if (event.key === "Enter" && !event.shiftKey && (target.id === "category" || target.id === "description")) {
    event.preventDefault();
    save(false);
  }
}

function onConfirmYes() {
  save(true);
}

function onConfirmNo() {
  $("question").hidden = true;
  setStatus("Not saved.", "duplicate");
  $("title").focus();
}

function onFilterInput() {
  showCategories($("category").value);
}

// The arrow keys choose in the list while the typing stays in the filter.
function onFilterKey(event) {
  const select = $("category");
  const step = { ArrowDown: 1, ArrowUp: -1 }[event.key];
  if (!step || !select.options.length) return;
  event.preventDefault();
  select.selectedIndex = Math.max(0, Math.min(select.options.length - 1, select.selectedIndex + step));
}

// The background reads the choice when the menu is used; data-kept tells that it is written.
async function onDirectChange() {
  const direct = $("direct").checked;
  await api.storage.local.set({ direct });
  $("direct").dataset.kept = String(direct);
}

// ---- Finding

function hits() {
  return [...$("results").querySelectorAll(".result")];
}

function showResults(results, more) {
  $("results").replaceChildren(...results.map((hit, index) => {
    const item = document.createElement("li");
    item.className = index === 0 ? "result active" : "result";
    item.dataset.url = hit.url;
    item.setAttribute("role", "option");
    const title = document.createElement("span");
    title.textContent = hit.title || hit.url;
    const where = document.createElement("span");
    where.className = "where";
    where.textContent = `${hit.category} · ${hit.url}`;
    item.append(title, where);
    return item;
  }));
  $("more").textContent = "More bookmarks match: type more words.";
  $("more").hidden = !more;
}

async function search() {
  searchTimer = null;
  const number = ++searchNumber;
  const text = $("search").value.trim();
  if (!text) return showResults([], false);
  const reply = await ask({ command: "search", text, limit: SEARCH_LIMIT });
  // A later search is under way; its results are the ones to show.
  if (number !== searchNumber) return;
  if (reply.error) {
    showResults([], false);
    $("more").textContent = reply.error;
    $("more").hidden = false;
  } else {
    showResults(reply.results, reply.more);
  }
}

function onSearchInput() {
  clearTimeout(searchTimer);
  searchTimer = setTimeout(() => (latestSearch = search()), SEARCH_DELAY_MS);
}

async function openHit(url, here) {
  try {
    if (here) {
      const tabId = page && page.tabId !== undefined ? page.tabId
        : (await api.tabs.query({ active: true, lastFocusedWindow: true }))[0].id;
      await api.tabs.update(tabId, { url });
    } else {
      const where = page && page.windowId !== undefined ? { windowId: page.windowId } : {};
      await api.tabs.create({ url, active: true, ...where });
    }
    closePopup();
  } catch (e) {
    $("more").textContent = `The bookmark could not be opened: ${(e && e.message) || e}`;
    $("more").hidden = false;
  }
}

// Enter opens the chosen hit (the first unless the arrows moved on) in a new tab, Ctrl+Enter in the page's tab.
async function onSearchKey(event) {
  const list = hits();
  const current = list.findIndex((item) => item.classList.contains("active"));
  if (event.key === "ArrowDown" || event.key === "ArrowUp") {
    event.preventDefault();
    if (!list.length) return;
    const next = Math.max(0, Math.min(list.length - 1, current + (event.key === "ArrowDown" ? 1 : -1)));
    list[current]?.classList.remove("active");
    list[next].classList.add("active");
    list[next].scrollIntoView({ block: "nearest" });
  } else if (event.key === "Enter") {
    event.preventDefault();
    const here = event.ctrlKey;
    // Typed and Enter at once: the search for what was typed runs first.
    if (searchTimer !== null) {
      clearTimeout(searchTimer);
      latestSearch = search();
    }
    await latestSearch;
    const chosen = hits().find((item) => item.classList.contains("active"));
    if (chosen) openHit(chosen.dataset.url, here);
  }
}

function onResultClick(event) {
  const item = event.target.closest(".result");
  if (item) openHit(item.dataset.url, event.ctrlKey);
}

function onDocumentKey(event) {
  if (event.key !== "Escape") return;
  if (!$("question").hidden) onConfirmNo();
  else closePopup();
}

// ---- Start

async function start() {
  $("form").addEventListener("submit", onSubmit);
  $("form").addEventListener("keydown", onFormKey);
  $("confirm-yes").addEventListener("click", onConfirmYes);
  $("confirm-no").addEventListener("click", onConfirmNo);
  $("category-filter").addEventListener("input", onFilterInput);
  $("category-filter").addEventListener("keydown", onFilterKey);
  $("direct").addEventListener("change", onDirectChange);
  $("search").addEventListener("input", onSearchInput);
  $("search").addEventListener("keydown", onSearchKey);
  $("results").addEventListener("click", onResultClick);
  document.addEventListener("keydown", onDocumentKey);
  $("title").focus();

  const [kept, found] = await Promise.all([api.storage.local.get(["categories", "lastCategory", "direct"]),
    findPage()]);
  page = found;
  categories = Array.isArray(kept.categories) ? kept.categories : [];
  lastCategory = kept.lastCategory || "";
  $("direct").checked = Boolean(kept.direct);
  showCategories(lastCategory);
  if (page) {
    $("title").value = page.title;
    $("url").value = page.url;
    $("title").select();
  } else {
    $("save").disabled = true;
    setStatus("No page to save: this window shows no tab.", "error");
  }
  await loadCategories();
  // From the menu, straight into the last category, where the duplicate question still needs an answer.
  if (query.get("save") === "1") save(false);
  document.body.dataset.ready = "1";
}

start();
