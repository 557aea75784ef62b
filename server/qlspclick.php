<?php
// A visitor's click on an ad: counts it and sends the visitor on to the ad's own stored
// address, never to one the request names. An inactive ad answers as a missing one does.

declare(strict_types=1);

require_once __DIR__ . '/qlspcommon.php';

qlsp_run(function (): void {
    $id = qlsp_query_ad_id();
    $db = qlsp_connect(qlsp_settings());
    $url = (string)qlsp_active_ad($db, $id)['ad_url'];
    // Only a web address on one line is followed; anything else would be a header to forge
    // or a script to run.
    if (preg_match('~\Ahttps?://[^\x00-\x20\x7f]+\z~i', $url) !== 1) {
        throw new QlspRefusal(404, 'THIS AD HAS NO WEB ADDRESS');
    }
    // The owner may have disabled or deleted the ad since it was read.
    if (qlsp_request_counts() && !qlsp_count_visit($db, $id, 'clicks')) {
        throw new QlspRefusal(404, 'NO SUCH AD');
    }
    header('Location: ' . $url, true, 302);
}, 'text/plain');
