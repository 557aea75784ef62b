<?php
// Shared by every script: the settings, the database with its schema, and the ways a script
// refuses a request. Nothing here prints a PHP or database message: a visitor or the owner's
// client sees only the short refusals below. The owner's pages may include these files too
// (qlsppage.php), so loading them changes nothing of PHP's settings, and every global name
// starts with "qlsp".

declare(strict_types=1);

require_once __DIR__ . '/qlspprotocol.php';
require_once __DIR__ . '/qlspcounts.php';

// A warning would otherwise print into the reply; as an exception it ends in a refusal.
// restore_error_handler() gives back the handler that was before.
function qlsp_warnings_throw(): void
{
    set_error_handler(function (int $severity, string $message, string $file, int $line): bool {
        throw new ErrorException($message, 0, $severity, $file, $line);
    });
}

// A request the script will not or cannot serve: the client gets the status and the one
// line `$text`; PHP's error log gets the line with `$cause`, what the owner or the host needs
// to mend it. Neither ever holds a password or a key.
final class QlspRefusal extends Exception
{
    public function __construct(public readonly int $status, string $text,
        public readonly string $cause = '')
    {
        parent::__construct($text);
    }
}

// The SQLSTATE of a failed statement as five letters and digits, for the refusal that names
// it: the class it starts with tells a missing right ("42") from a lost connection ("08").
function qlsp_sqlstate(PDOException $error): string
{
    $state = (string)$error->getCode();
    return preg_match('/\A[0-9A-Z]{5}\z/', $state) === 1 ? $state : 'HY000';
}

// Runs a script's body; whatever goes wrong, the client gets a status and one short line.
function qlsp_run(callable $body, string $contentType): void
{
    ini_set('display_errors', '0');
    error_reporting(E_ALL);
    qlsp_warnings_throw();
    // PHP may have buffered a warning of its own before the script began (an oversized post,
    // with display_startup_errors on): it must not reach the reply.
    // PHP's own output compression, which a host may turn on, stays: its buffer is emptied.
    while (ob_get_level() > 0) {
        $handlers = ob_list_handlers();
        if (end($handlers) === QLSP_PHP_COMPRESSION) {
            ob_clean();
            break;
        }
        ob_end_clean();
    }
    // The PHP version helps nobody but someone looking for a known hole.
    header_remove('X-Powered-By');
    try {
        header('Content-Type: ' . $contentType);
        header('X-Content-Type-Options: nosniff');
        $body();
    } catch (QlspRefusal $refusal) {
        error_log('qlsp: refused with ' . $refusal->getMessage()
            . ($refusal->cause === '' ? '' : ': ' . $refusal->cause));
        qlsp_refuse($refusal->status, $refusal->getMessage());
    } catch (PDOException $error) {
        $refusal = QLSP_DATABASE_ERROR . ' ' . qlsp_sqlstate($error);
        error_log('qlsp: refused with ' . $refusal . ': ' . $error->getMessage());
        qlsp_refuse(500, $refusal);
    } catch (Throwable $error) {
        error_log('qlsp: refused with ' . QLSP_SERVER_ERROR . ': ' . get_class($error) . ': '
            . $error->getMessage());
        qlsp_refuse(500, QLSP_SERVER_ERROR);
    }
}

// A refusal is a few words, sent as they are. Once a compressed reply has begun, nothing is
// added to it: left unfinished, it reaches the client cut short, a failure.
function qlsp_refuse(int $status, string $text): void
{
    if (qlsp_compressing()) {
        return;
    }
    if (!headers_sent()) {
        http_response_code($status);
        header('Content-Type: text/plain; charset=UTF-8');
        header_remove('Content-Encoding');
    }
    echo $text;
}

// The name PHP gives its own output compression (zlib.output_compression) among its output
// handlers.
const QLSP_PHP_COMPRESSION = 'zlib output compression';

// Whether PHP compresses the reply itself, as a host may have it do: the scripts then leave
// it to PHP, since compressing it here too would send it compressed twice.
function qlsp_php_compresses(): bool
{
    $setting = strtolower(trim((string)ini_get('zlib.output_compression')));
    return !in_array($setting, ['', '0', 'off', 'false', 'no', 'none'], true)
        || in_array(QLSP_PHP_COMPRESSION, ob_list_handlers(), true);
}

// Whether the reply's own gzip stream has begun; `$begun` says so once it has.
function qlsp_compressing(bool $begun = false): bool
{
    static $compressing = false;
    $compressing = $compressing || $begun;
    return $compressing;
}

function qlsp_settings_file(): string
{
    return __DIR__ . '/qlspsettings.php';
}

// The settings the owner's client wrote: $hostname, $database, $username, $password and
// $adswidth, $ownerkey, the key that signs the owner's posts, and $timezone, the zone whose
// days the counts go by. $hostname is a MySQL host (with ":port" when not 3306), or "sqlite:"
// and the database file's absolute path. The owner key is null unless it is 64 hex digits.
// Settings written before the zone was asked for have none: PHP's own zone counts then.
function qlsp_settings(): array
{
    $file = qlsp_settings_file();
    if (!is_file($file)) {
        throw new QlspRefusal(503, QLSP_NO_SETTINGS, "there is no $file");
    }
    if (!is_readable($file)) {
        throw new QlspRefusal(503, QLSP_UNREADABLE_SETTINGS,
            "the web server's user cannot read $file");
    }
    // Whatever the file prints (a blank line after its closing tag, a byte order mark) is
    // dropped: it would otherwise come before every reply.
    ob_start();
    try {
        $settings = (static function (string $file): array {
            require $file;
            return get_defined_vars();
        })($file);
    } catch (Throwable $error) {
        // A parse error's message may quote the file's text, the password as well.
        throw new QlspRefusal(503, QLSP_BROKEN_SETTINGS,
            get_class($error) . " on line {$error->getLine()} of $file");
    } finally {
        ob_end_clean();
    }
    $names = ['hostname', 'database', 'username', 'password', 'adswidth'];
    foreach ($names as $name) {
        if (!isset($settings[$name]) || !is_string($settings[$name])) {
            throw new QlspRefusal(503, QLSP_BROKEN_SETTINGS, "$file sets no \$$name");
        }
    }
    if (str_starts_with($settings['hostname'], 'sqlite:')) {
        qlsp_check_sqlite_file(substr($settings['hostname'], strlen('sqlite:')));
    }
    $key = $settings['ownerkey'] ?? null;
    // An empty name is a zone left unchosen, like a missing one.
    $zone = $settings['timezone'] ?? '';
    $zone = $zone === '' ? date_default_timezone_get() : $zone;
    if (!is_string($zone) || !qlsp_known_zone($zone)) {
        throw new QlspRefusal(503, QLSP_BROKEN_SETTINGS, "$file names an unknown time zone");
    }
    $settings = array_intersect_key($settings, array_flip($names));
    $settings['ownerkey'] = is_string($key) && preg_match('/\A[0-9a-fA-F]{64}\z/', $key) === 1
        ? $key : null;
    $settings['timezone'] = $zone;
    return $settings;
}

// Whether PHP knows the zone by this name. Only the zones' own names count: PHP also takes
// offsets and abbreviations ("+02:00", "CEST"), which keep no daylight saving time.
function qlsp_known_zone(string $zone): bool
{
    return $zone === 'UTC' || in_array($zone, DateTimeZone::listIdentifiers(), true);
}

// Today's date in the site's zone as YYYY-MM-DD, the day a visit counts into. PHP's own
// default zone stays as it is: the owner's pages include these scripts.
function qlsp_today(array $settings): string
{
    return (new DateTimeImmutable('now', new DateTimeZone($settings['timezone'])))->format('Y-m-d');
}

// The web server hands out the scripts' folder whole, so the database file must lie
// elsewhere; a relative path would put it wherever the server's working folder happens to be,
// usually beside the scripts.
function qlsp_check_sqlite_file(string $path): void
{
    $absolute = str_starts_with($path, '/') || preg_match('~\A[A-Za-z]:[\\\\/]~', $path) === 1;
    if (!$absolute) {
        throw new QlspRefusal(503, QLSP_BROKEN_SETTINGS,
            'the SQLite database is named by a relative path');
    }
    // A folder that does not exist fails on connecting, with nothing made.
    $folder = realpath(dirname($path));
    $scripts = realpath(__DIR__);
    if ($folder !== false && $scripts !== false && ($folder === $scripts
            || str_starts_with($folder . DIRECTORY_SEPARATOR, $scripts . DIRECTORY_SEPARATOR))) {
        throw new QlspRefusal(503, QLSP_BROKEN_SETTINGS,
            'the SQLite database lies in the scripts\' folder, which the web server hands out');
    }
}

// A connection with the schema brought up to date, or up to `$schemaVersion` when given.
function qlsp_connect(array $settings, ?int $schemaVersion = null): PDO
{
    $options = [
        PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION,
        PDO::ATTR_DEFAULT_FETCH_MODE => PDO::FETCH_ASSOC,
        PDO::ATTR_EMULATE_PREPARES => false,
    ];
    if (!str_starts_with($settings['hostname'], 'sqlite:')) {
        [$host, $port] = array_pad(explode(':', $settings['hostname'], 2), 2, '3306');
        // Values are bytes as the owner's client sent them: a binary connection keeps them.
        $dsn = 'mysql:host=' . $host . ';port=' . (int)$port . ';dbname=' . $settings['database']
            . ';charset=binary';
        try {
            $db = new PDO($dsn, $settings['username'], $settings['password'], $options);
        } catch (PDOException $error) {
            throw new QlspRefusal(503, QLSP_DATABASE_UNAVAILABLE, $error->getMessage());
        }
        qlsp_migrate($db, $schemaVersion);
        return $db;
    }
    // SQLite opens its file, and writes its journal beside it, only at the first statement.
    try {
        $db = new PDO($settings['hostname'], null, null, $options);
        $db->exec('PRAGMA busy_timeout = 10000');
        $db->exec('PRAGMA journal_mode = WAL');
        qlsp_migrate($db, $schemaVersion);
        return $db;
    } catch (PDOException $error) {
        throw qlsp_sqlite_refusal(substr($settings['hostname'], strlen('sqlite:')), $error);
    }
}

// Why the SQLite database at `$path` could not be opened or written, in the refusal that
// names what the owner can mend. Looked into only after a failure: PHP resolves links that
// these comparisons do not, so they could be wrong about a database that works.
function qlsp_sqlite_refusal(string $path, PDOException $error): QlspRefusal
{
    $folder = dirname($path);
    $allowed = array_filter(explode(PATH_SEPARATOR, (string)ini_get('open_basedir')));
    $inside = $allowed === [];
    foreach ($allowed as $base) {
        $inside = $inside || str_starts_with($folder . '/', rtrim($base, '/') . '/');
    }
    if (!$inside) {
        return new QlspRefusal(503, QLSP_DATABASE_OUTSIDE_OPEN_BASEDIR,
            "PHP's open_basedir does not hold $folder");
    }
    if (is_dir($folder) && !is_writable($folder)) {
        return new QlspRefusal(503, QLSP_DATABASE_FOLDER_NOT_WRITABLE,
            "the web server's user cannot write into $folder");
    }
    return new QlspRefusal(503, QLSP_DATABASE_UNAVAILABLE, $error->getMessage());
}

function qlsp_is_sqlite(PDO $db): bool
{
    return $db->getAttribute(PDO::ATTR_DRIVER_NAME) === 'sqlite';
}

// Each step brings the schema from one version to the next; a database made by an older
// version of these scripts is brought up to date in place, on its first use.
function qlsp_migrations(PDO $db): array
{
    $sqlite = qlsp_is_sqlite($db);
    $id = $sqlite ? 'INTEGER PRIMARY KEY AUTOINCREMENT' : 'BIGINT NOT NULL AUTO_INCREMENT PRIMARY KEY';
    $bytes = $sqlite ? 'BLOB' : 'MEDIUMBLOB';
    return [
        1 => ["CREATE TABLE qlsp_ads (ad_id $id, ad_title $bytes NOT NULL, "
            . "ad_subtitle $bytes NOT NULL, ad_url $bytes NOT NULL, ad_text $bytes NOT NULL, "
            . "ad_picture $bytes NOT NULL, ad_impressions BIGINT NOT NULL DEFAULT 0, "
            . "ad_clicks BIGINT NOT NULL DEFAULT 0, ad_enable SMALLINT NOT NULL DEFAULT 1)"],
        // The next ad for a visitor is looked up among the active ones, in id order.
        2 => ['CREATE INDEX qlsp_ads_active ON qlsp_ads (ad_enable, ad_id)'],
        // The nonces of the owner's signed posts, kept while a replay could still pass.
        3 => ['CREATE TABLE qlsp_nonces (nonce CHAR(32) NOT NULL PRIMARY KEY, seen BIGINT NOT NULL)',
            'CREATE INDEX qlsp_nonces_seen ON qlsp_nonces (seen)'],
        // Each ad's impressions and clicks per day of the server's own calendar; the reports
        // ask for a range of days, of one ad or of all.
        4 => ['CREATE TABLE qlsp_daily (day CHAR(10) NOT NULL, ad_id BIGINT NOT NULL, '
            . 'impressions BIGINT NOT NULL DEFAULT 0, clicks BIGINT NOT NULL DEFAULT 0, '
            . 'PRIMARY KEY (day, ad_id))',
            'CREATE INDEX qlsp_daily_ad ON qlsp_daily (ad_id, day)'],
        // What was served but not counted as a person's view or click: robots, prefetches,
        // clicks without a sound token.
        5 => ['ALTER TABLE qlsp_daily ADD COLUMN filtered_impressions BIGINT NOT NULL DEFAULT 0',
            'ALTER TABLE qlsp_daily ADD COLUMN filtered_clicks BIGINT NOT NULL DEFAULT 0'],
        // The click tokens spent, kept while a token could still pass.
        6 => ['CREATE TABLE qlsp_click_tokens (token CHAR(16) NOT NULL PRIMARY KEY, '
            . 'seen BIGINT NOT NULL)',
            'CREATE INDEX qlsp_click_tokens_seen ON qlsp_click_tokens (seen)'],
        // Visits count into buckets of their own writer, folded into the totals and the days
        // now and then (see qlspcounts.php); the totals and the days kept so far stay where
        // they are, and the folds add to them. The next fold is due at once. Each statement
        // may run again after a first request that made it and died before the step ended.
        7 => ['CREATE TABLE IF NOT EXISTS qlsp_counts (slot BIGINT NOT NULL, ad_id BIGINT NOT NULL, '
            . 'day CHAR(10) NOT NULL, writer CHAR(16) NOT NULL, '
            . 'impressions BIGINT NOT NULL DEFAULT 0, clicks BIGINT NOT NULL DEFAULT 0, '
            . 'filtered_impressions BIGINT NOT NULL DEFAULT 0, '
            . 'filtered_clicks BIGINT NOT NULL DEFAULT 0, PRIMARY KEY (slot, ad_id, day, writer))',
            'CREATE TABLE IF NOT EXISTS qlsp_fold (id SMALLINT NOT NULL PRIMARY KEY, '
            . 'due BIGINT NOT NULL)',
            ($sqlite ? 'INSERT OR IGNORE' : 'INSERT IGNORE') . ' INTO qlsp_fold (id, due) VALUES (1, 0)'],
    ];
}

function qlsp_schema_version(PDO $db): int
{
    $db->exec('CREATE TABLE IF NOT EXISTS qlsp_schema (version INTEGER NOT NULL)');
    $version = $db->query('SELECT MAX(version) FROM qlsp_schema')->fetchColumn();
    return $version === null || $version === false ? 0 : (int)$version;
}

function qlsp_migrate(PDO $db, ?int $upTo = null): void
{
    $migrations = qlsp_migrations($db);
    $upTo ??= max(array_keys($migrations));
    for ($version = qlsp_schema_version($db) + 1; $version <= $upTo; ++$version) {
        foreach ($migrations[$version] as $statement) {
            try {
                $db->exec($statement);
            } catch (PDOException $error) {
                // Two first requests at once: the other one has just made this step.
                if (qlsp_schema_version($db) >= $version) {
                    continue 2;
                }
                throw $error;
            }
        }
        $db->prepare('INSERT INTO qlsp_schema (version) VALUES (?)')->execute([$version]);
    }
}

// Runs `$transaction` again when the database gave it up to break a deadlock with another
// visitor's (InnoDB does, with SQLSTATE 40001), a few times at most, so that no visit is lost
// to a crowd. SQLite takes its lock first and never gives up a transaction so.
function qlsp_with_retries(callable $transaction): mixed
{
    for ($attempt = 1;; ++$attempt) {
        try {
            return $transaction();
        } catch (PDOException $error) {
            if ($error->getCode() !== '40001' || $attempt === 5) {
                throw $error;
            }
            usleep(random_int(1000, 10000) * $attempt);
        }
    }
}

// A positive whole number as decimal digits, or null.
function qlsp_id(mixed $value): ?int
{
    if (!is_string($value) || preg_match('/\A[1-9][0-9]{0,17}\z/', $value) !== 1) {
        return null;
    }
    return (int)$value;
}

// The ad id the request's query names; a request naming none is refused.
function qlsp_query_ad_id(): int
{
    $id = qlsp_id($_GET[QLSP_FIELD_AD_ID] ?? null);
    if ($id === null) {
        throw new QlspRefusal(400, 'NO SUCH AD');
    }
    return $id;
}

// The row of an ad that visitors may see; an ad that is gone or inactive is refused alike, so
// a stranger cannot tell the two apart.
function qlsp_active_ad(PDO $db, int $id): array
{
    $query = $db->prepare('SELECT * FROM qlsp_ads WHERE ad_id = ? AND ad_enable = 1');
    $query->execute([$id]);
    $ad = $query->fetch();
    // An open result would keep SQLite's read going and make a later write wait in vain.
    $query->closeCursor();
    if ($ad === false) {
        throw new QlspRefusal(404, 'NO SUCH AD');
    }
    return $ad;
}

function qlsp_html(string $text): string
{
    return htmlspecialchars($text, ENT_QUOTES | ENT_SUBSTITUTE | ENT_HTML5, 'UTF-8');
}

// The folder of the running script as a path from the host's root, each segment escaped, with
// no closing "/": the pages that print the display script's fragment live on the same host,
// perhaps in another folder, and the request's Host header is the sender's to forge.
function qlsp_script_folder(): string
{
    return qlsp_folder_address(str_replace('\\', '/', dirname($_SERVER['SCRIPT_NAME'] ?? '/')));
}

// `$folder`, a path from the host's root as a file system names it ("/my ads"), as the
// address links use ("/my%20ads"), with no closing "/".
function qlsp_folder_address(string $folder): string
{
    $folder = trim($folder, '/');
    return $folder === '' ? '' : '/' . implode('/', array_map('rawurlencode', explode('/', $folder)));
}
