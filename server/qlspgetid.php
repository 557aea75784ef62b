<?php
// Picks the ad a visitor sees next: the first active ad after the one seen last
// ("lastadid"), starting again from the first; counts its impression and answers its id, or
// 0 when no ad is active.

declare(strict_types=1);

require_once __DIR__ . '/qlsppage.php';

qlsp_run(function (): void {
    $last = $_GET[QLSP_LAST_AD] ?? '0';
    if ($last !== '0' && qlsp_id($last) === null) {
        throw new QlspRefusal(400, '0');
    }
    echo qlsp_next_ad(qlsp_connect(qlsp_settings()), (int)$last);
}, 'text/plain');
