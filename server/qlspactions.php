<?php
// The owner's client lists, adds, edits, fetches and deletes ads, activates and pauses them
// in bulk, and uploads their pictures, here: one multipart post per operation, named by its field "action", answered by a short
// text reply.

declare(strict_types=1);

require_once __DIR__ . '/qlspcommon.php';
require_once __DIR__ . '/qlspsigned.php';
require_once __DIR__ . '/qlsppicture.php';
require_once __DIR__ . '/qlspcheck.php';
require_once __DIR__ . '/qlspdaily.php';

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

// The ids of `$name`, joined by ","; a list that holds anything else is refused.
function qlsp_id_list(array $form, string $name): array
{
    $list = array_map('qlsp_id', explode(',', qlsp_field($form, $name)));
    if (in_array(null, $list, true)) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . $name);
    }
    return array_values(array_unique($list));
}

// Runs `$statement`, whose "IN (?)" stands for the ids, over `$ids` a few hundred at a time,
// after the values `$before`: a list of any length stays within every database's limit on the
// values of one statement (SQLite's 32766, MySQL's 65535). `$each` gets each run's statement.
function qlsp_for_ids(PDO $db, string $statement, array $ids, array $before = [],
    ?callable $each = null): void
{
    foreach (array_chunk($ids, 500) as $chunk) {
        $marks = implode(',', array_fill(0, count($chunk), '?'));
        $query = $db->prepare(str_replace('IN (?)', "IN ($marks)", $statement));
        $query->execute([...$before, ...$chunk]);
        if ($each !== null) {
            $each($query);
        }
    }
}

function qlsp_delete(PDO $db, array $form): string
{
    $all = qlsp_field($form, QLSP_FIELD_DELETE_IDS) === QLSP_ALL_ADS;
    $ids = $all ? [] : qlsp_id_list($form, QLSP_FIELD_DELETE_IDS);
    $run = function (string $statement, ?callable $each = null) use ($db, $all, $ids): void {
        if ($all) {
            $query = $db->query($statement);
            if ($each !== null) {
                $each($query);
            }
        } else {
            qlsp_for_ids($db, "$statement WHERE ad_id IN (?)", $ids, [], $each);
        }
    };
    $names = [];
    $run('SELECT DISTINCT ad_picture FROM qlsp_ads', function (PDOStatement $pictures) use (&$names) {
        array_push($names, ...$pictures->fetchAll(PDO::FETCH_COLUMN));
    });
    // An ad's days go with it, or a later ad could never be told from it.
    $db->beginTransaction();
    foreach (['qlsp_ads', 'qlsp_daily', 'qlsp_counts'] as $table) {
        $run("DELETE FROM $table");
    }
    $db->commit();
    // Its picture goes too, unless another ad shows it.
    qlsp_remove_unnamed_pictures($db, array_unique($names));
    return QLSP_OK;
}

// Activates or pauses many ads at once, all or none: when an id names no ad (another client
// deleted it, say), no ad changes and the reply says so.
function qlsp_set_status(PDO $db, array $form): string
{
    $ids = qlsp_id_list($form, QLSP_FIELD_AD_IDS);
    $enable = qlsp_enable($form);
    return qlsp_with_retries(function () use ($db, $ids, $enable): string {
        // The ads are locked as they are counted, so that none goes before they change: SQLite
        // takes its write lock at once, InnoDB locks the rows it reads for update.
        $sqlite = qlsp_is_sqlite($db);
        $sqlite ? $db->exec('BEGIN IMMEDIATE') : $db->beginTransaction();
        try {
            $found = 0;
            $count = 'SELECT COUNT(*) FROM qlsp_ads WHERE ad_id IN (?)' . ($sqlite ? '' : ' FOR UPDATE');
            qlsp_for_ids($db, $count, $ids, [], function (PDOStatement $counted) use (&$found) {
                $found += (int)$counted->fetchColumn();
                $counted->closeCursor();
            });
            $all = $found === count($ids);
            if ($all) {
                qlsp_for_ids($db, 'UPDATE qlsp_ads SET ad_enable = ? WHERE ad_id IN (?)', $ids, [$enable]);
            }
            $sqlite ? $db->exec('COMMIT') : $db->commit();
            return $all ? QLSP_OK : QLSP_DONT_EXIST_RECORD;
        } catch (Throwable $error) {
            $sqlite ? $db->exec('ROLLBACK') : $db->rollBack();
            throw $error;
        }
    });
}

// Makes the queries after it hand their rows over as the database finds them. MySQL would
// otherwise copy a whole result to the script first.
function qlsp_unbuffered(PDO $db): void
{
    if (!qlsp_is_sqlite($db)) {
        $db->setAttribute(PDO::MYSQL_ATTR_USE_BUFFERED_QUERY, false);
    }
}

// How hard the script compresses: the fastest level, since a list of a million ads takes
// little more of the server's time compressed than plain at it, and the higher levels gain
// little on the list's text.
const QLSP_GZIP_LEVEL = 1;

// Whether the client offers gzip (and does not refuse it with "q=0"), so that the script may
// compress its reply itself: PHP has zlib, and does not compress the reply on its own.
function qlsp_gzip_offered(): bool
{
    if (!function_exists('deflate_init') || qlsp_php_compresses()) {
        return false;
    }
    foreach (explode(',', (string)($_SERVER['HTTP_ACCEPT_ENCODING'] ?? '')) as $offer) {
        $parameters = explode(';', $offer);
        if (strtolower(trim(array_shift($parameters))) !== 'gzip') {
            continue;
        }
        foreach ($parameters as $parameter) {
            if (preg_match('/\A\s*q\s*=\s*0(\.0*)?\s*\z/i', $parameter) === 1) {
                return false;
            }
        }
        return true;
    }
    return false;
}

// A reply of many lines goes out as they are made, some 64 KiB at a time, so the script's
// memory stays the same whatever their number: the rest, with the closing "OK", is returned.
// A failure half-way leaves the reply without its "OK", which the client takes for a failure.
// Offered gzip, the script sends it compressed, each piece flushed as it goes so that the
// client sees it arrive; the "OK" ends the gzip stream, which a failure half-way leaves
// unfinished, so the client sees it cut short. A web server's own compression leaves a reply
// that has its Content-Encoding as it is.
function qlsp_streamed(iterable $lines): string
{
    $gzip = null;
    if (function_exists('deflate_init') && !qlsp_php_compresses()) {
        header('Vary: Accept-Encoding');
        if (qlsp_gzip_offered()) {
            $gzip = deflate_init(ZLIB_ENCODING_GZIP, ['level' => QLSP_GZIP_LEVEL]);
            header('Content-Encoding: gzip');
        }
    }
    $piece = '';
    foreach ($lines as $line) {
        $piece .= $line;
        if (strlen($piece) >= 65536) {
            if ($gzip !== null) {
                qlsp_compressing(true);
                $piece = deflate_add($gzip, $piece, ZLIB_SYNC_FLUSH);
            }
            echo $piece;
            $piece = '';
        }
    }
    if ($gzip === null) {
        return $piece . QLSP_OK;
    }
    qlsp_compressing(true);
    echo deflate_add($gzip, $piece . QLSP_OK, ZLIB_FINISH);
    return '';
}

// The ads' totals with what their buckets hold yet, id => [id, impressions, clicks].
function qlsp_unfolded_totals(PDO $db): array
{
    return array_column(qlsp_unfolded($db, 'ad_id', ['impressions', 'clicks']), null, 0);
}

// An ad's record as selected with qlsp_select_fields, its totals with what is unfolded yet.
// Most ads of a big list have nothing unfolded: their records go out untouched.
function qlsp_with_unfolded_totals(array $record, array $unfolded): array
{
    $bucket = $unfolded[(int)$record[0]] ?? null;
    if ($bucket === null) {
        return $record;
    }
    $totals = [array_search('ad_impressions', QLSP_AD_FIELDS, true) => 1,
        array_search('ad_clicks', QLSP_AD_FIELDS, true) => 2];
    foreach ($totals as $total => $column) {
        $record[$total] = (int)$record[$total] + (int)$bucket[$column];
    }
    return $record;
}

// A site may hold a million ads, a reply of hundreds of megabytes: the records go out as the
// database hands them over.
function qlsp_list(PDO $db, array $form): string
{
    return qlsp_snapshot_read($db, function () use ($db): string {
        $unfolded = qlsp_unfolded_totals($db);
        qlsp_unbuffered($db);
        $rows = $db->query(qlsp_select_fields() . ' ORDER BY ad_id', PDO::FETCH_NUM);
        return qlsp_streamed((function () use ($rows, $unfolded): Generator {
            foreach ($rows as $row) {
                yield qlsp_record(qlsp_with_unfolded_totals($row, $unfolded)) . '^';
            }
        })());
    });
}

function qlsp_fetch(PDO $db, array $form): string
{
    $id = qlsp_id(qlsp_field($form, QLSP_FIELD_AD_ID));
    if ($id === null) {
        return QLSP_OK;
    }
    return qlsp_snapshot_read($db, function () use ($db, $id): string {
        $unfolded = qlsp_unfolded_totals($db);
        $query = $db->prepare(qlsp_select_fields() . ' WHERE ad_id = ?');
        $query->execute([$id]);
        $row = $query->fetch(PDO::FETCH_NUM);
        $query->closeCursor();
        return $row === false ? QLSP_OK
            : qlsp_record(qlsp_with_unfolded_totals($row, $unfolded)) . '^' . QLSP_OK;
    });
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
        QLSP_ACTION_DAILY_COUNTS => fn(PDO $db, array $fields)
            => qlsp_daily_counts($db, $fields, $settings['timezone']),
        QLSP_ACTION_FETCH => 'qlsp_fetch',
        QLSP_ACTION_SET_STATUS => 'qlsp_set_status',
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
