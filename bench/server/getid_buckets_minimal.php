<?php
// The least a script can do to answer a visitor's page as qlspgetid.php does, counting as it
// does: the same two queries for an active ad picked at random, and its impression added to
// this process's bucket of the minute in one statement that checks the ad is active; with
// nothing validated, no robot told apart and no fold. Beside getid_minimal.php, which counts
// into the ad's row and its day's, it shows what the way of counting alone costs or saves.
require __DIR__ . '/connect_minimal.php';
$active = (int)$db->query('SELECT COUNT(*) FROM qlsp_ads WHERE ad_enable = 1')->fetchColumn();
if ($active === 0) {
    echo '0';
    exit;
}
$pick = $db->prepare('SELECT ad_id FROM qlsp_ads WHERE ad_enable = 1 ORDER BY ad_id LIMIT 1 OFFSET ?');
$pick->bindValue(1, random_int(0, $active - 1), PDO::PARAM_INT);
$pick->execute();
$id = $pick->fetchColumn();
$pick->closeCursor();
retried(fn() => $db->prepare('INSERT INTO qlsp_counts (slot, ad_id, day, writer, impressions) '
    . 'SELECT ?, ad_id, ?, ?, 1 FROM qlsp_ads WHERE ad_id = ? AND ad_enable = 1 '
    . ($sqlite ? 'ON CONFLICT (slot, ad_id, day, writer) DO UPDATE SET impressions = impressions + 1'
        : 'ON DUPLICATE KEY UPDATE impressions = impressions + 1'))
    ->execute([intdiv(time(), 60), date('Y-m-d'), substr(hash('sha256', gethostname() . "\n" . getmypid()), 0, 16), $id]));
echo (int)$id;
