<?php
// What tests steer on this site: control/behaviour.json (absent: the normal
// behaviour), in the control folder that vendor-site-prepare makes writable
// for the web server. The site also keeps its request log and the reports
// there. Keys, all optional:
//
//   loader-controller.php
//     "build": NAME                      serve builds/NAME.tar.gz wherever a build fits
//     "unfitting_before_attempt": N      serve the build for an old PHP to attempts below N
//     "not_available_attempts": [N...]   answer LOADERS NOT AVAILABLE to these attempts
//     "info_length": N                   the info reply padded (or cut) to N characters
//     "delay_ms": N                      wait before every reply
//     "dl_chunk_bytes": N, "dl_pause_ms": N   send the archive in pieces with pauses
//     "dl_hold_until": NAME              after the first piece, wait (two minutes at
//                                        most) until the test makes control/NAME
//     "replies": {"CMD": 500 | "TEXT"}   answer CMD with that HTTP status, or with TEXT
//   mailer.php
//     "reports_folder": PATH             where reports go (default control/reports)
//     "mailer_reply": TEXT               answer TEXT and store nothing
declare(strict_types=1);

const VS_CONTROL_FOLDER = __DIR__ . '/control';

function vs_behaviour(): array
{
    $file = VS_CONTROL_FOLDER . '/behaviour.json';
    if (!is_file($file)) {
        return [];
    }
    $behaviour = json_decode((string) file_get_contents($file), true);
    if (!is_array($behaviour)) {
        http_response_code(500);  // a test's mistake must not pass for a behaviour
        echo 'unreadable behaviour file';
        exit;
    }
    return $behaviour;
}
