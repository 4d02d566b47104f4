<?php
// Demo Shop - configuration
// Each setting is a simple assignment. The installer's configuration
// tool may rewrite the values below; keep one setting per line.

$shop_title = "Demo Shop";
$currency = "EUR";
$admin_email = "admin@example.invalid";
$items_per_page = 10;
$date_format = "Y-m-d H:i";
