<?php
// The vendor's help page: answers with the query it was opened with, so
// tests see which help topic the installer asked for.
header('Content-Type: text/plain; charset=utf-8');
echo $_SERVER['QUERY_STRING'] ?? '';
