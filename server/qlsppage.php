<?php
// What a visitor's page shows of the ads: which ad comes next, with its impression counted,
// and that ad as an HTML fragment. qlspgetid.php and qlspshow.php answer with these over
// HTTP. A page on the server that holds the scripts includes this file instead and calls
// qlsp_page_ad_id() before its output and qlsp_page_show_ad() where the ad goes: no request,
// so a busy server never waits on itself, and no failure here ever stops the page. Nothing is
// kept of the visitor, on the server or in a cookie.

declare(strict_types=1);

require_once __DIR__ . '/qlspcommon.php';
require_once __DIR__ . '/qlspvisitor.php';

// An active ad picked at random, each as likely as the others, with its impression counted
// (as a person's or as filtered, see qlsp_visitor_is_person); 0 when no ad is active, or when
// the one picked was disabled or deleted before its impression could be counted. Without a
// cookie nothing says which ad a visitor saw last: over successive pages a visitor sees the
// active ads in no set order, each page's ad drawn anew. `$day` is the day it counts into.
function qlsp_next_ad(PDO $db, string $day): int
{
    $active = (int)$db->query('SELECT COUNT(*) FROM qlsp_ads WHERE ad_enable = 1')->fetchColumn();
    if ($active === 0) {
        return 0;
    }
    $pick = $db->prepare('SELECT ad_id FROM qlsp_ads WHERE ad_enable = 1 ORDER BY ad_id LIMIT 1 OFFSET ?');
    $pick->bindValue(1, random_int(0, $active - 1), PDO::PARAM_INT);
    $pick->execute();
    $id = $pick->fetchColumn();
    // An open result would keep SQLite's read going and make the write below wait in vain.
    $pick->closeCursor();
    if ($id === false || !qlsp_count_visit($db, (int)$id, 'impressions', qlsp_visitor_is_person(), $day)) {
        return 0;
    }
    return (int)$id;
}

// The ad's picture from "Pictures/", title, subtitle and text in a box as wide as the
// settings say, its links going through the click script with a token that lets the click
// count (see qlsp_click_token); `$base` is the scripts' folder as a path from the host's root
// ("/ads"), so the links work on any page of the same host.
function qlsp_ad_html(array $ad, array $settings, string $base): string
{
    $id = (int)$ad['ad_id'];
    $adswidth = $settings['adswidth'];
    $click = qlsp_html($base . '/qlspclick.php?ad_id=' . $id . '&' . QLSP_CLICK_TOKEN_KEY . '='
        . qlsp_click_token($settings['ownerkey'], $id));
    $width = preg_match('/\A[0-9]{1,5}(px|%)\z/', $adswidth) === 1 ? 'width:' . $adswidth . ';' : '';
    $picture = (string)$ad['ad_picture'];
    $title = qlsp_html((string)$ad['ad_title']);
    $html = '<div class="qlspad" style="' . $width . 'border:1px solid #ccc;padding:6px;'
        . 'font-family:sans-serif;overflow:hidden">';
    if ($picture !== '') {
        $html .= '<a href="' . $click . '" target="_blank" rel="noopener"><img src="'
            . qlsp_html($base . '/' . QLSP_PICTURES_FOLDER . '/' . rawurlencode($picture))
            . '" alt="' . $title . '" style="float:left;margin-right:6px;max-width:40%"></a>';
    }
    return $html . '<div class="qlsptitle" style="font-weight:bold"><a href="' . $click
        . '" target="_blank" rel="noopener">' . $title . '</a></div>'
        . '<div class="qlspsubtitle" style="font-style:italic">'
        . qlsp_html((string)$ad['ad_subtitle']) . '</div><div class="qlsptext">'
        . nl2br(qlsp_html((string)$ad['ad_text'])) . '</div></div>';
}

// Runs `$body` for the owner's page: whatever goes wrong (no settings, no database, a
// warning) is logged and gives `$otherwise`, and the page's own error handler is back after.
function qlsp_page_guard(callable $body, mixed $otherwise): mixed
{
    qlsp_warnings_throw();
    try {
        return $body();
    } catch (Throwable $error) {
        $why = !$error instanceof QlspRefusal ? get_class($error) . ': ' . $error->getMessage()
            : $error->getMessage() . ($error->cause === '' ? '' : ': ' . $error->cause);
        error_log('qlsp: no ad on this page: ' . $why);
        return $otherwise;
    } finally {
        restore_error_handler();
    }
}

// The settings and the database, made once for both calls of a page.
function qlsp_page_site(): array
{
    static $site = null;
    if ($site === null) {
        $settings = qlsp_settings();
        $site = [$settings, qlsp_connect($settings)];
    }
    return $site;
}

// The id of the ad this visit shows, 0 for none.
function qlsp_page_ad_id(): int
{
    return qlsp_page_guard(function (): int {
        [$settings, $db] = qlsp_page_site();
        return qlsp_next_ad($db, qlsp_today($settings));
    }, 0);
}

// Prints the ad `$id` for a page of the host whose folder `$folder`, a path from the host's
// root ("/ads"), holds the scripts; prints nothing when it cannot be shown, an inactive ad
// included.
function qlsp_page_show_ad(int $id, string $folder): void
{
    echo qlsp_page_guard(function () use ($id, $folder): string {
        [$settings, $db] = qlsp_page_site();
        return qlsp_ad_html(qlsp_active_ad($db, $id), $settings, qlsp_folder_address($folder));
    }, '');
}
