<?php
// The baselines' connection: the settings read and the database opened as the server's
// scripts open it (errors as exceptions, native prepares, SQLite waiting for its lock), with
// nothing checked or migrated.
require __DIR__ . '/qlspsettings.php';
$options = [PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_EMULATE_PREPARES => false];
$sqlite = str_starts_with($hostname, 'sqlite:');
if ($sqlite) {
    $db = new PDO($hostname, null, null, $options);
    $db->exec('PRAGMA busy_timeout = 10000');
    $db->exec('PRAGMA journal_mode = WAL');
} else {
    [$host, $port] = explode(':', $hostname);
    $db = new PDO("mysql:host=$host;port=$port;dbname=$database;charset=binary", $username,
        $password, $options);
}

// Runs `$count` again when the database gave it up to break a deadlock, or a cluster node
// to let another node's write through (SQLSTATE 40001), five times at most, as the scripts do.
function retried(callable $count): void
{
    for ($attempt = 1;; ++$attempt) {
        try {
            $count();
            return;
        } catch (PDOException $error) {
            if ($error->getCode() !== '40001' || $attempt === 5) {
                throw $error;
            }
            usleep(random_int(1000, 10000) * $attempt);
        }
    }
}
