<?php
// The least a script can do to answer the summed daily counts as the actions script does: the
// same sums over the same range of all ads, unbuffered on MySQL, per day (?group=day) or per ad
// (?group=ad), each row's values joined the same way; with no signature, form or settings
// checked, and no days folded into weeks or months.
// Usage: sums_minimal.php?group=day|ad&first=YYYY-MM-DD&last=YYYY-MM-DD
require __DIR__ . '/connect_minimal.php';
if (!$sqlite) {
    $db->setAttribute(PDO::MYSQL_ATTR_USE_BUFFERED_QUERY, false);
}
$key = $_GET['group'] === 'ad' ? 'ad_id' : 'day';
$query = $db->prepare("SELECT $key, SUM(impressions), SUM(clicks), SUM(filtered_impressions), "
    . "SUM(filtered_clicks) FROM qlsp_daily WHERE day BETWEEN ? AND ? GROUP BY $key ORDER BY $key");
$query->execute([$_GET['first'], $_GET['last']]);
$reply = '';
foreach ($query->fetchAll(PDO::FETCH_NUM) as $row) {
    $reply .= implode(',', $row) . '^';
}
echo $reply, 'OK';
