<?php
// The download host's controller. For a server described by the query
// (uname, php, ts, attempt) it names the fitting Loader build (cmd=info:
// "<size>:<build>" padded to 300 characters) and serves it (cmd=dl);
// cmd=test answers "OK". Builds are the archives vendor-site-prepare packed
// into builds/, named "<system>-php<major>.<minor>-<nts|ts>". Every query is
// appended to control/requests.log; behaviour.php lists what tests can steer.
declare(strict_types=1);

require __DIR__ . '/behaviour.php';

const VS_NOT_AVAILABLE = 'LOADERS NOT AVAILABLE';
const VS_INFO_LENGTH = 300;
const VS_UNFITTING_BUILD = 'linux-php5.6-nts';

header('Content-Type: text/plain');
header('Cache-Control: no-store');
while (ob_get_level() > 0) {
    ob_end_clean();  // a slow download must leave in its pieces
}

function vs_param(string $name): string
{
    $value = $_GET[$name] ?? '';
    return is_string($value) ? $value : '';
}

function vs_build_archive(string $build): string
{
    return __DIR__ . '/builds/' . $build . '.tar.gz';
}

// The build made for the server in the query, or null when there is none.
function vs_fitting_build(): ?string
{
    $system = strtolower(explode(' ', vs_param('uname'))[0]);
    if (preg_match('/\A[a-z0-9]+\z/', $system) !== 1 || preg_match('/\A(\d+)\.(\d+)/', vs_param('php'), $php) !== 1) {
        return null;
    }
    $build = sprintf('%s-php%d.%d-%s', $system, $php[1], $php[2], vs_param('ts') === '1' ? 'ts' : 'nts');
    return is_file(vs_build_archive($build)) ? $build : null;
}

// The build this request gets, after what the behaviour file asks for.
function vs_chosen_build(array $behaviour): ?string
{
    $attempt = (int) vs_param('attempt');
    $build = vs_fitting_build();
    if ($build === null || in_array($attempt, $behaviour['not_available_attempts'] ?? [], true)) {
        return null;
    }
    if ($attempt < ($behaviour['unfitting_before_attempt'] ?? 0)) {
        return VS_UNFITTING_BUILD;
    }
    $build = $behaviour['build'] ?? $build;
    if (!is_file(vs_build_archive($build))) {
        http_response_code(500);
        echo "no build $build";
        exit;
    }
    return $build;
}

function vs_info(array $behaviour): string
{
    $build = vs_chosen_build($behaviour);
    if ($build === null) {
        return VS_NOT_AVAILABLE;
    }
    $length = $behaviour['info_length'] ?? VS_INFO_LENGTH;
    return substr(str_pad(filesize(vs_build_archive($build)) . ':' . $build, $length), 0, $length);
}

// Holds a download in the middle until the test lets it go, so that what
// shows its progress can be looked at.
function vs_wait_for_release(string $name): void
{
    $release = VS_CONTROL_FOLDER . '/' . basename($name);
    for ($tries = 0; $tries < 1200 && !file_exists($release); ++$tries) {
        usleep(100000);
        clearstatcache();
    }
}

function vs_download(array $behaviour): string
{
    $build = vs_chosen_build($behaviour);
    if ($build === null) {
        return VS_NOT_AVAILABLE;
    }
    $bytes = (string) file_get_contents(vs_build_archive($build));
    header('Content-Type: application/gzip');
    header('Content-Length: ' . strlen($bytes));
    $pieces = str_split($bytes, max(1, $behaviour['dl_chunk_bytes'] ?? strlen($bytes)));
    foreach ($pieces as $index => $piece) {
        if ($index > 0) {
            usleep(1000 * ($behaviour['dl_pause_ms'] ?? 0));
        }
        if ($index === 1 && isset($behaviour['dl_hold_until'])) {
            vs_wait_for_release((string) $behaviour['dl_hold_until']);
        }
        echo $piece;
        flush();
    }
    return '';
}

file_put_contents(VS_CONTROL_FOLDER . '/requests.log', ($_SERVER['QUERY_STRING'] ?? '') . "\n", FILE_APPEND | LOCK_EX);
$behaviour = vs_behaviour();
usleep(1000 * ($behaviour['delay_ms'] ?? 0));
$command = vs_param('cmd');
$override = $behaviour['replies'][$command] ?? null;
if (is_int($override)) {
    http_response_code($override);
    echo "HTTP $override";
} elseif (is_string($override)) {
    echo $override;
} else {
    echo match ($command) {
        'test' => 'OK',
        'info' => vs_info($behaviour),
        'dl' => vs_download($behaviour),
        default => 'ERROR: unknown command',
    };
}
