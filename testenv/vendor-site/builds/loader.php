<?php
// Telvane Loader 2.5, as a PHP-level build: the Loader test script includes
// it from the Loader folder and asks it for its version.
function telvane_loader_version()
{
    return '2.5';
}
