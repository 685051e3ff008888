"""A folder served by Debian's nginx on 127.0.0.1, as a static host serves the web bundle: the files
whose names carry the version kept for good by the browser, the fixed names asked again each time."""
import os
import shutil
import socket
import subprocess
import tempfile
import time


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class NginxServer:
    """The same face as the tests' own Server: port, url(query) and stop()."""

    def __init__(self, folder, port=0):
        self.prefix = tempfile.mkdtemp(prefix="balloonpop-nginx-")
        self.port = port or free_port()
        os.makedirs(os.path.join(self.prefix, "temp"))
        p = self.prefix
        conf = os.path.join(p, "nginx.conf")
        with open(conf, "w") as out:
            out.write(f"""daemon off;
master_process off;
pid {p}/nginx.pid;
error_log {p}/error.log;
events {{ worker_connections 256; }}
http {{
  include /etc/nginx/mime.types;
  access_log off;
  # The bundle's own .gz copies where a file has one, as a host serving it should; gzip on the fly
  # for the rest, the game's data among them.
  gzip_static on;
  gzip on;
  gzip_types application/javascript application/wasm application/json application/octet-stream text/css;
  client_body_temp_path {p}/temp; proxy_temp_path {p}/temp; fastcgi_temp_path {p}/temp;
  uwsgi_temp_path {p}/temp; scgi_temp_path {p}/temp;
  server {{
    listen 127.0.0.1:{self.port};
    root {folder};
    add_header Cache-Control no-cache;
    location ~ -[0-9]+\\.[0-9]+\\.[0-9]+\\.(js|wasm|data)$ {{
      add_header Cache-Control "public, max-age=31536000, immutable";
    }}
  }}
}}
""")
        self.process = subprocess.Popen(["nginx", "-p", p, "-c", conf, "-e", f"{p}/error.log"])
        deadline = time.time() + 10
        while not self._accepts():
            if self.process.poll() is not None or time.time() > deadline:
                with open(f"{p}/error.log") as log:
                    raise RuntimeError(f"nginx did not start: {log.read()}")
            time.sleep(0.05)

    def _accepts(self):
        try:
            with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                return True
        except OSError:
            return False

    def url(self, query=""):
        return f"http://127.0.0.1:{self.port}/index.html" + (f"?{query}" if query else "")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        shutil.rmtree(self.prefix, ignore_errors=True)
