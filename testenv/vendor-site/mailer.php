<?php
// The vendor's report endpoint: stores each posted error report as one JSON
// file of all its form fields and answers "OK". The behaviour file names the
// folder ("reports_folder") or makes the mailer fail ("mailer_reply").
declare(strict_types=1);

require __DIR__ . '/behaviour.php';

header('Content-Type: text/plain');
header('Cache-Control: no-store');

function vs_store_report(string $folder, array $fields): bool
{
    if (!is_dir($folder) && !@mkdir($folder, 0777, true) && !is_dir($folder)) {
        return false;
    }
    $json = json_encode($fields, JSON_UNESCAPED_SLASHES | JSON_UNESCAPED_UNICODE | JSON_INVALID_UTF8_SUBSTITUTE);
    // Named by arrival, and renamed into place whole: readers see complete
    // reports in the order they came.
    $report = sprintf('%s/report-%.6f-%s.json', $folder, microtime(true), bin2hex(random_bytes(4)));
    return $json !== false && file_put_contents("$report.part", $json) === strlen($json) &&
        rename("$report.part", $report);
}

$behaviour = vs_behaviour();
$reply = $behaviour['mailer_reply'] ?? 'OK';
if ($reply !== 'OK') {
    echo $reply;
} elseif (($_SERVER['REQUEST_METHOD'] ?? '') !== 'POST') {
    http_response_code(405);
    echo 'reports are posted';
} elseif (!vs_store_report($behaviour['reports_folder'] ?? VS_CONTROL_FOLDER . '/reports', $_POST)) {
    http_response_code(500);
    echo 'cannot store the report';
} else {
    echo 'OK';
}
