<?php
// One ad as an HTML fragment, printed into the owner's pages by the display snippet and shown
// by the client's preview (see qlsp_ad_html). The links are paths from the host's root to
// this script's folder, so they work on any page of the same host. An inactive ad answers
// as a missing one does: nothing of it is shown.

declare(strict_types=1);

require_once __DIR__ . '/qlsppage.php';

qlsp_run(function (): void {
    $id = qlsp_query_ad_id();
    $settings = qlsp_settings();
    echo qlsp_ad_html(qlsp_active_ad(qlsp_connect($settings), $id), $settings,
        qlsp_script_folder());
}, 'text/html; charset=UTF-8');
