#!/usr/bin/env python3
"""Drives the extension's popup page, opened in a tab by its extension address, in a running real browser: Firefox
over Marionette, Chromium over the DevTools protocol. Python's standard library only.

    popupdriver.py firefox PROFILE EXTENSION_HOST ACTION ...   (Firefox started with --marionette, marionette.port 0)
    popupdriver.py chromium USER_DATA EXTENSION_ID ACTION ...  (Chromium started with --remote-debugging-port=0)

Actions (each prints one JSON object of what the popup showed):
    save --page ADDRESS --filter TEXT --category NAME [--description TEXT] [--answer yes|no]
         [--link ADDRESS --link-title TEXT | --menu-link SELECTOR]
        Makes the tab showing ADDRESS the most recently used, opens the popup in a tab beside it (with --link, the
        form the link context menu opens, at its address; with --menu-link, by choosing "Save link to Vantorel" in
        Firefox's own context menu of that link), types TEXT into the category filter, checks that NAME is chosen,
        fills the description and presses Enter in the title; answers the duplicate question when one comes and
        --answer says.
    search --page ADDRESS --words TEXT [--here]
        Types TEXT into the search field and presses Enter (Ctrl+Enter with --here) once results show.
    direct --page ADDRESS on|off
        Ticks or clears "Save from the menu straight into the last category" in the popup.
    menu --page ADDRESS --selector SELECTOR --entry LABEL
        Chooses the entry of Firefox's own context menu on the element of the tab showing ADDRESS.
The driver types with the browsers' own key events, so the popup is used as a keyboard user uses it.
"""
import argparse
import base64
import json
import os
import socket
import struct
import sys
import time
import urllib.parse

TIMEOUT_S = 60


class DriverError(Exception):
    pass


def wait_for(what, probe, timeout=TIMEOUT_S):
    """Polls probe until it returns something true; returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise DriverError("timed out waiting for " + what)
        time.sleep(0.1)


def read_port_file(path, what):
    """The first line of a file a browser writes once it listens (Marionette's or DevTools' port file)."""
    def lines():
        try:
            with open(path) as f:
                content = f.read().split()
            return content if content else None
        except OSError:
            return None
    return wait_for(what, lines)


# ---- Firefox: Marionette, whose frames are "<length>:<json>".

class Marionette:
    ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

    def __init__(self, profile):
        port = int(read_port_file(os.path.join(profile, "MarionetteActivePort"), "Marionette's port")[0])
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT_S)
        self.buffer = b""
        self.last_id = 0
        self._read()  # the greeting
        self.command("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"pageLoadStrategy": "none"}}})

    def _read(self):
        while b":" not in self.buffer:
            self._receive()
        length, _, rest = self.buffer.partition(b":")
        self.buffer = rest
        while len(self.buffer) < int(length):
            self._receive()
        frame, self.buffer = self.buffer[:int(length)], self.buffer[int(length):]
        return json.loads(frame)

    def _receive(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise DriverError("Marionette closed the connection")
        self.buffer += chunk

    def command(self, name, params=None):
        self.last_id += 1
        data = json.dumps([0, self.last_id, name, params or {}]).encode()
        self.sock.sendall(str(len(data)).encode() + b":" + data)
        while True:
            kind, number, error, result = self._read()
            if kind == 1 and number == self.last_id:
                if error:
                    raise DriverError(f"{name}: {error}")
                # Most results come as {"value": ...}; a few (the window handles) bare.
                return result["value"] if isinstance(result, dict) and "value" in result else result

    def close_session(self):
        self.command("WebDriver:DeleteSession")

    def tabs(self):
        """Handle -> address of every tab."""
        current = self.command("WebDriver:GetWindowHandle")
        found = {}
        for handle in self.command("WebDriver:GetWindowHandles"):
            self.command("WebDriver:SwitchToWindow", {"handle": handle, "focus": False})
            found[handle] = self.command("WebDriver:GetCurrentURL")
        self.command("WebDriver:SwitchToWindow", {"handle": current, "focus": False})
        return found

    def activate(self, handle):
        self.command("WebDriver:SwitchToWindow", {"handle": handle, "focus": True})

    def open_tab(self, url):
        handle = self.command("WebDriver:NewWindow", {"type": "tab", "focus": True})["handle"]
        self.command("WebDriver:SwitchToWindow", {"handle": handle, "focus": True})
        self.command("WebDriver:Navigate", {"url": url})
        return handle

    def switch(self, handle):
        self.command("WebDriver:SwitchToWindow", {"handle": handle, "focus": True})

    def close_tab(self, handle):
        if handle in self.command("WebDriver:GetWindowHandles"):
            self.command("WebDriver:SwitchToWindow", {"handle": handle, "focus": True})
            self.command("WebDriver:CloseWindow")

    def press_space(self, selector):
        self.command("WebDriver:ElementSendKeys", {"id": self._element(selector), "text": " "})

    def choose_from_context_menu(self, selector, label):
        """Right-clicks the element in the current tab and chooses the entry of Firefox's own context menu."""
        element = {self.ELEMENT: self._element(selector)}
        click = [{"type": "pointerMove", "origin": element, "x": 0, "y": 0},
                 {"type": "pointerDown", "button": 2}, {"type": "pointerUp", "button": 2}]
        self.command("WebDriver:PerformActions", {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": click}]})
        self.command("WebDriver:ReleaseActions")
        # The menu is the browser's own, in its chrome, which the system access the test starts Firefox with opens.
        self.command("Marionette:SetContext", {"value": "chrome"})
        try:
            entry = """const menu = Services.wm.getMostRecentWindow("navigator:browser").document
                           .getElementById("contentAreaContextMenu");
                       const item = [...menu.querySelectorAll("menuitem")]
                           .find((m) => !m.hidden && m.getAttribute("label") === arguments[0]);
                       if (menu.state !== "open" || !item) return false;
                       menu.activateItem(item);
                       return true;"""
            wait_for(f"the context menu's entry {label!r}",
                     lambda: self.command("WebDriver:ExecuteScript", {"script": entry, "args": [label]}))
        finally:
            self.command("Marionette:SetContext", {"value": "content"})

    def evaluate(self, expression):
        return self.command("WebDriver:ExecuteScript", {"script": "return " + expression, "args": []})

    def _element(self, selector):
        return self.command("WebDriver:FindElement", {"using": "css selector", "value": selector})[self.ELEMENT]

    def type(self, selector, text):
        self.command("WebDriver:ElementSendKeys", {"id": self._element(selector), "text": text})

    def enter(self, selector, ctrl=False):
        self.evaluate(f"document.querySelector({json.dumps(selector)}).focus()")
        keys = ["\ue009", "\ue007"] if ctrl else ["\ue007"]
        actions = [{"type": "keyDown", "value": k} for k in keys] + \
                  [{"type": "keyUp", "value": k} for k in reversed(keys)]
        self.command("WebDriver:PerformActions", {"actions": [{"type": "key", "id": "keyboard", "actions": actions}]})
        self.command("WebDriver:ReleaseActions")


# ---- Chromium: the DevTools protocol over a WebSocket of our own (client frames masked, server frames not).

class WebSocket:
    def __init__(self, port, path):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT_S)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET {path} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
                          .encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise DriverError("DevTools closed the connection")
            head += chunk
        head, _, self.buffer = head.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise DriverError("DevTools refused the WebSocket: " + head.decode(errors="replace"))

    def send(self, text):
        data = text.encode()
        header = bytearray([0x81])
        if len(data) < 126:
            header.append(0x80 | len(data))
        elif len(data) < 65536:
            header += bytes([0x80 | 126]) + struct.pack(">H", len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack(">Q", len(data))
        mask = os.urandom(4)
        self.sock.sendall(bytes(header) + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _exactly(self, count):
        while len(self.buffer) < count:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise DriverError("DevTools closed the connection")
            self.buffer += chunk
        out, self.buffer = self.buffer[:count], self.buffer[count:]
        return out

    def receive(self):
        message = b""
        while True:
            first, second = self._exactly(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._exactly(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._exactly(8))[0]
            payload = self._exactly(length)
            if first & 0x0F == 8:
                raise DriverError("DevTools closed the WebSocket")
            if first & 0x0F in (9, 10):  # ping, pong
                continue
            message += payload
            if first & 0x80:
                return message.decode()


class DevTools:
    def __init__(self, user_data):
        port, path = read_port_file(os.path.join(user_data, "DevToolsActivePort"), "DevTools' port")
        self.socket = WebSocket(int(port), path)
        self.last_id = 0
        self.sessions = {}

    def command(self, method, params=None, session=None):
        self.last_id += 1
        message = {"id": self.last_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        self.socket.send(json.dumps(message))
        while True:
            reply = json.loads(self.socket.receive())
            if reply.get("id") == self.last_id:
                if "error" in reply:
                    raise DriverError(f"{method}: {reply['error']}")
                return reply["result"]

    def close_session(self):
        pass

    def tabs(self):
        targets = self.command("Target.getTargets")["targetInfos"]
        return {t["targetId"]: t["url"] for t in targets if t["type"] == "page"}

    def activate(self, handle):
        self.command("Target.activateTarget", {"targetId": handle})

    def _session(self, handle):
        if handle not in self.sessions:
            self.sessions[handle] = self.command("Target.attachToTarget", {"targetId": handle, "flatten": True})[
                "sessionId"]
        return self.sessions[handle]

    def open_tab(self, url):
        handle = self.command("Target.createTarget", {"url": url})["targetId"]
        self.current = handle
        self.command("Page.bringToFront", session=self._session(handle))
        return handle

    def switch(self, handle):
        self.current = handle

    def close_tab(self, handle):
        if handle in self.tabs():
            self.command("Target.closeTarget", {"targetId": handle})

    def press_space(self, selector):
        self.evaluate(f"document.querySelector({json.dumps(selector)}).focus()")
        self._key(" ", "Space", 32, " ")

    def choose_from_context_menu(self, selector, label):
        raise DriverError("headless Chromium shows no context menu")

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate", {"expression": expression, "returnByValue": True},
                              session=self._session(self.current))
        if "exceptionDetails" in result:
            raise DriverError("the page's script failed: " + json.dumps(result["exceptionDetails"]))
        return result["result"].get("value")

    def _key(self, key, code, vk, text, modifiers=0):
        session = self._session(self.current)
        base = {"key": key, "code": code, "windowsVirtualKeyCode": vk, "modifiers": modifiers}
        down = dict(base, type="keyDown", text=text) if text else dict(base, type="rawKeyDown")
        self.command("Input.dispatchKeyEvent", down, session=session)
        self.command("Input.dispatchKeyEvent", dict(base, type="keyUp"), session=session)

    def type(self, selector, text):
        self.evaluate(f"document.querySelector({json.dumps(selector)}).focus()")
        self.command("Input.insertText", {"text": text}, session=self._session(self.current))

    def enter(self, selector, ctrl=False):
        self.evaluate(f"document.querySelector({json.dumps(selector)}).focus()")
        # Chromium makes no text of Ctrl+Enter; a plain Enter types "\r", which is what submits and clicks.
        self._key("Enter", "Enter", 13, "" if ctrl else "\r", 2 if ctrl else 0)


# ---- What a user does in the popup.

def popup_address(args, query=None):
    scheme = "moz-extension" if args.browser == "firefox" else "chrome-extension"
    address = f"{scheme}://{args.extension}/popup.html"
    return address + ("?" + urllib.parse.urlencode(query) if query else "")


def make_page_most_recent(browser, page):
    """The popup in a tab of its own takes the most recently used other tab: the page's tab is made that one."""
    for handle, url in browser.tabs().items():
        if url == page or url.split("#")[0] == page.split("#")[0]:
            browser.activate(handle)
            return handle
    raise DriverError(f"no tab shows {page}; the tabs: {browser.tabs()}")


def open_popup(browser, address):
    handle = browser.open_tab(address)
    wait_for("the popup to be ready", lambda: browser.evaluate(
        "document.readyState === 'complete' && document.body.dataset.ready === '1'"))
    return handle


def outcome(browser):
    return browser.evaluate("document.getElementById('status').dataset.outcome || ''")


def settled(browser):
    """Waits for the outcome of a save: saved, duplicate, error or the duplicate question."""
    return wait_for("the save's outcome", lambda: outcome(browser) not in ("", "busy") and outcome(browser))


def open_form_from_menu(browser, selector):
    """Chooses "Save link to Vantorel" on the link; the form opens in a window of its own."""
    before = browser.tabs()
    browser.choose_from_context_menu(selector, "Save link to Vantorel")
    popup = wait_for("the menu's form", lambda: next(
        (handle for handle, url in browser.tabs().items() if handle not in before and "/popup.html?" in url), None))
    browser.switch(popup)
    wait_for("the form to be ready", lambda: browser.evaluate(
        "document.readyState === 'complete' && document.body.dataset.ready === '1'"))
    return popup


def save(browser, args):
    make_page_most_recent(browser, args.page)
    if args.menu_link:
        popup = open_form_from_menu(browser, args.menu_link)
    else:
        query = {"url": args.link, "title": args.link_title} if args.link else None
        popup = open_popup(browser, popup_address(args, query))
    shown = browser.evaluate("""({focused: document.activeElement.id, title: document.getElementById('title').value,
        url: document.getElementById('url').value})""")
    shown["preselected"] = browser.evaluate("document.getElementById('category').value")
    browser.type("#category-filter", args.filter)
    shown["category"] = browser.evaluate("document.getElementById('category').value")
    shown["categories"] = browser.evaluate("[...document.getElementById('category').options].map(o => o.value)")
    if shown["category"] != args.category:
        raise DriverError(f"typing {args.filter!r} chose {shown['category']!r}, not {args.category!r}")
    # The description may hold a line break, which Enter in the field would not type (Enter saves): set it.
    browser.evaluate(f"document.getElementById('description').value = {json.dumps(args.description)}")
    browser.enter("#title")
    shown["outcome"] = settled(browser)
    shown["status"] = browser.evaluate("document.getElementById('status').textContent")
    if shown["outcome"] == "question":
        shown["question"] = browser.evaluate("document.getElementById('question-text').textContent")
        shown["question_focused"] = browser.evaluate("document.activeElement.id")
        if args.answer:
            browser.enter("#confirm-yes" if args.answer == "yes" else "#confirm-no")
            shown["answered"] = wait_for("the answer's outcome",
                                         lambda: outcome(browser) not in ("question", "", "busy") and outcome(browser))
            shown["status"] = browser.evaluate("document.getElementById('status').textContent")
    browser.close_tab(popup)
    return shown


def straight_in(browser, args):
    """Ticks or clears the popup's "straight into the last category" choice, with the space bar as a user does."""
    make_page_most_recent(browser, args.page)
    popup = open_popup(browser, popup_address(args))
    if browser.evaluate("document.getElementById('direct').checked") != (args.choice == "on"):
        browser.press_space("#direct")
        wait_for("the choice to be kept", lambda: browser.evaluate(
            f"document.getElementById('direct').dataset.kept === '{str(args.choice == 'on').lower()}'"))
    browser.close_tab(popup)
    return {"direct": args.choice}


def menu(browser, args):
    """Chooses an entry of Firefox's own context menu on an element of the page."""
    make_page_most_recent(browser, args.page)
    browser.choose_from_context_menu(args.selector, args.entry)
    return {"chosen": args.entry}


def search(browser, args):
    make_page_most_recent(browser, args.page)
    popup = open_popup(browser, popup_address(args))
    browser.type("#search", args.words)
    results = wait_for("results", lambda: browser.evaluate(
        "[...document.querySelectorAll('#results .result')].map(r => r.dataset.url)"))
    before = browser.tabs()
    browser.enter("#search", ctrl=args.here)
    if args.here:
        target = args.page
        wait_for("the page's tab to load the hit", lambda: results[0] in browser.tabs().values())
        after = browser.tabs()
    else:
        def loaded_new_tab():
            now = browser.tabs()
            fresh = [url for handle, url in now.items() if handle not in before]
            return now if fresh and all(url not in ("", "about:blank") for url in fresh) else None
        after = wait_for("a new tab", loaded_new_tab)
        target = None
    browser.close_tab(popup)
    opened = [url for handle, url in after.items() if handle not in before]
    return {"results": results, "new_tabs": opened, "replaced": target}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("browser", choices=["firefox", "chromium"])
    parser.add_argument("folder", help="Firefox's profile or Chromium's user-data folder")
    parser.add_argument("extension", help="the extension's host name in its addresses")
    actions = parser.add_subparsers(dest="action", required=True)
    saving = actions.add_parser("save")
    saving.add_argument("--page", required=True)
    saving.add_argument("--filter", required=True)
    saving.add_argument("--category", required=True)
    saving.add_argument("--description", default="")
    saving.add_argument("--answer", choices=["yes", "no"])
    saving.add_argument("--link")
    saving.add_argument("--link-title", default="")
    saving.add_argument("--menu-link", help="the link's selector: its context menu opens the form (Firefox)")
    finding = actions.add_parser("search")
    finding.add_argument("--page", required=True)
    finding.add_argument("--words", required=True)
    finding.add_argument("--here", action="store_true")
    choice = actions.add_parser("direct")
    choice.add_argument("--page", required=True)
    choice.add_argument("choice", choices=["on", "off"])
    menu_entry = actions.add_parser("menu")
    menu_entry.add_argument("--page", required=True)
    menu_entry.add_argument("--selector", required=True)
    menu_entry.add_argument("--entry", required=True)
    args = parser.parse_args()

    browser = Marionette(args.folder) if args.browser == "firefox" else DevTools(args.folder)
    try:
        result = {"save": save, "search": search, "direct": straight_in, "menu": menu}[args.action](browser, args)
    finally:
        browser.close_session()
    print(json.dumps(result, ensure_ascii=False))


if __name__ == "__main__":
    try:
        main()
    except DriverError as e:
        print(f"popupdriver: {e}", file=sys.stderr)
        sys.exit(1)
