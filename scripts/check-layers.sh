#!/usr/bin/env bash
# Checks that the folders of src/ form layers: a file may include files of its
# own folder and of the folders below it, never of one above. Prints every
# include that points up and fails when there is one. Run by CTest.
set -euo pipefail
cd "$(dirname "$0")/../src"

# The layers, bottom to top.
LAYERS=(platform core eval book engine results records game analysis training study ui app)

declare -A rank
for i in "${!LAYERS[@]}"; do
    rank[${LAYERS[$i]}]=$i
done

status=0
for dir in */; do
    dir=${dir%/}
    if [ -z "${rank[$dir]+set}" ]; then
        echo "src/$dir: a folder missing from the layers of scripts/check-layers.sh"
        status=1
    fi
done

include='^([^:]+):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)/'
while IFS= read -r hit; do
    [[ $hit =~ $include ]] || continue
    file=${BASH_REMATCH[1]}
    line=${BASH_REMATCH[2]}
    target=${BASH_REMATCH[3]}
    from=${file%%/*}
    # Includes of files outside src/ (the tests' plain solver) are not layered.
    [ -n "${rank[$target]+set}" ] || continue
    [ -n "${rank[$from]+set}" ] || continue
    if [ "${rank[$target]}" -gt "${rank[$from]}" ]; then
        echo "src/$file:$line: $from includes $target, a layer above it"
        status=1
    fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' \
             --include='*.h' --include='*.cpp' --include='*.inc' . | sed 's|^\./||')

if [ "$status" -eq 0 ]; then
    echo "every include points to its own layer or one below (${LAYERS[*]})"
fi
exit "$status"
