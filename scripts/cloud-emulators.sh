#!/usr/bin/env bash
# Runs the official Firebase emulators (Auth, Firestore with our rules,
# Functions with our callables) offline on 127.0.0.1 for project demo-lumaplan.
#
# Usage: scripts/cloud-emulators.sh start|stop|status|exec CMD [ARGS...]
#   start   install what is missing, start the emulators, wait until each is
#           ready and print the client environment as KEY=VALUE lines on
#           stdout. Succeeds at once (printing the same lines) when they are
#           already running.
#   stop    end exactly the processes that start started.
#   status  print the environment and exit 0 when running, else exit 3.
#   exec    run CMD with that environment exported; emulators that exec itself
#           started are stopped afterwards. Exits with CMD's status.
# Progress and errors go to stderr. State lives in backend/.emulators/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
backend=$root/backend
state=$backend/.emulators
project=demo-lumaplan
host=127.0.0.1
auth_port=9099
firestore_port=8080
functions_port=5001
ready_timeout=${LUMAPLAN_EMULATOR_TIMEOUT:-240}

log() { echo "cloud-emulators: $*" >&2; }
die() { log "$*"; exit 1; }

env_lines() {
  cat <<EOF
FIREBASE_AUTH_EMULATOR_HOST=$host:$auth_port
FIRESTORE_EMULATOR_HOST=$host:$firestore_port
LUMAPLAN_FUNCTIONS_EMULATOR_HOST=$host:$functions_port
LUMAPLAN_PROJECT_ID=$project
EOF
}

# --- processes ---------------------------------------------------------------

# Start time of a process (clock ticks since boot), empty when it is gone.
# Together with the pid it names one process even if the pid is reused.
start_time() { awk '{print $22}' "/proc/$1/stat" 2>/dev/null || true; }

alive() { # PID STARTTIME
  [ -n "$2" ] && [ "$(start_time "$1")" = "$2" ]
}

# A process and all its descendants, one "pid starttime" per line.
tree() {
  local pids=("$1") all=() next
  while [ ${#pids[@]} -gt 0 ]; do
    all+=("${pids[@]}")
    next=()
    for p in "${pids[@]}"; do
      while read -r c; do [ -n "$c" ] && next+=("$c"); done < <(ps -o pid= --ppid "$p" 2>/dev/null | tr -d ' ')
    done
    pids=("${next[@]+"${next[@]}"}")
  done
  for p in "${all[@]}"; do
    local t
    t=$(start_time "$p")
    if [ -n "$t" ]; then echo "$p $t"; fi
  done
  return 0
}

leader_alive() {
  [ -f "$state/leader" ] || return 1
  local pid t
  read -r pid t < "$state/leader"
  alive "$pid" "$t"
}

# Adds the leader's current descendants to the recorded process list, so that
# children it detached are still known once it has gone.
record_tree() {
  local pid t
  read -r pid t < "$state/leader"
  alive "$pid" "$t" || return 0
  { cat "$state/pids" 2>/dev/null || true; tree "$pid"; } | sort -u > "$state/pids.new"
  mv "$state/pids.new" "$state/pids"
}

remaining() { # prints the recorded processes that still run
  [ -f "$state/pids" ] || return 0
  while read -r p t; do
    if alive "$p" "$t"; then echo "$p"; fi
  done < "$state/pids"
  return 0
}

# --- readiness ---------------------------------------------------------------

auth_ready() { curl -fsS --max-time 2 "http://$host:$auth_port/" 2>/dev/null | grep -q '"ready": *true'; }
firestore_ready() { curl -fsS --max-time 2 "http://$host:$firestore_port/" 2>/dev/null | grep -q 'Ok'; }
# A callable with an empty payload answers INVALID_ARGUMENT once our code is loaded.
functions_ready() {
  curl -sS --max-time 10 -H 'Content-Type: application/json' -d '{"data":{}}' \
    "http://$host:$functions_port/$project/us-central1/linkPcWithKey" 2>/dev/null | grep -q 'INVALID_ARGUMENT'
}
all_ready() { auth_ready && firestore_ready && functions_ready; }

port_busy() { (exec 3<>"/dev/tcp/$host/$1") 2>/dev/null; }

# --- installation ------------------------------------------------------------

# Installs DIR's locked packages when they are missing or older than the lock.
npm_ci() { # DIR [NPM OPTIONS]
  local dir=$1
  shift
  [ "$dir/node_modules/.package-lock.json" -nt "$dir/package-lock.json" ] && return 0
  log "installing npm packages in ${dir#"$root"/} (first time: several minutes)"
  (cd "$dir" && npm ci --no-audit --no-fund --prefer-offline "$@") >&2
}

ensure_installed() {
  command -v node >/dev/null || die "node is not installed"
  command -v java >/dev/null || die "java is not installed (the Firestore emulator needs it)"
  # No install scripts here: the only one that matters would compile an
  # optional regex engine for the Hosting emulator, which we do not run.
  npm_ci "$backend" --ignore-scripts
  npm_ci "$backend/functions"
  log "building functions"
  (cd "$backend/functions" && npm run --silent build) >&2
}

# firebase-tools cannot download the Firestore emulator offline; it runs the
# one packaged for Debian through a launcher jar whose manifest names the main
# class and points at the packaged jar.
firestore_launcher() {
  local jar=$state/firestore-launcher.jar packaged
  if [ -f "$jar" ]; then echo "$jar"; return; fi
  packaged=$(dpkg -L google-cloud-cli-firestore-emulator 2>/dev/null | grep '/cloud-firestore-emulator\.jar$' | head -n1 || true)
  [ -n "$packaged" ] && [ -f "$packaged" ] ||
    die "the Firestore emulator (Debian package google-cloud-cli-firestore-emulator) is not installed"
  local tmp
  tmp=$(mktemp -d)
  printf 'Main-Class: com.google.cloud.datastore.emulator.firestore.CloudFirestore\nClass-Path: %s\n' "$packaged" > "$tmp/manifest.txt"
  (cd "$tmp" && jar cfm launcher.jar manifest.txt) >&2
  mv "$tmp/launcher.jar" "$jar"
  rm -rf "$tmp"
  echo "$jar"
}

# The CLI's own settings in the emulators' private HOME: the message of the
# day counts as fetched (until 2100) and usage reporting is off.
offline_config() {
  local dir=$state/home/.config/configstore
  mkdir -p "$dir"
  [ -f "$dir/firebase-tools.json" ] ||
    echo '{"motd": {"fetched": 4102444800000}, "usage": false}' > "$dir/firebase-tools.json"
}

# --- commands ----------------------------------------------------------------

do_start() {
  if leader_alive && all_ready; then
    env_lines
    return 0
  fi
  if leader_alive; then
    log "a previous start is still running but not ready; stopping it first"
    do_stop
  fi
  rm -f "$state/leader" "$state/pids"
  for port in $auth_port $firestore_port $functions_port 4400 4500 9150; do
    port_busy "$port" && die "port $port on $host is in use by another program; stop it first"
  done

  offline_config
  ensure_installed
  local launcher
  launcher=$(firestore_launcher)

  log "starting Auth, Firestore and Functions emulators for $project"
  (
    exec 9>&- # the start/stop lock stays with this script
    cd "$backend"
    # setsid: the emulators get a session of their own, away from the caller's
    # terminal signals; stop ends them by their recorded pids.
    # Nothing may leave this machine: METADATA_SERVER_DETECTION=none stops the
    # Google auth library from probing the cloud metadata server for
    # credentials, the seeded CLI config (offline_config) skips the CLI's
    # message-of-the-day fetch, and npm_config_offline makes the Functions
    # emulator's SDK version check answer from npm's cache.
    exec setsid env -u GOOGLE_APPLICATION_CREDENTIALS HOME="$state/home" CI=true NO_UPDATE_NOTIFIER=1 \
      METADATA_SERVER_DETECTION=none npm_config_offline=true \
      FIRESTORE_EMULATOR_BINARY_PATH="$launcher" \
      "$backend/node_modules/.bin/firebase" emulators:start --only auth,firestore,functions \
      --project "$project" < /dev/null > "$state/emulators.log" 2>&1
  ) &
  local pid=$!
  echo "$pid $(start_time "$pid")" > "$state/leader"

  local waited=0
  until all_ready; do
    if ! leader_alive; then
      log "the emulators exited during start; last lines of the log:"
      tail -n 30 "$state/emulators.log" >&2 || true
      do_stop
      exit 1
    fi
    if [ "$waited" -ge "$ready_timeout" ]; then
      log "not ready after ${ready_timeout}s; last lines of the log:"
      tail -n 30 "$state/emulators.log" >&2 || true
      do_stop
      exit 1
    fi
    record_tree
    sleep 1
    waited=$((waited + 1))
  done
  record_tree
  env_lines > "$state/env"
  log "ready after ${waited}s (log: ${state#"$root"/}/emulators.log)"
  env_lines
}

do_stop() {
  [ -f "$state/leader" ] || { rm -f "$state/pids"; return 0; }
  local pid t
  read -r pid t < "$state/leader"
  record_tree
  if alive "$pid" "$t"; then
    log "stopping emulators"
    kill -INT "$pid" 2>/dev/null || true
  fi
  local i
  for i in $(seq 1 60); do
    [ -z "$(remaining)" ] && break
    sleep 0.5
  done
  local left
  left=$(remaining)
  if [ -n "$left" ]; then
    log "terminating processes that did not stop: $(echo $left)"
    kill -TERM $left 2>/dev/null || true
    sleep 2
    left=$(remaining)
    [ -n "$left" ] && kill -KILL $left 2>/dev/null || true
  fi
  rm -f "$state/leader" "$state/pids" "$state/env"
}

do_status() {
  if leader_alive && all_ready; then
    env_lines
    return 0
  fi
  log "not running"
  return 3
}

do_exec() {
  [ $# -gt 0 ] || die "usage: $0 exec CMD [ARGS...]"
  local started=0 lines
  if ! (leader_alive && all_ready); then started=1; fi
  if [ "$started" = 1 ]; then
    trap 'do_stop' EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
  fi
  lines=$(do_start) || exit 1
  while IFS='=' read -r k v; do [ -n "$k" ] && export "$k=$v"; done <<< "$lines"
  export GCLOUD_PROJECT=$project
  local rc=0
  if [ $# -eq 1 ]; then bash -c "$1" || rc=$?; else "$@" || rc=$?; fi
  return $rc
}

mkdir -p "$state"
cmd=${1:-}
[ $# -gt 0 ] && shift
# One start or stop at a time for this checkout.
case "$cmd" in
  start | stop)
    exec 9> "$state/lock"
    flock 9
    "do_$cmd"
    ;;
  status) do_status ;;
  exec)
    rc=0
    do_exec "$@" || rc=$?
    exit $rc
    ;;
  *)
    echo "usage: $0 start|stop|status|exec CMD [ARGS...]" >&2
    exit 2
    ;;
esac
