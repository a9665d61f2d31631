# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""A static server for the page on 127.0.0.1: prints the address once it listens, so that a
script can wait for that line. The .wasm goes out as application/wasm, which browsers need to
compile it while it loads; the licences' texts go out as UTF-8."""
import functools
import http.server
import sys

folder, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".txt": "text/plain; charset=utf-8",
                      ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(
    ("127.0.0.1", port), functools.partial(Handler, directory=folder))
print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
