# Packing a benchmark payload with ks-pack and taking its archive out again.
# Sourced by the scripts of bench/; expects $build and $work.

# pack_app OUTPUT APP NAME VERSION FOLDER [MANIFEST KEYS]: an installation
# file of the application folder APP, installed into the folder FOLDER;
# further manifest keys (JSON members) may follow.
pack_app() {
  local output=$1 app=$2 name=$3 version=$4 folder=$5 extra=${6:-}
  cat >"$work/manifest.json" <<JSON
{"packageName": "$name", "productVersion": "$version", "packagerVersion": "1.0", "packageId": 4242,
 "packageFolderName": "$folder", "app": "$app", "archiveFormat": "tar.gz"${extra:+, $extra}}
JSON
  "$build/bin/ks-pack" "$work/manifest.json" -o "$output"
}

# package_archive INSTALLFILE OUTPUT: section 2 of the installation file,
# the package's tar.gz.
package_archive() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import struct, sys
with open(sys.argv[1], "rb") as data, open(sys.argv[2], "wb") as out:
    data.seek(-16, 2)
    _, _, archive, texts = struct.unpack("<4i", data.read(16))
    data.seek(archive)
    left = texts - archive
    while left > 0:
        chunk = data.read(min(left, 1 << 20))
        if not chunk:
            sys.exit("the installation file ends inside its archive")
        out.write(chunk)
        left -= len(chunk)
PY
}
