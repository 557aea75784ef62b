<?php
// The owner's client lists, adds, edits, fetches and deletes ads, and uploads their pictures,
// here: one multipart post per operation, named by its field "action", answered by a short
// text reply.

declare(strict_types=1);

require_once __DIR__ . '/qlspcommon.php';
require_once __DIR__ . '/qlspsigned.php';
require_once __DIR__ . '/qlsppicture.php';
require_once __DIR__ . '/qlspcheck.php';

// The field as posted; a request without it is refused.
function qlsp_field(array $form, string $name): string
{
    $value = $form[$name] ?? null;
    if (!is_string($value)) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'MISSING FIELD ' . $name);
    }
    return $value;
}

function qlsp_enable(array $form): int
{
    $value = qlsp_field($form, QLSP_FIELD_AD_ENABLE);
    if ($value !== '0' && $value !== '1') {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . QLSP_FIELD_AD_ENABLE);
    }
    return (int)$value;
}

function qlsp_count(array $form, string $name): int
{
    $value = qlsp_field($form, $name);
    if (preg_match('/\A[0-9]{1,18}\z/', $value) !== 1) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . $name);
    }
    return (int)$value;
}

// One ad as the client reads it: its nine values, selected as QLSP_AD_FIELDS names them, in
// double quotes, joined by commas. The protocol has no escapes, so a value holding a comma,
// "^" or a line break shows as it is.
function qlsp_record(array $values): string
{
    return '"' . implode('","', $values) . '"';
}

function qlsp_select_fields(): string
{
    return 'SELECT ' . implode(', ', QLSP_AD_FIELDS) . ' FROM qlsp_ads';
}

function qlsp_title_taken(PDO $db, string $title): bool
{
    $query = $db->prepare('SELECT 1 FROM qlsp_ads WHERE ad_title = ?');
    $query->execute([$title]);
    $taken = $query->fetchColumn() !== false;
    $query->closeCursor();
    return $taken;
}

// The fields of an ad in the order of its columns, from ad_title to ad_enable.
function qlsp_ad_values(array $form): array
{
    $texts = array_slice(QLSP_AD_FIELDS, 1, 5);
    return [...array_map(fn(string $name) => qlsp_field($form, $name), $texts), qlsp_enable($form)];
}

function qlsp_add(PDO $db, array $form): string
{
    $values = [...qlsp_ad_values($form), qlsp_count($form, QLSP_FIELD_AD_IMPRESSIONS),
        qlsp_count($form, QLSP_FIELD_AD_CLICKS)];
    // The title check and the insert hold the write lock together, so two adds of one title
    // at once cannot both pass the check.
    $db->exec(qlsp_is_sqlite($db) ? 'BEGIN IMMEDIATE' : 'LOCK TABLES qlsp_ads WRITE');
    try {
        if (qlsp_title_taken($db, $values[0])) {
            return QLSP_EXIST_RECORD;
        }
        $db->prepare('INSERT INTO qlsp_ads (ad_title, ad_subtitle, ad_url, ad_text, ad_picture, '
            . 'ad_enable, ad_impressions, ad_clicks) VALUES (?, ?, ?, ?, ?, ?, ?, ?)')->execute($values);
        return QLSP_OK;
    } finally {
        $db->exec(qlsp_is_sqlite($db) ? 'COMMIT' : 'UNLOCK TABLES');
    }
}

function qlsp_edit(PDO $db, array $form): string
{
    $id = qlsp_id(qlsp_field($form, QLSP_FIELD_AD_ID));
    $values = qlsp_ad_values($form);
    if ($id === null) {
        return QLSP_DONT_EXIST_RECORD;
    }
    $exists = $db->prepare('SELECT 1 FROM qlsp_ads WHERE ad_id = ?');
    $exists->execute([$id]);
    $found = $exists->fetchColumn() !== false;
    $exists->closeCursor();
    if (!$found) {
        return QLSP_DONT_EXIST_RECORD;
    }
    $db->prepare('UPDATE qlsp_ads SET ad_title = ?, ad_subtitle = ?, ad_url = ?, ad_text = ?, '
        . 'ad_picture = ?, ad_enable = ? WHERE ad_id = ?')->execute([...$values, $id]);
    return QLSP_OK;
}

function qlsp_delete(PDO $db, array $form): string
{
    $ids = qlsp_field($form, QLSP_FIELD_DELETE_IDS);
    $list = $ids === QLSP_ALL_ADS ? [] : array_map('qlsp_id', explode(',', $ids));
    if (in_array(null, $list, true)) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . QLSP_FIELD_DELETE_IDS);
    }
    $marks = implode(',', array_fill(0, count($list), '?'));
    $where = $ids === QLSP_ALL_ADS ? '' : " WHERE ad_id IN ($marks)";
    $pictures = $db->prepare("SELECT DISTINCT ad_picture FROM qlsp_ads$where");
    $pictures->execute($list);
    $names = $pictures->fetchAll(PDO::FETCH_COLUMN);
    $pictures->closeCursor();
    // An ad's days go with it, or a later ad could never be told from it.
    $db->beginTransaction();
    foreach (['qlsp_ads', 'qlsp_daily'] as $table) {
        $db->prepare("DELETE FROM $table$where")->execute($list);
    }
    $db->commit();
    // Its picture goes too, unless another ad shows it.
    qlsp_remove_unnamed_pictures($db, $names);
    return QLSP_OK;
}

// A day as YYYY-MM-DD that the calendar has, as a DateTimeImmutable at its midnight.
function qlsp_day(array $form, string $name): DateTimeImmutable
{
    $value = qlsp_field($form, $name);
    $day = DateTimeImmutable::createFromFormat('!Y-m-d', $value, new DateTimeZone('UTC'));
    if (preg_match('/\A[0-9]{4}-[0-9]{2}-[0-9]{2}\z/', $value) !== 1 || $day === false
            || $day->format('Y-m-d') !== $value) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . $name);
    }
    return $day;
}

// The daily counts of one ad, or of all, from the first day to the last: one line
// "DAY,ID,IMPRESSIONS,CLICKS^" for each day and ad that has any, in day and then id order.
// Asked for the filtered counts too, each line also holds them:
// "DAY,ID,IMPRESSIONS,CLICKS,FILTERED_IMPRESSIONS,FILTERED_CLICKS^".
function qlsp_daily_counts(PDO $db, array $form): string
{
    $ad = qlsp_field($form, QLSP_FIELD_AD_ID);
    $id = $ad === QLSP_ALL_ADS ? null : qlsp_id($ad);
    if ($ad !== QLSP_ALL_ADS && $id === null) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . QLSP_FIELD_AD_ID);
    }
    $first = qlsp_day($form, QLSP_FIELD_FIRST_DAY);
    $last = qlsp_day($form, QLSP_FIELD_LAST_DAY);
    $span = $first->diff($last);
    if ($span->invert === 1 || $span->days > 3660) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . QLSP_FIELD_LAST_DAY);
    }
    // Clients older than the filtering read four values a line, and do not ask for more.
    $columns = 'day, ad_id, impressions, clicks';
    if (($form[QLSP_FIELD_WITH_FILTERED] ?? '') === '1') {
        $columns .= ', filtered_impressions, filtered_clicks';
    }
    $values = [$first->format('Y-m-d'), $last->format('Y-m-d')];
    $sql = "SELECT $columns FROM qlsp_daily WHERE day BETWEEN ? AND ?";
    if ($id !== null) {
        $sql .= ' AND ad_id = ?';
        $values[] = $id;
    }
    $query = $db->prepare($sql . ' ORDER BY day, ad_id');
    $query->execute($values);
    $query->setFetchMode(PDO::FETCH_NUM);
    $reply = '';
    foreach ($query as $row) {
        $reply .= implode(',', $row) . '^';
    }
    return $reply . QLSP_OK;
}

// A site may hold a million ads, a reply of hundreds of megabytes: the records go out as the
// database hands them over, some 64 KiB at a time, so the script's memory stays the same
// whatever the number of ads. MySQL would otherwise copy the whole result to the script
// first. A failure half-way leaves the reply without its closing "OK", which the client
// takes for a failed list.
function qlsp_list(PDO $db, array $form): string
{
    if (!qlsp_is_sqlite($db)) {
        $db->setAttribute(PDO::MYSQL_ATTR_USE_BUFFERED_QUERY, false);
    }
    $piece = '';
    $rows = $db->query(qlsp_select_fields() . ' ORDER BY ad_id', PDO::FETCH_NUM);
    foreach ($rows as $row) {
        $piece .= qlsp_record($row) . '^';
        if (strlen($piece) >= 65536) {
            echo $piece;
            $piece = '';
        }
    }
    return $piece . QLSP_OK;
}

function qlsp_fetch(PDO $db, array $form): string
{
    $id = qlsp_id(qlsp_field($form, QLSP_FIELD_AD_ID));
    if ($id === null) {
        return QLSP_OK;
    }
    $query = $db->prepare(qlsp_select_fields() . ' WHERE ad_id = ?');
    $query->execute([$id]);
    $row = $query->fetch(PDO::FETCH_NUM);
    return $row === false ? QLSP_OK : qlsp_record($row) . '^' . QLSP_OK;
}

qlsp_run(function (): void {
    // The client's reachability check before an add is a plain GET, unsigned: it reads and
    // changes nothing. A GET that names an action asks for what only a post may do: it is
    // refused, never answered "OK", which a client would take for done.
    if (($_SERVER['REQUEST_METHOD'] ?? 'GET') !== 'POST') {
        if (isset($_GET[QLSP_FIELD_ACTION])) {
            throw new QlspRefusal(405, QLSP_NOT_POSTED);
        }
        echo QLSP_OK;
        return;
    }
    $settings = qlsp_settings();
    $form = qlsp_posted_form();
    // A stranger learns nothing more of the server, not even whether its database works.
    $nonce = qlsp_verify_signature($settings['ownerkey'], $form['body']);
    $action = $form['fields'][QLSP_FIELD_ACTION] ?? null;
    $actions = [
        QLSP_ACTION_CHECK => fn(PDO $db, array $fields) => QLSP_OK,
        QLSP_ACTION_ADD => 'qlsp_add',
        QLSP_ACTION_EDIT => 'qlsp_edit',
        QLSP_ACTION_DELETE => 'qlsp_delete',
        QLSP_ACTION_LIST => 'qlsp_list',
        QLSP_ACTION_UPLOAD_PICTURE => 'qlsp_upload_picture',
        QLSP_ACTION_DAILY_COUNTS => 'qlsp_daily_counts',
        QLSP_ACTION_FETCH => 'qlsp_fetch',
    ];
    // The check needs no database: telling what fails about it is part of its work.
    if ($action === QLSP_ACTION_SERVER_CHECK) {
        $known = [...array_map('strval', array_keys($actions)), QLSP_ACTION_SERVER_CHECK];
        sort($known);
        echo qlsp_server_check($settings, $form['fields'], $nonce, $known);
        return;
    }
    $db = qlsp_connect($settings);
    qlsp_use_nonce($db, $nonce, time());
    if (!isset($actions[$action])) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, QLSP_UNKNOWN_ACTION);
    }
    echo $actions[$action]($db, $form['fields']);
}, 'text/plain');
