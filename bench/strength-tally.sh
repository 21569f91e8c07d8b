#!/usr/bin/env bash
# Counts the finished games of pelmora-cli match logs (the per-game lines on
# standard error), so that a match stopped early still gives its figures.
# usage: bench/strength-tally.sh LOG [LOG...]
# Prints per log: games, A's wins-draws-losses, A's score, the mean disc
# difference from A's side and the rating difference A - B from the score,
# with a 95% interval from the spread of the game scores (none at 0% or 100%).
set -euo pipefail

for log in "$@"; do
    awk -v name="$(basename "$log" .log)" '
        / A (black|white): / && !/FAILED/ {
            for (i = 1; i <= NF; i++)
                if ($i == "A" && $(i + 1) ~ /^[-+]?[0-9]+$/) { d = $(i + 1) + 0; break }
            n++; sum += d
            g = d > 0 ? 1 : d < 0 ? 0 : 0.5
            sq += g * g
            if (d > 0) w++; else if (d < 0) l++; else dr++
        }
        function Elo(x) {
            return (x > 0 && x < 1) ? sprintf("%+.0f", -400 * log(1 / x - 1) / log(10)) : "n/a"
        }
        END {
            if (n == 0) { printf "%s: no games\n", name; exit }
            s = (w + dr / 2) / n
            half = 1.96 * sqrt((sq / n - s * s) / n)
            printf "%s: %d games, A %d-%d-%d, score %.1f%%, mean diff %+.2f, Elo %s (%s ... %s)\n",
                   name, n, w, dr, l, 100 * s, sum / n, Elo(s), Elo(s - half), Elo(s + half)
        }' "$log"
done
