#!/usr/bin/env bash
# Renders the application icon's PNG sizes from the SVG after it changed (needs rsvg-convert from
# librsvg2-bin); the PNGs are kept in the tree so a build needs no SVG renderer.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256 512; do
  mkdir -p "${size}x${size}"
  rsvg-convert -w "$size" -h "$size" org.olvenar.Olvenar.svg -o "${size}x${size}/org.olvenar.Olvenar.png"
done
