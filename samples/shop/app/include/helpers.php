<?php
// Shared helper functions for Demo Shop.

declare(strict_types=1);

require_once __DIR__ . '/../config.php';
require_once __DIR__ . '/catalog.php';
require_once __DIR__ . '/pricing.php';

/** Escape a value for HTML output. */
function h(string $value): string
{
    return htmlentities($value, ENT_QUOTES | ENT_SUBSTITUTE | ENT_HTML401, 'UTF-8');
}

/** Format a price given in cents, e.g. 1999 -> "19.99 EUR". */
function format_price(int $cents): string
{
    global $currency;
    return number_format($cents / 100, 2, '.', ',') . ' ' . $currency;
}

/** Absolute path of the writable data folder. */
function data_dir(): string
{
    return dirname(__DIR__) . DIRECTORY_SEPARATOR . 'data';
}

/** Print the common page head and navigation. */
function page_header(string $page_title, string $active): void
{
    global $shop_title;
    $links = [
        'index.php'    => 'Home',
        'products.php' => 'Products',
        'contact.php'  => 'Contact',
    ];
    echo "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n";
    echo "<meta charset=\"utf-8\">\n";
    echo '<title>' . h($page_title . ' - ' . $shop_title) . "</title>\n";
    echo "<link rel=\"stylesheet\" href=\"style.css\">\n";
    echo "</head>\n<body>\n<header>\n";
    echo '<h1>' . h($shop_title) . "</h1>\n<nav>\n";
    foreach ($links as $href => $label) {
        $class = ($href === $active) ? ' class="active"' : '';
        echo '<a href="' . h($href) . '"' . $class . '>' . h($label) . "</a>\n";
    }
    echo "</nav>\n</header>\n<main>\n";
}

/** Print the common page footer. */
function page_footer(): void
{
    global $shop_title, $admin_email;
    echo "</main>\n<footer>\n";
    echo '<p>&copy; ' . date('Y') . ' ' . h($shop_title)
        . ' &middot; <a href="mailto:' . h($admin_email) . '">' . h($admin_email) . "</a></p>\n";
    echo '<p class="loader">' . h(shop_loader_line()) . "</p>\n";
    echo "</footer>\n</body>\n</html>\n";
}
