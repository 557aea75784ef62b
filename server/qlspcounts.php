<?php
// How visits are counted. A site may run on several web servers over a cluster of databases
// that all take writes (MariaDB Galera), where two nodes changing one row at once make one of
// them fail; and every view of a popular ad would change that ad's row. So a visit never
// writes a row that another web server's visit could be writing at the same moment: it adds
// one to its own bucket, a row of counts per time slot, ad, day and writer (a PHP process,
// which serves one request at a time). Now and then (at most once a minute, by one request)
// a fold moves the buckets of the slots that are over into the ads' totals and their days, in
// one transaction, so a fold cut short changes nothing and the next one folds the same counts.
// Whoever reads the counts adds what is still in the buckets, in the same snapshot, so the
// owner sees every count the moment it is made.

declare(strict_types=1);

// The length of a bucket's time slot, in seconds. A fold takes the slots before the one that
// is running: a writer whose clock runs late may still add to a slot folded already, whose
// bucket then starts again and waits for the next fold.
const QLSP_COUNT_SLOT = 60;
// How often at most a fold runs, in seconds.
const QLSP_FOLD_EVERY = 60;
// The counts of a bucket and of a day, in the order the replies give them.
const QLSP_COUNT_COLUMNS = ['impressions', 'clicks', 'filtered_impressions', 'filtered_clicks'];

// Who writes a visit's bucket: this PHP process on this host, which handles one request at a
// time, so no other request writes its bucket at the same moment. As a hash, since the host's
// name may be long or hold anything.
function qlsp_count_writer(): string
{
    return substr(hash('sha256', gethostname() . "\n" . getmypid()), 0, 16);
}

// Counts a visitor's impression or click (`$column` names which): a person's as such, anyone
// else's (see qlsp_visitor_is_person) as filtered, into the day `$day` (YYYY-MM-DD, see
// qlsp_today). Only an active ad is counted, checked in the same statement that counts, so an
// ad the owner disables or deletes meanwhile gains nothing; false when nothing was counted.
// Then folds the buckets when a fold is due; whatever happens to the fold, the visit stays
// counted.
function qlsp_count_visit(PDO $db, int $id, string $column, bool $person, string $day): bool
{
    $column = $person ? $column : "filtered_$column";
    $add = qlsp_is_sqlite($db) ? "ON CONFLICT (slot, ad_id, day, writer) DO UPDATE SET $column = $column + 1"
        : "ON DUPLICATE KEY UPDATE $column = $column + 1";
    $counted = qlsp_with_retries(function () use ($db, $id, $column, $day, $add): bool {
        $count = $db->prepare("INSERT INTO qlsp_counts (slot, ad_id, day, writer, $column) "
            . "SELECT ?, ad_id, ?, ?, 1 FROM qlsp_ads WHERE ad_id = ? AND ad_enable = 1 $add");
        $count->execute([intdiv(time(), QLSP_COUNT_SLOT), $day, qlsp_count_writer(), $id]);
        return $count->rowCount() > 0;
    });
    qlsp_fold_when_due($db);
    return $counted;
}

// Folds the buckets of the slots that are over when no fold has run for QLSP_FOLD_EVERY
// seconds. The request that moves the next fold's time on is the one that folds: on a
// cluster, two nodes moving it at once make one of them fail, and that one leaves it.
function qlsp_fold_when_due(PDO $db): void
{
    $now = time();
    try {
        $due = $db->query('SELECT due FROM qlsp_fold WHERE id = 1')->fetchColumn();
        if ($due === false || (int)$due > $now) {
            return;
        }
        $claim = $db->prepare('UPDATE qlsp_fold SET due = ? WHERE id = 1 AND due = ?');
        $claim->execute([$now + QLSP_FOLD_EVERY, $due]);
        if ($claim->rowCount() === 1) {
            qlsp_fold($db, intdiv($now, QLSP_COUNT_SLOT));
        }
    } catch (PDOException $error) {
        if ($error->getCode() !== '40001') {
            error_log('qlsp: the counts stay in their buckets until the next fold: '
                . $error->getMessage());
        }
    }
}

// Moves the counts of the slots before `$before` from their buckets into the ads' totals and
// their days, and empties those buckets, in one transaction. A bucket of an ad deleted
// meanwhile goes with nothing counted.
function qlsp_fold(PDO $db, int $before): void
{
    $sqlite = qlsp_is_sqlite($db);
    $new = fn(string $column): string => $sqlite ? "excluded.$column" : "VALUES($column)";
    $sums = 'SUM(' . implode('), SUM(', QLSP_COUNT_COLUMNS) . ')';
    $totals = 'SELECT ad_id, SUM(impressions) AS i, SUM(clicks) AS c FROM qlsp_counts '
        . 'WHERE slot < ? GROUP BY ad_id';
    $statements = [
        // The buckets to fold are locked first: a late writer's count into one of them waits
        // for the fold's end instead of being emptied away unfolded.
        $sqlite ? null : 'SELECT COUNT(*) FROM qlsp_counts WHERE slot < ? FOR UPDATE',
        $sqlite ? "UPDATE qlsp_ads SET ad_impressions = ad_impressions + f.i, "
            . "ad_clicks = ad_clicks + f.c FROM ($totals) AS f WHERE qlsp_ads.ad_id = f.ad_id"
            : "UPDATE qlsp_ads JOIN ($totals) AS f USING (ad_id) "
            . 'SET ad_impressions = ad_impressions + f.i, ad_clicks = ad_clicks + f.c',
        'INSERT INTO qlsp_daily (day, ad_id, ' . implode(', ', QLSP_COUNT_COLUMNS) . ") "
            . "SELECT day, ad_id, $sums FROM qlsp_counts WHERE slot < ? "
            . 'AND ad_id IN (SELECT ad_id FROM qlsp_ads) GROUP BY day, ad_id '
            . ($sqlite ? 'ON CONFLICT (day, ad_id) DO UPDATE SET ' : 'ON DUPLICATE KEY UPDATE ')
            . implode(', ', array_map(fn(string $c): string => "$c = $c + " . $new($c),
                QLSP_COUNT_COLUMNS)),
        'DELETE FROM qlsp_counts WHERE slot < ?',
    ];
    qlsp_with_retries(function () use ($db, $sqlite, $statements, $before): void {
        $sqlite ? $db->exec('BEGIN IMMEDIATE') : $db->beginTransaction();
        try {
            foreach (array_filter($statements) as $statement) {
                $db->prepare($statement)->execute([$before]);
            }
            $sqlite ? $db->exec('COMMIT') : $db->commit();
        } catch (Throwable $error) {
            $sqlite ? $db->exec('ROLLBACK') : $db->rollBack();
            throw $error;
        }
    });
}

// Runs `$read`, which reads counts and returns the reply's rest, in one snapshot of the
// database, so that a fold meanwhile neither hides counts from it nor shows them twice. On a
// cluster node the snapshot waits until the node has applied what the others committed before.
function qlsp_snapshot_read(PDO $db, callable $read): string
{
    if (!qlsp_is_sqlite($db)
            && $db->query("SHOW VARIABLES LIKE 'wsrep_on'")->fetchAll(PDO::FETCH_KEY_PAIR) === ['wsrep_on' => 'ON']) {
        $db->exec('SET SESSION wsrep_sync_wait = 1');
    }
    $db->beginTransaction();
    $reply = $read();
    $db->commit();
    return $reply;
}

// The condition that keeps the rows of a range of days (`$range`: 'first' and 'last',
// YYYY-MM-DD, and 'id', one ad's or null for all), with the values for its marks.
function qlsp_range_where(array $range): array
{
    $values = [$range['first'], $range['last']];
    $where = 'day BETWEEN ? AND ?';
    if ($range['id'] !== null) {
        $where .= ' AND ad_id = ?';
        $values[] = $range['id'];
    }
    return [$where, $values];
}

// The counts still in their buckets, summed per the columns `$keys` names (such as "ad_id" or
// "day, ad_id"), in their order, within `$range` (see qlsp_range_where) when given: rows of
// the keys then the sums of `$columns`.
function qlsp_unfolded(PDO $db, string $keys, array $columns, ?array $range = null): array
{
    [$where, $values] = $range === null ? ['1 = 1', []] : qlsp_range_where($range);
    // A bucket of an ad deleted meanwhile is never folded.
    $query = $db->prepare("SELECT $keys, SUM(" . implode('), SUM(', $columns) . ') '
        . "FROM qlsp_counts WHERE $where AND ad_id IN (SELECT ad_id FROM qlsp_ads) "
        . "GROUP BY $keys ORDER BY $keys");
    $query->execute($values);
    $rows = $query->fetchAll(PDO::FETCH_NUM);
    $query->closeCursor();
    return $rows;
}

// The rows of `$rows` and of `$unfolded`, both in the order of their first `$keys` values, as
// one stream in that order: a row of either alone as it is, two rows of the same keys as one
// whose other values are added up.
function qlsp_with_unfolded(iterable $rows, array $unfolded, int $keys): Generator
{
    $key = fn(array $row): array => array_map(fn($v) => is_int($v) || ctype_digit((string)$v)
        ? (int)$v : $v, array_slice($row, 0, $keys));
    $next = 0;
    foreach ($rows as $row) {
        for (; $next < count($unfolded) && $key($unfolded[$next]) < $key($row); ++$next) {
            yield $unfolded[$next];
        }
        if ($next < count($unfolded) && $key($unfolded[$next]) == $key($row)) {
            for ($i = $keys; $i < count($row); ++$i) {
                $row[$i] = (int)$row[$i] + (int)$unfolded[$next][$i];
            }
            ++$next;
        }
        yield $row;
    }
    for (; $next < count($unfolded); ++$next) {
        yield $unfolded[$next];
    }
}
