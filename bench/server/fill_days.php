<?php
// Fills the daily counts of a site folder's database densely: every one of ADS ads (ids 1 to
// ADS) has a row on each of the DAYS days that end on LAST_DAY, with counts that differ from
// row to row. The rows are made by the database itself, a month of days per statement, in the
// order of the primary key, with the table's other indexes dropped meanwhile and made again at
// the end, so that tens of millions of rows take minutes, not hours.
// Usage: php fill_days.php SITE_FOLDER ADS DAYS LAST_DAY
declare(strict_types=1);

require $argv[1] . '/qlspcommon.php';

[, , $ads, $days, $lastDay] = $argv;
$db = qlsp_connect(qlsp_settings());
$sqlite = qlsp_is_sqlite($db);
$indexes = bench_drop_indexes($db, $sqlite);
$db->exec('CREATE TEMPORARY TABLE bench_days (n INTEGER NOT NULL PRIMARY KEY, day CHAR(10) NOT NULL)');
$db->exec('CREATE TEMPORARY TABLE bench_ads (id INTEGER NOT NULL PRIMARY KEY)');
$last = new DateTimeImmutable($lastDay, new DateTimeZone('UTC'));
bench_insert_all($db, 'bench_ads (id)', array_map(fn(int $id) => [$id], range(1, (int)$ads)));
bench_insert_all($db, 'bench_days (n, day)', array_map(
    fn(int $n) => [$n, $last->modify('-' . ((int)$days - 1 - $n) . ' days')->format('Y-m-d')],
    range(0, (int)$days - 1)));
// The days outside, the ads inside: rows arrive in (day, ad_id) order.
$join = $sqlite ? 'bench_days d CROSS JOIN bench_ads a' : 'bench_days d STRAIGHT_JOIN bench_ads a';
$insert = $db->prepare('INSERT INTO qlsp_daily (day, ad_id, impressions, clicks, '
    . 'filtered_impressions, filtered_clicks) SELECT d.day, a.id, (a.id * 7 + d.n * 13) % 500, '
    . "(a.id + d.n) % 11, (a.id * 3 + d.n) % 97, (a.id + d.n * 5) % 4 FROM $join "
    . 'WHERE d.n BETWEEN ? AND ? ORDER BY d.n, a.id');
for ($from = 0; $from < (int)$days; $from += 30) {
    $db->beginTransaction();
    $insert->execute([$from, $from + 29]);
    $db->commit();
}
foreach ($indexes as $statement) {
    $db->exec($statement);
}
if ($sqlite) {
    $db->exec('ANALYZE');
} else {
    $db->query('ANALYZE TABLE qlsp_daily')->fetchAll();
}

// Inserts `$rows` into `$table`, a thousand rows a statement.
function bench_insert_all(PDO $db, string $table, array $rows): void
{
    foreach (array_chunk($rows, 1000) as $chunk) {
        $marks = implode(', ', array_fill(0, count($chunk), '(' . implode(', ', array_fill(0,
            count($chunk[0]), '?')) . ')'));
        $db->prepare("INSERT INTO $table VALUES $marks")->execute(array_merge(...$chunk));
    }
}

// Drops the daily table's indexes other than its primary key; the statements that make them
// again.
function bench_drop_indexes(PDO $db, bool $sqlite): array
{
    $made = [];
    if ($sqlite) {
        $query = $db->query("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
            . "AND tbl_name = 'qlsp_daily' AND sql IS NOT NULL");
        foreach ($query->fetchAll(PDO::FETCH_NUM) as [$name, $sql]) {
            $db->exec("DROP INDEX $name");
            $made[] = $sql;
        }
        return $made;
    }
    $query = $db->query("SELECT index_name, GROUP_CONCAT(column_name ORDER BY seq_in_index) "
        . "FROM information_schema.statistics WHERE table_schema = DATABASE() "
        . "AND table_name = 'qlsp_daily' AND index_name <> 'PRIMARY' GROUP BY index_name");
    foreach ($query->fetchAll(PDO::FETCH_NUM) as [$name, $columns]) {
        $db->exec("ALTER TABLE qlsp_daily DROP INDEX $name");
        $made[] = "ALTER TABLE qlsp_daily ADD INDEX $name ($columns)";
    }
    return $made;
}
