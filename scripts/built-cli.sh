# Sourced by the corpus scripts: sets CLI to the pelmora-cli of BUILD_DIR
# (default build/ of the checkout; a relative path is taken from the checkout)
# and ends the script with a message naming it ($1) when there is none.
# Expects ROOT, the checkout.
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac
CLI="$BUILD_DIR/pelmora-cli"
if [ ! -x "$CLI" ]; then
    echo "$1: $CLI not found; build it with scripts/build.sh pelmora-cli" >&2
    exit 1
fi
