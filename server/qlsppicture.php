<?php
// The owner's upload of an ad's picture into the scripts' "Pictures/" folder, where the
// display script's links find it. The bytes come as an ordinary form field, so that the
// signature covers them like every other value.

declare(strict_types=1);

// What a name may end in, and the only type its bytes may then hold. No SVG: a picture that
// can carry script would run it on the owner's own site.
const QLSP_PICTURE_TYPES = ['jpg' => IMAGETYPE_JPEG, 'jpeg' => IMAGETYPE_JPEG,
    'png' => IMAGETYPE_PNG, 'gif' => IMAGETYPE_GIF, 'webp' => IMAGETYPE_WEBP];
// A temporary file a killed upload left behind is removed by a later one after this long.
const QLSP_PICTURE_TEMP_LIFE = 3600;
// What keeps Apache from ever running a file of "Pictures/" as a program, whatever its name,
// written there as ".htaccess". Every directive is one that "AllowOverride FileInfo" (the
// usual setting on shared hosts) permits, so none can make Apache answer 500 for every
// picture: php_flag and Options -ExecCGI would, needing "AllowOverride Options". SetHandler
// in a FilesMatch section here is merged after the server's own FilesMatch sections, so it
// overrides the usual "SetHandler application/x-httpd-php" or php-fpm's "proxy:" handler;
// RemoveHandler and RemoveType undo handlers that the host maps by extension instead (with
// AddHandler or AddType, which also match "x.php.png"), mod_mime's directives only where it
// is loaded. "AllowOverride All" permits the same; "AllowOverride None" ignores the file.
const QLSP_PICTURES_HTACCESS = <<<'HTACCESS'
# Written by the ads' scripts: the files of this folder are pictures to hand out, never
# programs to run. The scripts write this file again whenever it differs.
<FilesMatch ".">
    SetHandler none
</FilesMatch>
<IfModule mod_mime.c>
    RemoveHandler .php .php3 .php4 .php5 .php7 .php8 .phtml .pht .phar .phps .cgi .pl .py .sh .shtml
    RemoveType .php .php3 .php4 .php5 .php7 .php8 .phtml .pht .phar .phps .cgi .pl .py .sh .shtml
</IfModule>
<IfModule mod_headers.c>
    Header set X-Content-Type-Options nosniff
</IfModule>

HTACCESS;

// The type the name promises, or null for a name an upload never gives: letters, digits, "_"
// and "-", then one extension of QLSP_PICTURE_TYPES and no other dot. Such a name never leads
// out of the folder, never hides (a leading dot), is the same on every host's file system,
// and holds no second extension that a web server might take for a script's ("x.php.png").
function qlsp_picture_name_type(string $name): ?int
{
    if (strlen($name) > QLSP_PICTURE_NAME_MAX_LENGTH
        || preg_match('/\A[A-Za-z0-9_-]+\.([A-Za-z]+)\z/', $name, $parts) !== 1) {
        return null;
    }
    return QLSP_PICTURE_TYPES[strtolower($parts[1])] ?? null;
}

function qlsp_picture_type(string $name): int
{
    return qlsp_picture_name_type($name) ?? throw new QlspRefusal(QLSP_STATUS_REFUSED,
        QLSP_BAD_PICTURE_NAME);
}

// Removes the pictures among `$names` that no ad names any more. Only a name an upload could
// have given is touched: an ad's picture is whatever the owner typed, "../qlspsettings.php"
// as well.
function qlsp_remove_unnamed_pictures(PDO $db, array $names): void
{
    $named = $db->prepare('SELECT 1 FROM qlsp_ads WHERE ad_picture = ?');
    foreach ($names as $name) {
        $name = (string)$name;
        if (qlsp_picture_name_type($name) === null) {
            continue;
        }
        $named->execute([$name]);
        $kept = $named->fetchColumn() !== false;
        $named->closeCursor();
        $file = __DIR__ . '/' . QLSP_PICTURES_FOLDER . '/' . $name;
        try {
            if (!$kept && is_file($file)) {
                unlink($file);
            }
        } catch (ErrorException $error) {
            // Another delete removed it first.
        }
    }
}

function qlsp_check_picture(string $data, int $type): void
{
    if (strlen($data) > QLSP_PICTURE_MAX_BYTES) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, QLSP_PICTURE_TOO_LARGE);
    }
    try {
        $info = getimagesizefromstring($data);
    } catch (ErrorException $error) {
        $info = false;  // bytes that break off inside a picture's header
    }
    if ($info === false || $info[2] !== $type || $info[0] < 1 || $info[1] < 1) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, QLSP_BAD_PICTURE);
    }
}

function qlsp_pictures_folder(): string
{
    $folder = __DIR__ . '/' . QLSP_PICTURES_FOLDER;
    try {
        if (!is_dir($folder)) {
            mkdir($folder, 0755);
        }
    } catch (ErrorException $error) {
        // Two first uploads at once: the other one has just made it.
        if (!is_dir($folder)) {
            throw new QlspRefusal(503, QLSP_PICTURES_NOT_WRITABLE,
                "the web server's user cannot make $folder");
        }
    }
    if (!is_writable($folder)) {
        throw new QlspRefusal(503, QLSP_PICTURES_NOT_WRITABLE,
            "the web server's user cannot write into $folder");
    }
    qlsp_pictures_htaccess($folder);
    $now = time();
    foreach (glob($folder . '/.upload-*') ?: [] as $left) {
        try {
            if (filemtime($left) < $now - QLSP_PICTURE_TEMP_LIFE) {
                unlink($left);
            }
        } catch (ErrorException $error) {
            // Another upload removed it first.
        }
    }
    return $folder;
}

// Writes the whole file under a hidden name of its own, so a page never shows half a
// picture, whenever the upload stops.
function qlsp_picture_temp(string $folder, string $data): string
{
    $temp = $folder . '/.upload-' . bin2hex(random_bytes(8));
    $file = fopen($temp, 'xb');
    try {
        if (fwrite($file, $data) !== strlen($data) || !fflush($file)) {
            throw new RuntimeException('cannot write ' . $temp);
        }
    } finally {
        fclose($file);
    }
    chmod($temp, 0644);
    return $temp;
}

// Writes QLSP_PICTURES_HTACCESS into `$folder` when it is missing or differs, in one step, so
// that Apache never reads half of it.
function qlsp_pictures_htaccess(string $folder): void
{
    $file = $folder . '/.htaccess';
    if (is_file($file) && file_get_contents($file) === QLSP_PICTURES_HTACCESS) {
        return;
    }
    rename(qlsp_picture_temp($folder, QLSP_PICTURES_HTACCESS), $file);
}

// Gives the written file its name unless a picture already has it; false when one has.
function qlsp_picture_place(string $temp, string $target, bool $replace): bool
{
    if ($replace) {
        rename($temp, $target);
        return true;
    }
    // A link fails when the name is taken, in the same step as it looks: two uploads of one
    // name at once cannot both think it free.
    try {
        link($temp, $target);
        return true;
    } catch (ErrorException $error) {
        if (file_exists($target)) {
            return false;
        }
        throw $error;
    }
}

function qlsp_upload_picture(PDO $db, array $form): string
{
    $name = qlsp_field($form, QLSP_FIELD_AD_PICTURE);
    $type = qlsp_picture_type($name);
    $data = qlsp_field($form, QLSP_FIELD_PICTURE_DATA);
    qlsp_check_picture($data, $type);
    $replace = ($form[QLSP_FIELD_REPLACE] ?? '') === '1';
    $folder = qlsp_pictures_folder();
    $target = $folder . '/' . $name;
    if (!$replace && file_exists($target)) {
        return QLSP_EXIST_PICTURE;
    }
    $temp = qlsp_picture_temp($folder, $data);
    try {
        return qlsp_picture_place($temp, $target, $replace) ? QLSP_OK : QLSP_EXIST_PICTURE;
    } finally {
        if (file_exists($temp)) {
            unlink($temp);
        }
    }
}
