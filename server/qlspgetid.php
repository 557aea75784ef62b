<?php
// Picks the ad a visitor sees next, at random among the active ones (see qlsp_next_ad);
// counts its impression and answers its id, or 0 when no ad is active.

declare(strict_types=1);

require_once __DIR__ . '/qlsppage.php';

qlsp_run(function (): void {
    $settings = qlsp_settings();
    echo qlsp_next_ad(qlsp_connect($settings), qlsp_today($settings));
}, 'text/plain');
