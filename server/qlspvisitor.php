<?php
// Who a visit is: a person, whose views and clicks count, or anything else, served the same
// but counted apart as filtered. Nothing about the visitor is kept: the request's headers are
// looked at and forgotten.

declare(strict_types=1);

require_once __DIR__ . '/qlsprobots.php';

// How long a click link's token stays good after its ad was served, in seconds, and how far
// ahead of this server's clock a token's time may be (another server of the site may run
// ahead a little).
const QLSP_CLICK_TOKEN_LIFE = 3600;
const QLSP_CLICK_TOKEN_AHEAD = 60;
// The query key of a click link's token.
const QLSP_CLICK_TOKEN_KEY = 'token';

// Whether this request is a person's visit: not a HEAD request (a link checker, a mail program
// looking at a link before anyone clicks it), not a browser's prefetch of a page nobody may
// open, and a user agent that is neither empty nor a known robot's. The page code that asks
// over HTTP passes on the visitor's user agent and prefetch headers as its own.
function qlsp_visitor_is_person(): bool
{
    if (($_SERVER['REQUEST_METHOD'] ?? 'GET') === 'HEAD') {
        return false;
    }
    foreach (['HTTP_PURPOSE', 'HTTP_X_PURPOSE', 'HTTP_SEC_PURPOSE', 'HTTP_X_MOZ'] as $header) {
        $value = $_SERVER[$header] ?? '';
        if (is_string($value) && stripos($value, 'prefetch') !== false) {
            return false;
        }
    }
    $agent = $_SERVER['HTTP_USER_AGENT'] ?? '';
    return is_string($agent) && !qlsp_is_robot_agent($agent);
}

// The key the click tokens are made with: derived from the owner key, so that it changes with
// it and no token says anything of the key itself. Null without an owner key.
function qlsp_click_key(?string $ownerKey): ?string
{
    return $ownerKey === null ? null : hash_hmac('sha256', 'qlsp-click-v1', hex2bin($ownerKey), true);
}

function qlsp_click_mac(string $key, int $id, int $time, string $random): string
{
    return substr(hash_hmac('sha256', "$id\n$time\n$random", $key), 0, 32);
}

// The token of a click link on the ad `$id` served now: "TIME.RANDOM.MAC", TIME in seconds
// since 1970, RANDOM 8 random bytes as hex, MAC the first 16 bytes of an HMAC of the three as
// hex. It holds nothing of the visitor. Empty without an owner key, and every click then
// counts as filtered.
function qlsp_click_token(?string $ownerKey, int $id): string
{
    $key = qlsp_click_key($ownerKey);
    if ($key === null) {
        return '';
    }
    $time = time();
    $random = bin2hex(random_bytes(8));
    return "$time.$random." . qlsp_click_mac($key, $id, $time, $random);
}

// Spends `$token` of a click on the ad `$id`: true when it was made for that ad with this key,
// within its life, and never spent before. The spent token is kept in the same step as it is
// looked up, so two clicks with one token count once, however they arrive.
function qlsp_spend_click_token(PDO $db, ?string $ownerKey, int $id, mixed $token): bool
{
    $key = qlsp_click_key($ownerKey);
    if ($key === null || !is_string($token)
            || preg_match('/\A([0-9]{1,12})\.([0-9a-f]{16})\.([0-9a-f]{32})\z/', $token, $part) !== 1) {
        return false;
    }
    [, $time, $random, $mac] = $part;
    $now = time();
    if ((int)$time < $now - QLSP_CLICK_TOKEN_LIFE || (int)$time > $now + QLSP_CLICK_TOKEN_AHEAD
            || !hash_equals(qlsp_click_mac($key, $id, (int)$time, $random), $mac)) {
        return false;
    }
    return qlsp_with_retries(function () use ($db, $random, $now): bool {
        $db->beginTransaction();
        try {
            $db->prepare('DELETE FROM qlsp_click_tokens WHERE seen < ?')
                ->execute([$now - QLSP_CLICK_TOKEN_LIFE - QLSP_CLICK_TOKEN_AHEAD]);
            $db->prepare('INSERT INTO qlsp_click_tokens (token, seen) VALUES (?, ?)')
                ->execute([$random, $now]);
            $db->commit();
            return true;
        } catch (PDOException $error) {
            $db->rollBack();
            if ($error->getCode() === '23000') {
                return false;
            }
            throw $error;
        }
    });
}
