<?php
// Setup script: what the installer asks of the web server. It lives in the
// work folder inside the package folder, obeys only requests that carry the
// key the installer wrote next to it, and touches nothing outside the package
// folder. Every reply is plain text in the form the installer reads.
declare(strict_types=1);

ini_set('display_errors', '0');  // a warning inside a reply would break its form
header('Content-Type: text/plain; charset=utf-8');
header('Cache-Control: no-store');

const KS_KEY_FILE = 'setup-key.php';
const KS_MODE_TEST_FOLDER = 'modetestdir';
const KS_LOADER_FOLDER = 'telvane';
const KS_LOADER_FUNCTION = 'telvane_loader_version';
// Loaded extensions that clash with the Loaders, by the name the installer looks for.
const KS_CLASHING_EXTENSIONS = ['dbg' => 'dbg', 'ixed' => 'ixed', 'sourceguardian' => 'ixed'];
const KS_COPY_CHUNK = 65536;
const KS_MAX_LONG_NAME = 65536;
const KS_DOWNLOAD_TIMEOUT = 60;  // seconds a download host may stay silent
const KS_LOADERS_NOT_AVAILABLE = 'LOADERS NOT AVAILABLE';

// A request or an archive this script will not act on; the message becomes
// the reply after "ERROR: ".
final class KsRefused extends RuntimeException
{
}

// A Loader download that did not bring an archive; the message becomes the
// reply after "INSTALLER-FAIL: ".
final class KsDownloadFailed extends RuntimeException
{
}

function ks_flag(bool $on): string
{
    return $on ? '1' : '0';
}

function ks_package_folder(): string
{
    return dirname(__DIR__);
}

function ks_loader_folder(): string
{
    return ks_package_folder() . '/' . KS_LOADER_FOLDER;
}

function ks_param(string $name): string
{
    $value = $_GET[$name] ?? '';
    return is_string($value) ? $value : '';
}

// The key file is read as text, never run: no opcode cache can hand out an
// older key, and nothing in it executes.
function ks_request_is_authorised(): bool
{
    $text = @file_get_contents(__DIR__ . '/' . KS_KEY_FILE);
    if ($text === false || preg_match("/\\A<\\?php return '([0-9a-fA-F]{32})';\\s*\\z/", $text, $key) !== 1) {
        return false;
    }
    $given = $_SERVER['HTTP_X_SETUP_KEY'] ?? '';
    return is_string($given) && hash_equals($key[1], $given);
}

// The installer's rule for names that become paths: not empty, not absolute,
// no drive letter, no ".." component ("/" and "\" both separate), no control
// character.
function ks_is_safe_relative(string $name): bool
{
    if ($name === '' || $name[0] === '/' || $name[0] === '\\' || preg_match('/\A[A-Za-z]:|[\x00-\x1f\x7f]/', $name)) {
        return false;
    }
    return !in_array('..', preg_split('#[/\\\\]#', $name), true);
}

// $base/$relative for a checked relative path. No link on the way (the last
// component included) may redirect it, and what is on the way must be a
// folder; with $make, missing folders on the way are created.
function ks_confined_path(string $base, string $relative, bool $make = false): string
{
    $path = $base;
    $parts = array_values(array_filter(explode('/', $relative), fn(string $part): bool => $part !== ''));
    foreach ($parts as $index => $part) {
        $path .= '/' . $part;
        if (is_link($path)) {
            throw new KsRefused("link on the way to $relative");
        }
        if ($index === count($parts) - 1) {
            break;
        }
        if (!is_dir($path)) {
            if (file_exists($path)) {
                throw new KsRefused("not a folder on the way to $relative");
            }
            if (!$make) {
                break;  // nothing below a missing folder exists yet
            }
            if (!@mkdir($path)) {
                throw new KsRefused("cannot create a folder for $relative");
            }
        }
    }
    return $path;
}

function ks_cmd_uname(): string
{
    return php_uname();
}

// Modes of this script and of the mode-test folder (the work folder when the
// installer made none), both written by the installer's own user.
function ks_cmd_testmode(): string
{
    $folder = __DIR__ . '/' . KS_MODE_TEST_FOLDER;
    if (!is_dir($folder)) {
        $folder = __DIR__;
    }
    return sprintf('%d:%d', (int) @fileperms(__FILE__) & 0777, (int) @fileperms($folder) & 0777);
}

function ks_cmd_uname_m(): string
{
    return php_uname('m');
}

function ks_cmd_can_write(): string
{
    $probe = __DIR__ . '/ks-write-test-' . bin2hex(random_bytes(8));
    $handle = @fopen($probe, 'xb');
    if ($handle === false) {
        return '0';
    }
    $written = fwrite($handle, 'x') === 1;
    fclose($handle);
    unlink($probe);
    return ks_flag($written);
}

// Whether this server may append to a file the installer's user wrote into
// the work folder (the installer opens one such file up just before asking).
// Opening for appending is the test; nothing is written.
function ks_cmd_can_append(): string
{
    $installer = fileowner(__FILE__);
    foreach (scandir(__DIR__) ?: [] as $name) {
        $path = __DIR__ . '/' . $name;
        if ($name === basename(__FILE__) || $name === KS_KEY_FILE || is_link($path) || !is_file($path) ||
            fileowner($path) !== $installer) {
            continue;
        }
        $handle = @fopen($path, 'ab');
        if ($handle !== false) {
            fclose($handle);
            return '1';
        }
    }
    return '0';
}

function ks_cmd_get_bad_extensions(): string
{
    $found = [];
    foreach (get_loaded_extensions() as $extension) {
        $label = KS_CLASHING_EXTENSIONS[strtolower($extension)] ?? null;
        if ($label !== null) {
            $found[$label] = $label;
        }
    }
    return implode(' ', $found);
}

function ks_cmd_server_software(): string
{
    $software = $_SERVER['SERVER_SOFTWARE'] ?? '';
    return is_string($software) ? $software : '';
}

// Our Loaders are PHP files that the Loader test script includes from the
// Loader folder, so the Loader questions are answered for that mechanism:
// - loaders-loaded: a Loader build came in through the PHP configuration
//   (auto_prepend_file) before this script ran;
// - test-dl: this PHP may read the package folder that holds the Loader
//   folder (permissions and open_basedir), so a build there can be included;
// - extensions-dir: the Loader folder;
// - extension-dir-exists: the Loader folder exists, or the package folder
//   the installer creates it in does.
function ks_cmd_loaders_loaded(): string
{
    return ks_flag(function_exists(KS_LOADER_FUNCTION));
}

function ks_cmd_test_dl(): string
{
    return ks_flag(@is_readable(ks_package_folder()));
}

function ks_cmd_extensions_dir(): string
{
    return ks_loader_folder();
}

function ks_cmd_extension_dir_exists(): string
{
    return ks_flag(@is_dir(ks_loader_folder()) || @is_dir(ks_package_folder()));
}

function ks_cmd_thread_safe(): string
{
    return ks_flag(PHP_ZTS === 1);
}

function ks_cmd_cgi(): string
{
    return ks_flag(str_contains(PHP_SAPI, 'cgi'));
}

function ks_cmd_debug(): string
{
    return ks_flag(PHP_DEBUG === 1);
}

function ks_cmd_safe_mode(): string
{
    return ks_flag(filter_var(ini_get('safe_mode'), FILTER_VALIDATE_BOOLEAN));
}

function ks_url_opening_allowed(): bool
{
    return filter_var(ini_get('allow_url_fopen'), FILTER_VALIDATE_BOOLEAN) &&
        in_array('http', stream_get_wrappers(), true);
}

function ks_cmd_test_url_open(): string
{
    return ks_flag(ks_url_opening_allowed());
}

// In memory: the probe writes nothing outside the package.
function ks_cmd_test_gzip(): string
{
    $probe = str_repeat('ks gzip probe ', 16);
    return ks_flag(function_exists('gzopen') && @gzdecode(gzencode($probe)) === $probe);
}

function ks_cmd_test_unzip(): string
{
    return class_exists('ZipArchive') ? 'UNZIP SUPPORTED' : 'UNZIP UNAVAILABLE';
}

function ks_cmd_php_version(): string
{
    return PHP_VERSION;
}

// Files the web server created for the installer, named relative to the
// work folder and joined by ":". Every name is checked before any is deleted.
function ks_cmd_delete_files(): string
{
    $paths = [];
    foreach (explode(':', ks_param('paths')) as $name) {
        if ($name === '') {
            continue;
        }
        if (!ks_is_safe_relative($name)) {
            throw new KsRefused("refused path $name");
        }
        $paths[$name] = ks_confined_path(__DIR__, $name);
    }
    $failed = [];
    foreach ($paths as $name => $path) {
        if (file_exists($path) && (!is_file($path) || !@unlink($path))) {
            $failed[] = $name;
        }
    }
    return $failed === [] ? 'OK' : 'ERROR: cannot delete ' . implode(':', $failed);
}

// Unpacks an uploaded tar.gz (path relative to the work folder) into the
// package folder, which takes the place of the archive's root folder. The
// archive is read twice: the first pass refuses it before anything is
// written if any member name could lead outside the package folder.
function ks_cmd_extract_tar_gz(): string
{
    $archive = ks_param('path');
    $root = ks_param('archive-package-folder-name');
    if (!ks_is_safe_relative($archive)) {
        throw new KsRefused('refused archive path');
    }
    if ($root !== '' && (!ks_is_safe_relative($root) || preg_match('#[/\\\\]#', $root) || $root === '.')) {
        throw new KsRefused('refused archive folder name');
    }
    $path = ks_confined_path(__DIR__, $archive);
    if (!is_file($path)) {
        throw new KsRefused("no archive at $archive");
    }
    @set_time_limit(0);
    ks_unpack_checked($path, fn(array $member): ?string => ks_member_target($member['name'], $root));
    return 'OK';
}

// Where a member lands, relative to the package folder ("" for the root
// folder itself); null for a name without a root folder, which no package
// writes.
function ks_member_target(string $name, string $root): ?string
{
    if (!ks_is_safe_relative($name)) {
        throw new KsRefused("unsafe name in archive: $name");
    }
    $slash = strpos($name, '/');
    if ($slash === false) {
        return null;
    }
    if ($root !== '' && substr($name, 0, $slash) !== $root) {
        throw new KsRefused("archive member outside $root: $name");
    }
    return substr($name, $slash + 1);
}

// Unpacks an archive into the package folder in two passes, so that a member
// that $targetOf refuses stops the archive before anything is written.
function ks_unpack_checked(string $archive, callable $targetOf): void
{
    ks_unpack($archive, $targetOf, false);
    ks_unpack($archive, $targetOf, true);
}

// One pass over the archive: $targetOf tells where each member lands,
// relative to the package folder (null: skipped), or throws to refuse the
// archive; with $write folders and files are created. Links, devices and
// other special members are never written.
function ks_unpack(string $archive, callable $targetOf, bool $write): void
{
    $reader = new KsTarReader($archive);
    while (($member = $reader->next()) !== null) {
        $target = $targetOf($member);
        if ($target === null || $member['kind'] === KsTarReader::OTHER) {
            continue;
        }
        $path = ks_confined_path(ks_package_folder(), $target, $write);
        if ($member['kind'] === KsTarReader::FOLDER) {
            if ($write && !is_dir($path) && !@mkdir($path)) {
                throw new KsRefused("cannot create $target");
            }
            continue;
        }
        if (is_dir($path)) {
            throw new KsRefused("a folder is in the place of $target");
        }
        if ($write) {
            $out = @fopen($path, 'wb');  // an empty file the installer placed is filled, keeping its owner
            if ($out === false) {
                throw new KsRefused("cannot write $target");
            }
            try {
                $reader->copyData($out);
            } finally {
                fclose($out);
            }
        }
    }
}

// Fetches the Loader build that fits this server from the download host
// named by "domain" into tmp/<domain>.tmp of the work folder and unpacks it
// into the Loader folder. While the archive arrives the reply carries
// "(received/total)" groups; it ends with "OK", "TAR ERROR: ..." or
// "INSTALLER-FAIL: ...".
function ks_cmd_transfer_loader(): string
{
    try {
        $host = ks_download_host(ks_param('domain'));
        $url = ks_loader_download_url($host, ks_attempt(ks_param('attempt')));
        ks_check_own_folders(ks_param('work-dir'), ks_param('package-folder'));
        if (!ks_url_opening_allowed()) {
            throw new KsRefused('this server may not open URLs');
        }
        $download = ks_confined_path(__DIR__, "tmp/$host.tmp", true);
    } catch (KsRefused $refusal) {
        return ks_after_progress('INSTALLER-FAIL: ' . $refusal->getMessage());
    }
    @set_time_limit(0);
    try {
        ks_download($url, $download);
        ks_unpack_checked($download, 'ks_loader_member_target');
        return 'OK';
    } catch (KsDownloadFailed $failure) {
        return ks_after_progress('INSTALLER-FAIL: ' . $failure->getMessage());
    } catch (KsRefused $refusal) {
        return ks_after_progress('TAR ERROR: ' . $refusal->getMessage());
    } finally {
        if (is_file($download) && !is_link($download)) {
            @unlink($download);
        }
    }
}

// The installer reads the last "(" ... ")" of the reply as the progress, so
// the text after the groups must hold neither.
function ks_after_progress(string $text): string
{
    return strtr($text, '()', '[]');
}

// A download host as the installer names it: a host name or IPv4 address,
// optionally with ":port". Anything else could steer the request elsewhere.
function ks_download_host(string $domain): string
{
    $label = '[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?';
    if (preg_match("/\\A$label(?:\\.$label)*(?::(\\d{1,5}))?\\z/", $domain, $match) !== 1 || strlen($domain) > 259 ||
        (isset($match[1]) && ((int) $match[1] < 1 || (int) $match[1] > 65535))) {
        throw new KsRefused('refused download host');
    }
    return $domain;
}

function ks_attempt(string $attempt): int
{
    if (preg_match('/\A\d{1,9}\z/', $attempt) !== 1) {
        throw new KsRefused('refused attempt number');
    }
    return (int) $attempt;
}

// The installer names the package and work folder it wrote this script to;
// a request that names others was not meant for this package.
function ks_check_own_folders(string $workDir, string $packageFolder): void
{
    $ownWorkDir = ($packageFolder === '' ? '' : "$packageFolder/") . basename(__DIR__);
    if ($workDir !== $ownWorkDir || ($packageFolder !== '' &&
        (!ks_is_safe_relative($packageFolder) || !str_ends_with(ks_package_folder(), "/$packageFolder")))) {
        throw new KsRefused('work-dir and package-folder do not name this package');
    }
}

// The download host's query for this server: its system, PHP version and
// thread safety, as the installer's own download asks.
function ks_loader_download_url(string $host, int $attempt): string
{
    $query = http_build_query(['cmd' => 'dl', 'uname' => php_uname(), 'php' => PHP_VERSION, 'ts' => PHP_ZTS,
        'gzip' => 1, 'attempt' => $attempt], '', '&', PHP_QUERY_RFC1738);
    return "http://$host/loader-controller.php?$query";
}

// Streams $url into a new file at $path, with a progress group after every
// piece (total: the Content-Length, 0 when the host sends none). Output
// buffering is switched off first, so the groups leave as they are written.
function ks_download(string $url, string $path): void
{
    ini_set('zlib.output_compression', '0');
    while (ob_get_level() > 0) {
        ob_end_flush();
    }
    $context = stream_context_create(['http' => ['timeout' => KS_DOWNLOAD_TIMEOUT, 'ignore_errors' => true]]);
    $in = @fopen($url, 'rb', false, $context);
    if ($in === false) {
        throw new KsDownloadFailed('cannot reach the download host');
    }
    try {
        [$status, $total] = ks_response_status_and_length(stream_get_meta_data($in)['wrapper_data'] ?? []);
        if ($status !== 200) {
            throw new KsDownloadFailed("the download host answered with HTTP status $status");
        }
        $received = ks_copy_with_progress($in, $path, $total);
    } finally {
        fclose($in);
    }
    if ($total > 0 && $received !== $total) {
        throw new KsDownloadFailed("the download broke off after $received of $total bytes");
    }
    if (ks_is_loaders_not_available($path)) {
        throw new KsDownloadFailed(KS_LOADERS_NOT_AVAILABLE);
    }
}

// Status and Content-Length of the last response among the header lines
// (redirects come first).
function ks_response_status_and_length(array $headers): array
{
    $status = 0;
    $length = 0;
    foreach ($headers as $line) {
        if (preg_match('#\AHTTP/\S+ (\d{3})#', $line, $match) === 1) {
            $status = (int) $match[1];
            $length = 0;
        } elseif (preg_match('/\Acontent-length:\s*(\d+)\s*\z/i', $line, $match) === 1) {
            $length = (int) $match[1];
        }
    }
    return [$status, $length];
}

// Copies the body into a file made afresh (a leftover of a stopped transfer
// goes first) and reports each piece; the count of bytes copied.
function ks_copy_with_progress($in, string $path, int $total): int
{
    if (is_file($path)) {
        @unlink($path);
    }
    $out = @fopen($path, 'xb');
    if ($out === false) {
        throw new KsDownloadFailed('cannot create the download file');
    }
    $received = 0;
    try {
        echo "($received/$total)";
        flush();
        while (!feof($in)) {
            $piece = fread($in, KS_COPY_CHUNK);
            if ($piece === false || ($piece === '' && stream_get_meta_data($in)['timed_out'])) {
                throw new KsDownloadFailed('the download host stopped sending');
            }
            if ($piece === '') {
                continue;
            }
            if (fwrite($out, $piece) !== strlen($piece)) {
                throw new KsDownloadFailed('cannot write the download file');
            }
            $received += strlen($piece);
            echo "($received/$total)";
            flush();
        }
    } finally {
        fclose($out);
    }
    return $received;
}

// The download host's answer when it has no build for this server, rather
// than an archive (which starts with the gzip magic bytes).
function ks_is_loaders_not_available(string $path): bool
{
    $start = (string) @file_get_contents($path, false, null, 0, 4096);
    return !str_starts_with($start, "\x1f\x8b") && str_contains($start, KS_LOADERS_NOT_AVAILABLE);
}

// Where a Loader archive member lands, relative to the package folder: the
// Loader folder and below, nothing else, and no links or special members,
// which no Loader build holds.
function ks_loader_member_target(array $member): string
{
    $name = $member['name'];
    $inLoaderFolder = $name === KS_LOADER_FOLDER || str_starts_with($name, KS_LOADER_FOLDER . '/');
    if (!ks_is_safe_relative($name) || !$inLoaderFolder) {
        throw new KsRefused("archive member outside the Loader folder: $name");
    }
    if ($member['kind'] === KsTarReader::OTHER) {
        throw new KsRefused("link or special member in the archive: $name");
    }
    return $name;
}

// Empties the Loader folder before the installer uploads a build itself; the
// folder stays. Links inside it are removed, never followed.
function ks_cmd_empty_loaders_dir(): string
{
    $folder = ks_confined_path(ks_package_folder(), KS_LOADER_FOLDER);
    $failed = is_dir($folder) ? ks_remove_contents($folder, KS_LOADER_FOLDER) : [];
    return $failed === [] ? 'OK' : 'ERROR: cannot delete ' . implode(':', $failed);
}

// Removes what $folder holds; the names ($shown/...) that stayed.
function ks_remove_contents(string $folder, string $shown): array
{
    $failed = [];
    foreach (array_diff(scandir($folder) ?: [], ['.', '..']) as $name) {
        $path = "$folder/$name";
        if (is_dir($path) && !is_link($path)) {
            $failed = array_merge($failed, ks_remove_contents($path, "$shown/$name"));
            if (!@rmdir($path)) {
                $failed[] = "$shown/$name";
            }
        } elseif (!@unlink($path)) {
            $failed[] = "$shown/$name";
        }
    }
    return $failed;
}

// Reads tar members from a gzip stream without holding them in memory: ustar
// names with their prefix, GNU long names ('L') and pax paths of any length.
final class KsTarReader
{
    public const FILE = 'file';
    public const FOLDER = 'folder';
    public const OTHER = 'other';
    private const BLOCK = 512;

    /** @var resource */
    private $gz;
    private int $dataLeft = 0;  // bytes of the current member's data not read yet
    private int $padding = 0;

    public function __construct(string $path)
    {
        $gz = @gzopen($path, 'rb');
        if ($gz === false) {
            throw new KsRefused('cannot open the archive');
        }
        $this->gz = $gz;
    }

    public function __destruct()
    {
        gzclose($this->gz);
    }

    // The next member as name and kind; null after the last.
    public function next(): ?array
    {
        $this->copyData(null);
        $longName = null;
        while (true) {
            $header = $this->read(self::BLOCK);
            if (strlen($header) < self::BLOCK) {
                throw new KsRefused('archive ends early');  // tar writers always close with zero blocks
            }
            if ($header === str_repeat("\0", self::BLOCK)) {
                return null;
            }
            if (!self::checksumMatches($header)) {
                throw new KsRefused('damaged archive');
            }
            $type = $header[156];
            $this->startData(self::number(substr($header, 124, 12)));
            if ($type === 'L' || $type === 'x') {
                $data = $this->readMetadata();
                $longName = $type === 'L' ? rtrim($data, "\0") : (self::paxPath($data) ?? $longName);
                continue;
            }
            if ($type === 'K' || $type === 'g') {
                $this->copyData(null);
                continue;
            }
            $name = $longName ?? self::headerName($header);
            return ['name' => $name, 'kind' => self::kind($type, $name)];
        }
    }

    // Streams the current member's data to $out, or skips it with null.
    public function copyData($out): void
    {
        while ($this->dataLeft > 0) {
            $chunk = $this->read(min(KS_COPY_CHUNK, $this->dataLeft));
            if ($chunk === '') {
                throw new KsRefused('archive ends early');
            }
            if ($out !== null && fwrite($out, $chunk) !== strlen($chunk)) {
                throw new KsRefused('cannot write a file');
            }
            $this->dataLeft -= strlen($chunk);
        }
        if ($this->padding > 0 && strlen($this->read($this->padding)) !== $this->padding) {
            throw new KsRefused('archive ends early');
        }
        $this->padding = 0;
    }

    private function startData(int $size): void
    {
        $this->dataLeft = $size;
        $this->padding = (self::BLOCK - $size % self::BLOCK) % self::BLOCK;
    }

    private function readMetadata(): string
    {
        if ($this->dataLeft > KS_MAX_LONG_NAME) {
            throw new KsRefused('damaged archive');
        }
        $data = $this->read($this->dataLeft);
        if (strlen($data) !== $this->dataLeft) {
            throw new KsRefused('archive ends early');
        }
        $this->dataLeft = 0;
        $this->copyData(null);
        return $data;
    }

    private function read(int $length): string
    {
        $bytes = '';
        while (strlen($bytes) < $length) {
            $chunk = gzread($this->gz, $length - strlen($bytes));
            if ($chunk === false || $chunk === '') {
                break;
            }
            $bytes .= $chunk;
        }
        return $bytes;
    }

    private static function kind(string $type, string $name): string
    {
        if ($type === '5' || (($type === '0' || $type === "\0") && str_ends_with($name, '/'))) {
            return self::FOLDER;
        }
        return ($type === '0' || $type === "\0" || $type === '7') ? self::FILE : self::OTHER;
    }

    private static function headerName(string $header): string
    {
        $name = self::text(substr($header, 0, 100));
        $prefix = self::text(substr($header, 345, 155));
        // Only POSIX ustar has a prefix; GNU headers keep other fields there.
        return (substr($header, 257, 6) === "ustar\0" && $prefix !== '') ? "$prefix/$name" : $name;
    }

    private static function text(string $field): string
    {
        $end = strpos($field, "\0");
        return $end === false ? $field : substr($field, 0, $end);
    }

    private static function number(string $field): int
    {
        $digits = trim($field, " \0");
        if (preg_match('/\A[0-7]*\z/', $digits) !== 1) {
            throw new KsRefused('damaged archive');
        }
        return (int) octdec($digits);
    }

    private static function checksumMatches(string $header): bool
    {
        $sum = 8 * ord(' ');
        for ($i = 0; $i < self::BLOCK; ++$i) {
            if ($i < 148 || $i >= 156) {
                $sum += ord($header[$i]);
            }
        }
        return $sum === self::number(substr($header, 148, 8));
    }

    // The "path" record of a pax header ("<length> path=<name>\n").
    private static function paxPath(string $data): ?string
    {
        $at = 0;
        while (preg_match('/\G(\d+) /', $data, $match, 0, $at) === 1) {
            $length = (int) $match[1];
            $record = substr($data, $at + strlen($match[0]), $length - strlen($match[0]) - 1);
            if (str_starts_with($record, 'path=')) {
                return substr($record, 5);
            }
            if ($length <= 0) {
                break;
            }
            $at += $length;
        }
        return null;
    }
}

const KS_COMMANDS = [
    'uname' => 'ks_cmd_uname',
    'testmode' => 'ks_cmd_testmode',
    'uname-m' => 'ks_cmd_uname_m',
    'extensions-dir' => 'ks_cmd_extensions_dir',
    'can-write' => 'ks_cmd_can_write',
    'can-append' => 'ks_cmd_can_append',
    'get-bad-extensions' => 'ks_cmd_get_bad_extensions',
    'server-software' => 'ks_cmd_server_software',
    'loaders-loaded' => 'ks_cmd_loaders_loaded',
    'thread-safe' => 'ks_cmd_thread_safe',
    'cgi' => 'ks_cmd_cgi',
    'debug' => 'ks_cmd_debug',
    'test-dl' => 'ks_cmd_test_dl',
    'safe-mode' => 'ks_cmd_safe_mode',
    'extension-dir-exists' => 'ks_cmd_extension_dir_exists',
    'test-url-open' => 'ks_cmd_test_url_open',
    'test-gzip' => 'ks_cmd_test_gzip',
    'test-unzip' => 'ks_cmd_test_unzip',
    'php-version' => 'ks_cmd_php_version',
    'delete-files' => 'ks_cmd_delete_files',
    'extract-tar-gz' => 'ks_cmd_extract_tar_gz',
    'transfer-loader' => 'ks_cmd_transfer_loader',
    'empty-loaders-dir' => 'ks_cmd_empty_loaders_dir',
];

if (!ks_request_is_authorised()) {
    http_response_code(403);
    echo 'DENIED';
    exit;
}
$command = KS_COMMANDS[ks_param('cmd')] ?? null;
if ($command === null) {
    echo 'ERROR: unknown command';
    exit;
}
try {
    echo $command();
} catch (KsRefused $refusal) {
    echo 'ERROR: ', $refusal->getMessage();
}
