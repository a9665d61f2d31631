#!/usr/bin/env bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: GPL-3.0-or-later

# The page's speed in headless chromium beside a reference page, after scripts/build-web
# (bench/web.js says what is measured; bench/README.md has the figures); about 20 s.
set -euo pipefail
cd "$(dirname "$0")/.."
NODE_PATH=$(scripts/web/node-modules) node bench/web.js "${1:-build-web/Sharobros}"
