<?php
// First utility file: the installer's first sign of life from the web server.
// Needs no key and keeps no state; the reply is exactly "pong".
if (($_GET['cmd'] ?? '') === 'ping') {
    echo 'pong';
}
