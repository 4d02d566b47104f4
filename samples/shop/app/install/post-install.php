<?php
// Demo Shop - post-install check.
// The installer requests it once the files are in place (with ?locale= the
// language of the installation); it can also be run from a browser or with
// the PHP CLI. Prints one "OK" line per passed check and records the run in
// data/post-install.txt; exits with status 1 on failure.

declare(strict_types=1);

$required_php = '8.0.0';
$app_dir = dirname(__DIR__);
$data_dir = $app_dir . DIRECTORY_SEPARATOR . 'data';
$failed = 0;

if (PHP_SAPI !== 'cli') {
    header('Content-Type: text/plain; charset=utf-8');
}

function report(bool $ok, string $what): void
{
    global $failed;
    if (!$ok) {
        $failed++;
    }
    echo ($ok ? 'OK    ' : 'FAIL  ') . $what . "\n";
}

report(version_compare(PHP_VERSION, $required_php, '>='),
    'PHP version ' . PHP_VERSION . ' (need ' . $required_php . ' or newer)');

report(is_file($app_dir . '/config.php'), 'config.php present');

report(is_dir($data_dir) && is_writable($data_dir), 'data/ is writable');

// Writing a file proves more than the permission bits do.
$probe = $data_dir . DIRECTORY_SEPARATOR . '.write-test';
$written = @file_put_contents($probe, 'test') !== false;
if ($written) {
    @unlink($probe);
}
report($written, 'a file can be created in data/');

// The language the installer ran in: a locale name, nothing else.
$locale = (string)($_GET['locale'] ?? '');
if (preg_match('/\A[A-Za-z]{2,3}(?:[_-][A-Za-z0-9]{2,8})?\z/', $locale) !== 1) {
    $locale = '';
}
report(@file_put_contents($data_dir . DIRECTORY_SEPARATOR . 'post-install.txt',
    'locale=' . $locale . "\nchecks failed=" . $failed . "\n") !== false, 'the run is recorded in data/');

echo $failed === 0 ? "OK    Installation check passed.\n"
                   : "FAIL  $failed check(s) failed.\n";

if (PHP_SAPI === 'cli') {
    exit($failed === 0 ? 0 : 1);
}
