#!/bin/bash

# SPDX-FileCopyrightText: The Sharobros developers
#
# SPDX-License-Identifier: CC-BY-SA-4.0

# Synthesises the hit sound: a falling low thump under a short crack of noise.
# Usage: popal.sh OUT.wav   (sox runs in repeatable mode, so the noise is the same every time)
set -euo pipefail
out=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fmt=(-r 44100 -b 16 -c 1)
sox -R -n "${fmt[@]}" "$tmp/thump.wav" synth 0.22 sine 220-55 fade q 0.002 0.22 0.18
sox -R -n "${fmt[@]}" "$tmp/body.wav" synth 0.16 square 140-70 fade q 0.001 0.16 0.14 vol 0.25
sox -R -n "${fmt[@]}" "$tmp/crack.wav" synth 0.06 pinknoise fade q 0.001 0.06 0.05 vol 0.7
sox -R -m "$tmp/thump.wav" "$tmp/body.wav" "$tmp/crack.wav" "${fmt[@]}" "$out" lowpass 5000 norm -1
