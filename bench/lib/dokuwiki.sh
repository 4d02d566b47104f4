# The benchmarks' payload: a real PHP application, Debian's dokuwiki package
# (about 4,500 files), downloaded once and unpacked (never installed) into a
# cache folder, packed by ks-pack (bench/lib/pack.sh). Sourced by the scripts
# of bench/; expects $top, $build and $work.

. "$top/bench/lib/pack.sh"

cache="$top/build/bench-cache"

# The package's files as Debian ships them, without its few symbolic links
# (the packager takes plain files and folders only), in "$cache/app".
dokuwiki_fetch() {
  [ -d "$cache/app" ] && return 0
  mkdir -p "$cache"
  (cd "$cache" && rm -rf dokuwiki_*.deb root app.partial &&
    apt-get download dokuwiki >/dev/null && dpkg -x dokuwiki_*.deb root &&
    cp -a root app.partial && find app.partial -type l -delete && mv app.partial app)
}

# dokuwiki_pack OUTPUT [MANIFEST KEYS]: an installation file of the payload;
# further manifest keys (JSON members) may follow.
dokuwiki_pack() { pack_app "$1" "$cache/app" DokuWiki 2022-07-31a dokuwiki "${2:-}"; }

# Seconds between two date +%s.%N readings.
seconds_between() { echo "$1 $2" | awk '{printf "%.3f", $2 - $1}'; }
