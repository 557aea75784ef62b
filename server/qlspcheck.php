<?php
// The owner's server check: the parts of the site that the client cannot see from outside,
// each tried by itself, so that one failure does not hide the others. Only a post the owner
// key signed gets here, and the reply names no password, no key, no path and nothing of PHP's
// settings but the limits of an upload.

declare(strict_types=1);

// The answer to a check: one line "name=value" per part, then QLSP_OK. A part's value is
// QLSP_OK, a figure, or the refusal line a script would answer for it. `$nonce` is the
// signature's, recorded when the database works; `$actions` the actions the script knows.
// A check that names its own picture (QLSP_FIELD_CHECK_REMOVE) removes it first.
function qlsp_server_check(array $settings, array $form, string $nonce, array $actions): string
{
    $db = null;
    $lines = [
        'version' => (string)QLSP_SCRIPTS_VERSION,
        'actions' => implode(',', $actions),
        'server_time' => (string)time(),
        'php' => PHP_VERSION,
        'post_max_size' => (string)qlsp_ini_bytes('post_max_size'),
        'upload_max_filesize' => (string)qlsp_ini_bytes('upload_max_filesize'),
        'memory_limit' => (string)qlsp_ini_bytes('memory_limit'),
        'settings_shared' => qlsp_settings_shared() ? '1' : '0',
        'timezone' => $settings['timezone'],
        'database' => qlsp_check_part(function () use ($settings, &$db): void {
            // Connected only: the schema is a part of its own.
            $db = qlsp_connect($settings, 0);
        }),
    ];
    if ($db !== null) {
        $lines['schema'] = qlsp_check_part(fn() => qlsp_migrate($db));
    }
    if (($lines['schema'] ?? null) === QLSP_OK) {
        // A replayed check is refused whole, like any replayed post.
        qlsp_use_nonce($db, $nonce, time());
        $lines['write'] = qlsp_check_part(fn() => qlsp_check_write($db));
    }
    $lines['pictures'] = qlsp_check_part(function () use ($form): void {
        $folder = qlsp_pictures_folder();
        qlsp_remove_check_picture($folder, $form[QLSP_FIELD_CHECK_REMOVE] ?? '');
    });
    $lines['pictures_guard'] = qlsp_pictures_guarded() ? QLSP_OK : 'MISSING';
    $lines['page_http'] = qlsp_check_page_http($form[QLSP_FIELD_CHECK_SITE] ?? '');
    $lines['page_include'] = is_readable(__DIR__ . '/qlsppage.php') ? QLSP_OK : 'MISSING';
    $reply = '';
    foreach ($lines as $name => $value) {
        $reply .= "$name=$value\n";
    }
    return $reply . QLSP_OK;
}

// QLSP_OK when `$part` ran through; otherwise the refusal line it met, with its cause logged.
function qlsp_check_part(callable $part): string
{
    try {
        $part();
        return QLSP_OK;
    } catch (QlspRefusal $refusal) {
        $line = $refusal->getMessage();
        $cause = $refusal->cause;
    } catch (PDOException $error) {
        $line = QLSP_DATABASE_ERROR . ' ' . qlsp_sqlstate($error);
        $cause = $error->getMessage();
    } catch (Throwable $error) {
        $line = QLSP_SERVER_ERROR;
        $cause = get_class($error) . ': ' . $error->getMessage();
    }
    error_log("qlsp: the server check found $line" . ($cause === '' ? '' : ": $cause"));
    return $line;
}

// Whether everyone on the server may read the settings, the database password with them.
// Windows keeps no such bits.
function qlsp_settings_shared(): bool
{
    $file = qlsp_settings_file();
    return DIRECTORY_SEPARATOR === '/' && is_file($file) && (fileperms($file) & 0004) !== 0;
}

// An ad written and taken back: the database user may write, and nothing stays.
function qlsp_check_write(PDO $db): void
{
    $db->beginTransaction();
    try {
        $db->prepare('INSERT INTO qlsp_ads (ad_title, ad_subtitle, ad_url, ad_text, ad_picture) '
            . "VALUES (?, '', '', '', '')")->execute([QLSP_CHECK_PICTURE_PREFIX . bin2hex(random_bytes(8))]);
    } finally {
        $db->rollBack();
    }
}

// Removes the check's own picture `$name` from `$folder`; any other name is left alone.
function qlsp_remove_check_picture(string $folder, string $name): void
{
    if (!str_starts_with($name, QLSP_CHECK_PICTURE_PREFIX) || qlsp_picture_name_type($name) === null) {
        return;
    }
    if (is_file("$folder/$name")) {
        unlink("$folder/$name");
    }
}

function qlsp_pictures_guarded(): bool
{
    $file = __DIR__ . '/' . QLSP_PICTURES_FOLDER . '/.htaccess';
    return is_file($file) && is_readable($file) && file_get_contents($file) === QLSP_PICTURES_HTACCESS;
}

// Whether this server reaches and trusts its own scripts at the site's address, as the page
// code that asks over HTTP does, with the page code's time limits: a HEAD request of the
// actions script, which answers it as a plain GET and counts nothing. QLSP_OK, "NO CURL",
// "UNREACHABLE" and the kind of failure, "STATUS" and the status, or "NOT THE SCRIPTS" for a
// page answered in their place.
function qlsp_check_page_http(string $site): string
{
    if (preg_match('~\Ahttps?://~i', $site) !== 1) {
        return 'UNREACHABLE ADDRESS';
    }
    if (!function_exists('curl_init')) {
        return 'NO CURL';
    }
    $curl = curl_init($site . '/qlspactions.php');
    curl_setopt_array($curl, [CURLOPT_NOBODY => true, CURLOPT_CONNECTTIMEOUT_MS => 2000,
        CURLOPT_TIMEOUT_MS => 3000]);
    $answered = curl_exec($curl) !== false;
    $errno = curl_errno($curl);
    $status = (int)curl_getinfo($curl, CURLINFO_RESPONSE_CODE);
    $type = (string)curl_getinfo($curl, CURLINFO_CONTENT_TYPE);
    curl_close($curl);
    if (!$answered) {
        $kinds = [CURLE_COULDNT_RESOLVE_HOST => 'NAME', CURLE_COULDNT_CONNECT => 'CONNECTION',
            CURLE_OPERATION_TIMEDOUT => 'TIME', CURLE_SSL_CONNECT_ERROR => 'TLS',
            CURLE_PEER_FAILED_VERIFICATION => 'TLS', CURLE_SSL_CACERT_BADFILE => 'TLS'];
        return 'UNREACHABLE ' . ($kinds[$errno] ?? (string)$errno);
    }
    if ($status !== 200) {
        return "STATUS $status";
    }
    return str_starts_with($type, 'text/plain') ? QLSP_OK : 'NOT THE SCRIPTS';
}
