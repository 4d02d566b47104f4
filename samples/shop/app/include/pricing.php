<?php
// Demo Shop - pricing rules. Encoded: runs only where the Telvane Loader
// does, which the installer puts into the telvane/ folder beside the shop.

declare(strict_types=1);

if (!function_exists('telvane_loader_version')) {
    @include_once dirname(__DIR__) . '/telvane/loader-php' . PHP_MAJOR_VERSION . '.' . PHP_MINOR_VERSION . '.php';
}
if (!function_exists('telvane_loader_version')) {
    http_response_code(500);
    exit("This page needs the Telvane Loader, which is not installed here.\n");
}

/** The line the footer shows: which Loader runs the encoded files. */
function shop_loader_line(): string
{
    return 'Pricing by the Telvane Loader ' . telvane_loader_version();
}
