<?php
// Loader test script: answers "?cmd=version" with the "major.minor" of the
// Loader build that fits this PHP, included from the Loader folder beside the
// work folder. Needs no key: it only tells whether the Loaders run here.
declare(strict_types=1);

ini_set('display_errors', '0');
header('Content-Type: text/plain; charset=utf-8');
header('Cache-Control: no-store');

const KS_LOADER_FUNCTION = 'telvane_loader_version';

function ks_loader_build(): string
{
    return dirname(__DIR__) . '/telvane/loader-php' . PHP_MAJOR_VERSION . '.' . PHP_MINOR_VERSION . '.php';
}

// The running Loader's version, or null when no build fits or it does not load.
function ks_loader_version(): ?string
{
    // A build the PHP configuration loaded already must not be declared twice.
    if (!function_exists(KS_LOADER_FUNCTION) && is_file(ks_loader_build())) {
        ob_start();  // whatever a build prints must not become part of the reply
        try {
            include_once ks_loader_build();
        } catch (Throwable $failure) {
            return null;
        } finally {
            ob_end_clean();
        }
    }
    if (!function_exists(KS_LOADER_FUNCTION)) {
        return null;
    }
    try {
        $version = (KS_LOADER_FUNCTION)();
    } catch (Throwable $failure) {
        return null;
    }
    return is_string($version) && preg_match('/\A\d+\.\d+\z/', $version) === 1 ? $version : null;
}

if (($_GET['cmd'] ?? '') === 'version') {
    echo ks_loader_version() ?? 'Loaders not available';
}
