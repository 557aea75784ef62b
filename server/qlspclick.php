<?php
// A visitor's click on an ad: counts it, as a person's or as filtered, and sends the visitor on to the ad's own stored
// address, never to one the request names. An inactive ad answers as a missing one does.

declare(strict_types=1);

require_once __DIR__ . '/qlspcommon.php';
require_once __DIR__ . '/qlspvisitor.php';

qlsp_run(function (): void {
    $id = qlsp_query_ad_id();
    $settings = qlsp_settings();
    $db = qlsp_connect($settings);
    $url = (string)qlsp_active_ad($db, $id)['ad_url'];
    // Only a web address on one line is followed; anything else would be a header to forge
    // or a script to run.
    if (preg_match('~\Ahttps?://[^\x00-\x20\x7f]+\z~i', $url) !== 1) {
        throw new QlspRefusal(404, 'THIS AD HAS NO WEB ADDRESS');
    }
    // A click counts as a person's only with the token of an impression served: anyone may
    // request this address, as often as they like. A robot's click spends no token, so a
    // link scanner that follows the link first leaves it for the person.
    $person = qlsp_visitor_is_person() && qlsp_spend_click_token($db, $settings['ownerkey'], $id,
        $_GET[QLSP_CLICK_TOKEN_KEY] ?? null);
    // The owner may have disabled or deleted the ad since it was read.
    if (!qlsp_count_visit($db, $id, 'clicks', $person, qlsp_today($settings))) {
        throw new QlspRefusal(404, 'NO SUCH AD');
    }
    header('Location: ' . $url, true, 302);
}, 'text/plain');
