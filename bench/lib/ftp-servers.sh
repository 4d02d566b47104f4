# The servers of the FTP upload benchmarks and ks-install run against them.
# The FTP home is also the document root of Apache on port 80 of the same
# address, so the web folder search finds it and the archive route (the setup
# script unpacks the tar.gz on the web server) can run. Sourced by the scripts
# of bench/; expects $top, $build, $work, $address, $ftp_port and $user.
# Needs root (Apache).

# Stops the servers and removes the work folder and the FTP home.
ftp_bench_clean_up() {
  local server
  for server in "$work/ftp" "$work/web"; do "$top/testenv/stop-server" "$server"; done
  rm -rf "$work" "${home:-}"
}

# Makes a fresh work folder, the FTP home ($home, below /tmp where the web
# server's user reaches it) and the account's password ($password), and
# starts the web server; everything goes away when the script exits.
ftp_bench_start() {
  [ -d "$work" ] && ftp_bench_clean_up
  mkdir -p "$work"
  home=$(mktemp -d /tmp/ks-bench-home.XXXXXX)
  chmod 0755 "$home"
  trap ftp_bench_clean_up EXIT
  password=$(openssl rand -hex 12)
  "$top/testenv/start-server" "$work/web" apache-run --address "$address" --port 80 --docroot "$home" \
    --state "$work/web/apache" >/dev/null
}

# start_ftp [SERVER OPTIONS]: (re)starts the scriptable FTP server on $home.
start_ftp() {
  "$top/testenv/stop-server" "$work/ftp"
  "$top/testenv/start-server" "$work/ftp" scriptable-ftpd.py --address "$address" --port "$ftp_port" \
    --home "$home" --user "$user" --password "$password" --transcript "$work/ftp/transcript" "$@" >/dev/null
}

# check_complete SOURCE UPLOADED: every file of SOURCE arrived with its bytes.
check_complete() {
  diff -rq "$1" "$2" >/dev/null || { echo "incomplete upload into $2" >&2; exit 1; }
}

# ks_install FILE FOLDER [OPTIONS]: installs FILE into the FTP folder FOLDER
# (below the home) and fails as ks-install does. Its peak memory in kB goes to $last_kb, the highest so
# far to $peak_kb.
peak_kb=0
last_kb=0
ks_install() {
  local file=$1 folder=$2
  shift 2
  local status=0
  XDG_CONFIG_HOME="$work/config" KS_FTP_PASSWORD="$password" /usr/bin/time -f %M -o "$work/peak" \
    "$build/bin/ks-install" --ftp "ftp://$user@$address:$ftp_port/$folder/" "$file" --yes "$@" || status=$?
  last_kb=$(tail -1 "$work/peak")
  [ "$last_kb" -le "$peak_kb" ] || peak_kb=$last_kb
  return "$status"
}
