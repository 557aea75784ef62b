<?php
// One visitor of the cluster test: php galera-visitor.php ROUNDS HOT SITE...
// Each round views a page (the next ad) and clicks the ad HOT through a link its display
// script served, at the first SITE that answers, starting with the first: a site that fails
// (no connection, or a database error) is left for the next one, as a load balancer does. Prints
// what it was answered as JSON: the views and clicks per ad, the requests answered only by
// another site than asked first, and those that may have counted before they failed.
[, $rounds, $hot] = $argv;
$sites = array_slice($argv, 3);
$at = 0;
$tally = ['views' => [], 'clicks' => [], 'moved' => 0, 'unsure' => 0, 'failed' => 0];

// The body of `$path` from the current site, or null when no site could answer it.
function visit(string $path, int $expected): ?string
{
    global $sites, $at, $tally;
    for ($tries = 0; $tries < count($sites); ++$tries) {
        $curl = curl_init($sites[$at] . $path);
        curl_setopt_array($curl, [CURLOPT_RETURNTRANSFER => true, CURLOPT_TIMEOUT => 30,
            CURLOPT_USERAGENT => 'Mozilla/5.0 (X11; Linux x86_64; rv:133.0) Gecko/20100101 Firefox/133.0']);
        $body = curl_exec($curl);
        $status = curl_getinfo($curl, CURLINFO_RESPONSE_CODE);
        if ($status === $expected) {
            return $body;
        }
        // A database error after the request began may come after its count was made.
        $tally['unsure'] += $status === 500 ? 1 : 0;
        $tally['moved'] += 1;
        $at = ($at + 1) % count($sites);
    }
    $tally['failed'] += 1;
    return null;
}

for ($round = 0; $round < (int)$rounds; ++$round) {
    $id = visit('/qlspgetid.php', 200);
    if ($id !== null) {
        $tally['views'][$id] = ($tally['views'][$id] ?? 0) + 1;
    }
    $shown = visit("/qlspshow.php?ad_id=$hot", 200);
    if ($shown !== null && preg_match('/qlspclick[.]php[?]([^"]+)/', $shown, $link) === 1
            && visit('/qlspclick.php?' . html_entity_decode($link[1]), 302) !== null) {
        $tally['clicks'][$hot] = ($tally['clicks'][$hot] ?? 0) + 1;
    }
}
echo json_encode($tally);
