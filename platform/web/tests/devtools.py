"""A small client of Chromium's DevTools protocol: starts a headless Chromium, talks to its first
page over the protocol's WebSocket, and keeps the page's console messages."""
import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import urllib.request


def find_chromium():
    """Chromium from $CHROMIUM, else the first of the usual names on PATH; None when there is none."""
    if os.environ.get("CHROMIUM"):
        return os.environ["CHROMIUM"]
    for name in ("chromium", "chromium-browser", "google-chrome"):
        path = shutil.which(name)
        if path:
            return path
    return None


class WebSocket:
    """The client side of RFC 6455, text frames only, enough for the protocol."""

    def __init__(self, url):
        assert url.startswith("ws://")
        host_port, _, path = url[5:].partition("/")
        host, _, port = host_port.partition(":")
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                   f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        answer = b""
        while b"\r\n\r\n" not in answer:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("DevTools closed the connection during the handshake")
            answer += chunk
        head, _, self.pending = answer.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise ConnectionError(f"DevTools refused the WebSocket: {head[:200]!r}")
        self.sock.settimeout(None)

    def send(self, text):
        data = text.encode()
        header = bytearray([0x81])
        if len(data) < 126:
            header.append(0x80 | len(data))
        elif len(data) < 1 << 16:
            header.append(0x80 | 126)
            header += struct.pack(">H", len(data))
        else:
            header.append(0x80 | 127)
            header += struct.pack(">Q", len(data))
        mask = os.urandom(4)
        header += mask
        self.sock.sendall(bytes(header) + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, n):
        while len(self.pending) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise ConnectionError("DevTools closed the connection")
            self.pending += chunk
        out, self.pending = self.pending[:n], self.pending[n:]
        return out

    def receive(self):
        """The next whole text message; None when the connection closes."""
        message = b""
        while True:
            first, second = self._read(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0F
            if opcode == 0x8:
                return None
            if opcode in (0x0, 0x1, 0x2):
                message += payload
                if first & 0x80:
                    return message.decode("utf-8", "replace")

    def close(self):
        try:
            self.sock.close()
        except OSError:
            pass


class Page:
    """One page (tab) of the browser, attached over its own WebSocket, with its console kept."""

    def __init__(self, ws_url, width, height, scale):
        self.ws = WebSocket(ws_url)
        self.next_id = 0
        self.answers = {}
        self.answered = threading.Condition()
        self.console = []
        self.console_lock = threading.Lock()
        self.reader = threading.Thread(target=self._read_loop, daemon=True)
        self.reader.start()
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=True)
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=10)

    def _read_loop(self):
        while True:
            try:
                text = self.ws.receive()
            except (ConnectionError, OSError):
                text = None
            if text is None:
                with self.answered:
                    self.answers[None] = True
                    self.answered.notify_all()
                return
            message = json.loads(text)
            if "id" in message:
                with self.answered:
                    self.answers[message["id"]] = message
                    self.answered.notify_all()
            elif message.get("method") == "Runtime.consoleAPICalled":
                params = message["params"]
                line = " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"])
                with self.console_lock:
                    self.console.append((params["type"], line))

    def call(self, method, timeout=30, **params):
        """Sends a command and returns its result; raises on a protocol error."""
        self.next_id += 1
        mine = self.next_id
        self.ws.send(json.dumps({"id": mine, "method": method, "params": params}))
        deadline = time.time() + timeout
        with self.answered:
            while mine not in self.answers:
                if None in self.answers or time.time() > deadline:
                    raise RuntimeError(f"no answer to {method}")
                self.answered.wait(0.1)
            answer = self.answers.pop(mine)
        if "error" in answer:
            raise RuntimeError(f"{method}: {answer['error']}")
        return answer.get("result", {})

    def evaluate(self, expression, timeout=30):
        """The value of a JavaScript expression in the page (promises awaited)."""
        result = self.call("Runtime.evaluate", timeout=timeout, expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def console_lines(self):
        with self.console_lock:
            return list(self.console)

    def clear_console(self):
        with self.console_lock:
            self.console.clear()

    def close(self):
        self.ws.close()


class Browser:
    """Headless Chromium with a fresh profile (or the given one); `page` is its first tab."""

    def __init__(self, profile=None, width=360, height=640, scale=2):
        chromium = find_chromium()
        if not chromium:
            raise RuntimeError("no chromium found (set CHROMIUM)")
        self.size = (width, height, scale)
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="balloonpop-chromium-")
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                f"--user-data-dir={self.profile}",
                "--remote-debugging-port=0", "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        self.port = self._devtools_port()
        self.page = Page(self._page_socket(lambda t: True), *self.size)
        self.pages = [self.page]

    def _devtools_port(self):
        deadline = time.time() + 30
        while time.time() < deadline:
            line = self.process.stderr.readline()
            if not line:
                break
            if line.startswith("DevTools listening on ws://"):
                # Chromium's further messages are not read; a thread keeps its pipe from filling.
                threading.Thread(target=lambda: self.process.stderr.read(), daemon=True).start()
                return int(line.split("ws://", 1)[1].split("/", 1)[0].rsplit(":", 1)[1])
        raise RuntimeError("Chromium did not start its DevTools server")

    def _page_socket(self, wanted):
        deadline = time.time() + 30
        while time.time() < deadline:
            with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=5) as answer:
                page = next((t for t in json.load(answer) if t["type"] == "page" and wanted(t)), None)
            if page:
                return page["webSocketDebuggerUrl"]
            time.sleep(0.1)
        raise RuntimeError("Chromium opened no page")

    def new_page(self):
        """Another tab, attached, on about:blank."""
        target = self.page.call("Target.createTarget", url="about:blank")["targetId"]
        page = Page(self._page_socket(lambda t: t["id"] == target), *self.size)
        self.pages.append(page)
        return page

    def kill(self):
        """Ends the browser at once, as a phone ends it, leaving its profile; the pages are gone."""
        self.process.kill()
        self.process.wait()
        for page in self.pages:
            page.close()

    def close(self):
        if self.process.poll() is not None:
            if self.own_profile:
                shutil.rmtree(self.profile, ignore_errors=True)
            return
        # Through any tab still open: a test may have closed the first.
        for page in self.pages:
            try:
                page.call("Browser.close", timeout=5)
                break
            except RuntimeError:
                continue
        for page in self.pages:
            page.close()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)
