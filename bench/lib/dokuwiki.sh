# The benchmarks' payload: a real PHP application, Debian's dokuwiki package
# (about 4,500 files), downloaded once and unpacked (never installed) into a
# cache folder, packed by ks-pack. Sourced by the scripts of bench/; expects
# $top, $build and $work.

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
dokuwiki_pack() {
  local output=$1 extra=${2:-}
  cat >"$work/manifest.json" <<JSON
{"packageName": "DokuWiki", "productVersion": "2022-07-31a", "packagerVersion": "1.0", "packageId": 4242,
 "packageFolderName": "dokuwiki", "app": "$cache/app", "archiveFormat": "tar.gz"${extra:+, $extra}}
JSON
  "$build/bin/ks-pack" "$work/manifest.json" -o "$output"
}

# dokuwiki_archive INSTALLFILE OUTPUT: section 2 of the installation file,
# the package's tar.gz.
dokuwiki_archive() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
_, _, archive, texts = struct.unpack("<4i", data[-16:])
open(sys.argv[2], "wb").write(data[archive:texts])
PY
}

# Seconds between two date +%s.%N readings.
seconds_between() { echo "$1 $2" | awk '{printf "%.3f", $2 - $1}'; }
