#!/usr/bin/env bash
# The README on a fresh machine. A minimal Debian bookworm (debootstrap's minbase
# with sudo and ca-certificates) gets a clean clone of this checkout, its .git
# with it (the test command checks the work tree through git, and installs git
# as it installs the rest); there an ordinary user with sudo rights, in a clean
# environment, runs the README's test command, then its run command on an Xvfb display from outside, whose window
# must appear, then scripts/package.sh. The .deb goes into a second fresh root:
# `apt-get install ./kiseki_*.deb` with nothing else, then kiseki --version,
# man kiseki and kiseki-play, kiseki-play (the same picture and state as the
# build's) and its --help in Japanese, desktop-file-validate, appstreamcli
# validate and lintian.
#
# The cache (KISEKI_FRESH_CACHE, default /var/tmp/kiseki-fresh) keeps the bare
# root as debootstrap made it (made again after 30 days) and the .deb files that
# apt downloaded. Every package the scripts need is installed again in every
# run, so a package missing from the scripts fails the test.
#
# Needs root (it asks sudo otherwise). The roots live in a mount namespace of
# their own: their mounts end with it, whatever way the test ends.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
[ "$(id -u)" -eq 0 ] || exec sudo -- bash "$0" "$@"

cache=${KISEKI_FRESH_CACHE:-/var/tmp/kiseki-fresh}
suite=bookworm
mirror=http://deb.debian.org/debian
base_packages=sudo,ca-certificates
user=learner
clean_env=(/usr/bin/env -i HOME=/home/$user USER=$user LOGNAME=$user SHELL=/bin/bash LANG=C.UTF-8
           PATH=/usr/local/bin:/usr/bin:/bin)

# --- Outside the namespace: the host's tools, the run folder, and its removal.
if [ "${1:-}" != --inside ]; then
  source scripts/packages.sh
  ensure_packages debootstrap git xvfb xdotool
  mkdir -p "$cache"
  run=$(mktemp -d "$cache/run.XXXXXX")
  inside=''
  signal_roots() {  # signal_roots SIGNAL: every process whose root is in the run folder
    local pid
    for pid in /proc/[0-9]*; do
      case "$(readlink "$pid/root" 2>/dev/null)" in "$run"/*) kill "-$1" "${pid#/proc/}" 2>/dev/null || true ;; esac
    done
  }
  finish() {
    set +e
    if [ -n "$inside" ] && kill -0 "$inside" 2>/dev/null; then
      # Interrupted: the namespace's shell ends once the command it waits for ends.
      kill -TERM "$inside" 2>/dev/null
      signal_roots TERM
      sleep 1
      signal_roots KILL
      wait "$inside" 2>/dev/null
    fi
    signal_roots KILL
    # Outside the namespace nothing is mounted in the run folder: removing it
    # cannot reach into the machine's /dev or the cache.
    rm -rf --one-file-system "$run"
  }
  trap finish EXIT
  trap 'exit 130' INT TERM
  unshare --mount --propagation private -- bash "$0" --inside "$run" &
  inside=$!
  status=0
  wait "$inside" || status=$?
  inside=''
  exit "$status"
fi

# --- Inside the namespace.
run=$2
passed=0 failed=0
xvfb_pid=''
times=''

phase_start=$SECONDS
phase() {  # phase NAME: the time since the previous phase goes to NAME
  local took=$((SECONDS - phase_start))
  phase_start=$SECONDS
  times+="$1 $took s; "
  echo "== fresh: $1 done ($took s)"
}

check() {  # check NAME COMMAND...: a check of the fresh machine, counted
  if "${@:2}"; then
    echo "ok   $1"
    passed=$((passed + 1))
  else
    echo "FAIL $1"
    failed=$((failed + 1))
  fi
}

processes_in() {  # the processes whose root is ROOT
  local pid
  for pid in /proc/[0-9]*; do
    [ "$(readlink "$pid/root" 2>/dev/null)" = "$1" ] && echo "${pid#/proc/}"
  done
  return 0
}

cleanup() {
  set +e
  local root pid mount
  for root in "$run"/root-*; do
    [ -d "$root" ] || continue
    for pid in $(processes_in "$root"); do kill "$pid" 2>/dev/null || true; done
    sleep 0.2
    for pid in $(processes_in "$root"); do kill -9 "$pid" 2>/dev/null || true; done
  done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  # Innermost first; the namespace would drop them anyway when it ends.
  awk -v run="$run/" 'index($5, run) == 1 {print $5}' /proc/self/mountinfo | sort -r |
    while read -r mount; do umount -l "$mount" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# One run at a time uses the cache: apt in one root would find the downloads
# locked by the other's.
exec 9>"$cache/lock"
flock -n 9 || { echo "== fresh: waiting for another run to finish with $cache"; flock 9; }

# The bare root: debootstrap's, kept in the cache and shared by the runs.
bare_root() {  # sets base
  local key
  key=$(printf '%s\n' "$suite" minbase "$base_packages" "$mirror" | sha256sum | cut -c1-12)
  base=$cache/base-$key
  if [ -d "$base" ] && [ -z "$(find "$base/.made" -mtime +30 2>/dev/null)" ]; then
    return
  fi
  rm -rf --one-file-system "$base" "$base.new"
  echo "== fresh: debootstrap --variant=minbase --include=$base_packages $suite"
  debootstrap --variant=minbase --include="$base_packages" "$suite" "$base.new" "$mirror" >"$run/debootstrap.log" 2>&1 ||
    { tail -20 "$run/debootstrap.log"; return 1; }
  touch "$base.new/.made"
  mv "$base.new" "$base"
}

# A new root from the bare one, as a freshly installed machine on this network:
# Debian's mirror with its updates, the machine's name server, the machine's
# extra CA certificates, the user with sudo rights, and /proc, /sys, /dev and an
# empty /tmp.
new_root() {  # new_root NAME: sets root to its path
  root=$run/root-$1
  cp -a "$base" "$root"
  rm -f "$root/.made"
  cat >"$root/etc/apt/sources.list" <<EOF
deb $mirror $suite main
deb $mirror $suite-updates main
deb ${mirror%/debian}/debian-security $suite-security main
EOF
  cp -L /etc/resolv.conf "$root/etc/resolv.conf"
  echo "127.0.1.1 $(hostname)" >>"$root/etc/hosts"
  if compgen -G '/usr/local/share/ca-certificates/*.crt' >/dev/null; then
    cp /usr/local/share/ca-certificates/*.crt "$root/usr/local/share/ca-certificates/"
  fi
  chroot "$root" update-ca-certificates >/dev/null
  chroot "$root" useradd --create-home --shell /bin/bash "$user"
  echo "$user ALL=(ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$user"
  chmod 0440 "$root/etc/sudoers.d/$user"
  mount -t proc proc "$root/proc"
  mount -t sysfs sysfs "$root/sys"
  mount --bind /dev "$root/dev"
  mount --bind /dev/pts "$root/dev/pts"
  mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
  mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
  # Downloads only: what is installed is still up to the scripts.
  mkdir -p "$cache/apt-archives/partial"
  mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives"
}

as_user() {  # as_user ROOT COMMAND: COMMAND in the checkout, as the user, in a clean environment
  chroot --userspec="$user:$user" "$1" "${clean_env[@]}" bash -c "cd ~/kiseki && $2"
}

bare_root
phase "bare root"

# --- The README's commands as a new user meets them.
new_root build
git clone --quiet --no-hardlinks "$repo" "$root/home/$user/kiseki"
[ -z "$(git -C "$repo" status --porcelain --untracked-files=no)" ] ||
  echo "== fresh: note: uncommitted changes in $repo are not in the clone"
chroot "$root" chown -R "$user:$user" "/home/$user/kiseki"
phase "root and clone"

echo "== fresh: scripts/test.sh as $user"
check "scripts/test.sh passes on a fresh machine" as_user "$root" "scripts/test.sh"
phase "scripts/test.sh"

# The run command on a display from outside: Xvfb's socket is shown in the root.
Xvfb -displayfd 5 -screen 0 1920x1080x24 -nolisten tcp 5>"$run/display" 2>"$run/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.1; done
display=:$(cat "$run/display")
mkdir -p "$root/tmp/.X11-unix"
mount --bind -o ro /tmp/.X11-unix "$root/tmp/.X11-unix"
chroot --userspec="$user:$user" "$root" "${clean_env[@]}" DISPLAY="$display" \
  bash -c 'cd ~/kiseki && exec scripts/run.sh' >"$run/run.log" 2>&1 &
run_pid=$!
window_appears() {
  local window='' geometry
  for _ in $(seq 600); do
    window=$(DISPLAY=$display xdotool search --onlyvisible --name '^kiseki' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.2
  done
  if [ -z "$window" ]; then
    sed 's/^/     run.sh: /' "$run/run.log"
    return 1
  fi
  geometry=$(DISPLAY=$display xdotool getwindowgeometry --shell "$window")
  echo "     window: $(DISPLAY=$display xdotool getwindowname "$window"), $(echo "$geometry" | grep -E 'WIDTH|HEIGHT' | tr '\n' ' ')"
  # For its first seconds the title also names F1 (the window's keys).
  [[ "$(DISPLAY=$display xdotool getwindowname "$window")" =~ ^kiseki\ 軌跡(\ \(F1:\ .+\))?$ ]]
}
check "scripts/run.sh opens kiseki's window" window_appears
for pid in $(processes_in "$root"); do kill "$pid" 2>/dev/null || true; done
umount -l "$root/tmp/.X11-unix"
phase "scripts/run.sh"

check "scripts/package.sh builds the Debian package" as_user "$root" "scripts/package.sh"
# The download cache keeps only what the mirror still has.
chroot "$root" apt-get autoclean -qq || true
deb=$(cd "$root/home/$user/kiseki/build/package" && ls kiseki_*_*.deb 2>/dev/null | head -1) || true
as_user "$root" "build/release/src/hosts/headless/kiseki-play --out /tmp/from-build 1 5 SPACE" >/dev/null || true
phase "scripts/package.sh"

# --- The package on a machine that has nothing else.
if [ -n "$deb" ]; then
  built=$root
  new_root package
  target=$root
  root=$built
  cp "$root/home/$user/kiseki/build/package/$deb" "$target/tmp/"
  in_target() { chroot "$target" /usr/bin/env -i HOME=/root LANG=C.UTF-8 PATH=/usr/sbin:/usr/bin:/sbin:/bin "$@"; }
  installs() {
    in_target apt-get update -qq &&
      in_target env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./tmp/$deb" >"$run/install.log" 2>&1 ||
      { tail -20 "$run/install.log"; return 1; }
  }
  check "apt-get install ./$deb" installs
  check "kiseki --version" in_target bash -c '[ "$(kiseki --version)" = "kiseki '"$(cut -d_ -f2 <<<"$deb")"'" ]'
  same_as_build() {
    in_target kiseki-play --out /tmp/from-package 1 5 SPACE &&
      cmp "$root/tmp/from-build/screen.png" "$target/tmp/from-package/screen.png" &&
      cmp "$root/tmp/from-build/state.json" "$target/tmp/from-package/state.json"
  }
  check "kiseki-play 1 5 SPACE draws what the build draws" same_as_build
  # The checkers come after the package, so that they cannot bring in what it lacks.
  in_target env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    man-db desktop-file-utils appstream lintian locales >"$run/tools.log" 2>&1 || tail -20 "$run/tools.log"
  check "man kiseki" in_target bash -c 'MANPAGER=cat man kiseki 2>&1 | grep -q "kiseki - loci in school geometry"'
  check "man kiseki-play, with its options" \
    in_target bash -c 'MANPAGER=cat man kiseki-play 2>&1 | grep -q "^ *--gif-last S"'
  japanese_help() {
    in_target localedef -i ja_JP -f UTF-8 ja_JP.UTF-8 >/dev/null 2>&1 || return 1
    in_target env LC_ALL=ja_JP.UTF-8 kiseki-play --help | grep -q '^使い方: kiseki-play ' &&
      in_target env LC_ALL=C.UTF-8 kiseki-play --help | grep -q '^usage: kiseki-play '
  }
  check "kiseki-play --help in Japanese under ja_JP.UTF-8, in English under C.UTF-8" japanese_help
  check "desktop-file-validate" in_target desktop-file-validate /usr/share/applications/io.github.kiseki.Kiseki.desktop
  check "appstreamcli validate --no-net" \
    in_target appstreamcli validate --no-net /usr/share/metainfo/io.github.kiseki.Kiseki.metainfo.xml
  check "lintian: no errors, no warnings" in_target lintian --fail-on error,warning --info "/tmp/$deb"
  phase "the package in a second root"
else
  echo "FAIL no package to install"
  failed=$((failed + 1))
fi

echo "== fresh: times: ${times}in all $SECONDS s"
echo "fresh: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
