<?php
// The least a script can do to answer a visitor's page as qlspgetid.php does: the same two
// queries for an active ad picked at random, and the same count of its impression, in the ad
// and in its day, in one transaction, tried again as the scripts try it when the database
// gives it up; with nothing validated and no robot told apart.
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
retried(function () use ($db, $sqlite, $id): void {
    $sqlite ? $db->exec('BEGIN IMMEDIATE') : $db->beginTransaction();
    try {
        $db->prepare('UPDATE qlsp_ads SET ad_impressions = ad_impressions + 1 WHERE ad_id = ? AND ad_enable = 1')->execute([$id]);
        $db->prepare('INSERT INTO qlsp_daily (day, ad_id, impressions) VALUES (?, ?, 1) '
            . ($sqlite ? 'ON CONFLICT (day, ad_id) DO UPDATE SET impressions = impressions + 1'
                : 'ON DUPLICATE KEY UPDATE impressions = impressions + 1'))->execute([date('Y-m-d'), $id]);
        $sqlite ? $db->exec('COMMIT') : $db->commit();
    } catch (Throwable $error) {
        $sqlite ? $db->exec('ROLLBACK') : $db->rollBack();
        throw $error;
    }
});
echo (int)$id;
