<?php
// Writes the scripts' robot check, server/qlsprobots.php, and the tests' sample agents from an
// unpacked npm package crawler-user-agents (scripts/update-robots.sh fetches it):
//
//   php robots-to-php.php PACKAGE_DIR PHP_FILE SAMPLES_FILE
//
// It refuses, saying why and writing nothing, a list it cannot carry over faithfully: a pattern
// that PCRE would read otherwise than the JavaScript it was written for, or that does not
// compile, or matches every agent; a chunk too close to PCRE2's size limit; a sample agent no
// pattern matches; a package that is not MIT-licensed.

declare(strict_types=1);

// The sorted patterns are joined with "|" into chunks of at most this many bytes. Sorted, the
// patterns of a chunk begin with few different characters, and PCRE tries a chunk only where
// one of them stands: on a browser's agent, chunks of 2,000 bytes cost less than a tenth of
// what one regex of all the patterns does (smaller ones gain little and cost a call each).
const CHUNK_BYTES = 2000;
// PCRE2 as PHP bundles it, and as distributions build it, compiles a regex into at most 64 KiB
// (16-bit links). Each chunk must still compile repeated this many times over, so that it
// stays well under that limit.
const CHUNK_HEADROOM = 8;
// The delimiter of the chunks; every "~" of a pattern is escaped.
const DELIMITER = '~';

// What a pattern may be made of: the pieces that JavaScript (without flags) and PCRE (with
// the D modifier, so that "$" ends the agent as in JavaScript) read alike, on the printable
// ASCII that agents are: an escaped punctuation character, \d \w \s and their negations, word
// boundaries, a bracketed class of such characters (not empty, no "[" inside), a group, a
// lookahead, a counted repetition, and any other character but brackets and backslashes.
// The rest (\A, \Z, \v, back references, "[^]", "{,2}", named groups, non-ASCII) is read
// differently by one of them, or could make a joined pattern mean something else.
const SAME_IN_BOTH = <<<'REGEX'
    ~\A(?:
        \\[\x21-\x2f\x3a-\x40\x5b-\x60\x7b-\x7e] | \\[dDwWsSbB]
      | \[ \^?+ (?: [\x20-\x5a\x5e-\x7e] | \\[\x21-\x2f\x3a-\x40\x5b-\x60\x7b-\x7e] | \\[dDwWsS] )+ \]
      | \( (?: \?[:=!] | (?!\?) ) | \)
      | \{ \d+ (?:,\d*)? \}
      | [\x20-\x27\x2a-\x5a\x5e-\x7a\x7c\x7e]
    )*\z~x
    REGEX;

function fail(string $why): never
{
    fwrite(STDERR, "robots-to-php: $why\n");
    exit(1);
}

// A pattern as it goes into a chunk, checked on its own first.
function pcre_pattern(mixed $pattern): string
{
    if (!is_string($pattern) || $pattern === '') {
        fail('an entry has no pattern');
    }
    if (preg_match(SAME_IN_BOTH, $pattern) !== 1) {
        fail("the pattern '$pattern' uses syntax that PCRE may read otherwise than JavaScript");
    }
    $escaped = preg_replace_callback('/\\\\.|' . DELIMITER . '/s',
        fn(array $piece): string => $piece[0] === DELIMITER ? '\\' . DELIMITER : $piece[0],
        $pattern);
    if (matches([DELIMITER . $escaped . DELIMITER . 'D'], '', "the pattern '$pattern'")) {
        fail("the pattern '$pattern' matches every agent");
    }
    return $escaped;
}

// Whether any of `regexes` matches `subject`; a regex that does not compile or a match that
// fails stops the generator, naming `what`.
function matches(array $regexes, string $subject, string $what): bool
{
    foreach ($regexes as $regex) {
        try {
            $found = preg_match($regex, $subject);
        } catch (ErrorException $error) {
            fail("$what does not compile in PCRE: {$error->getMessage()}");
        }
        if ($found === false) {
            fail("$what fails on '$subject': " . preg_last_error_msg());
        }
        if ($found === 1) {
            return true;
        }
    }
    return false;
}

// The sorted patterns joined into chunks of at most CHUNK_BYTES, each a delimited regex.
function chunks(array $patterns): array
{
    sort($patterns, SORT_STRING);
    $chunks = [];
    $joined = '';
    foreach ($patterns as $pattern) {
        if ($joined !== '' && strlen($joined) + 1 + strlen($pattern) > CHUNK_BYTES) {
            $chunks[] = $joined;
            $joined = '';
        }
        $joined .= ($joined === '' ? '' : '|') . $pattern;
    }
    $chunks[] = $joined;
    foreach ($chunks as $number => $chunk) {
        $repeated = DELIMITER . str_repeat("$chunk|", CHUNK_HEADROOM - 1) . $chunk . DELIMITER;
        matches([$repeated], '', 'chunk ' . ($number + 1) . ' repeated ' . CHUNK_HEADROOM . ' times');
    }
    return array_map(fn(string $chunk): string => DELIMITER . $chunk . DELIMITER . 'D', $chunks);
}

function read_file(string $path): string
{
    try {
        return file_get_contents($path);
    } catch (ErrorException $error) {
        fail("cannot read $path: {$error->getMessage()}");
    }
}

// Writes `text` to `path` in one step: a failed run leaves the file as it was.
function write_file(string $path, string $text): void
{
    $temporary = "$path.tmp";
    try {
        file_put_contents($temporary, $text);
        rename($temporary, $path);
    } catch (ErrorException $error) {
        if (file_exists($temporary)) {
            unlink($temporary);
        }
        fail("cannot write $path: {$error->getMessage()}");
    }
}

function php_file(string $version, string $license, array $chunks): string
{
    $notice = preg_replace('/ +$/m', '', '// ' . str_replace("\n", "\n// ", trim($license)));
    $regexes = implode('', array_map(fn(string $chunk): string => '    ' . var_export($chunk, true)
        . ",\n", $chunks));
    $literal = var_export($version, true);
    return <<<PHP
        <?php
        // Generated by scripts/robots-to-php.php from crawler-user-agents $version; do not edit:
        // run scripts/update-robots.sh to make it anew.
        //
        // Tells a robot's user agent from a person's browser, so that robots are not counted as
        // people. Require it once; it requires nothing, and all its names start with "qlsp".
        //
        // The patterns below, and the sample agents in tests/server/data/robot-user-agents.txt,
        // are the list of crawler-user-agents (https://github.com/monperrus/crawler-user-agents),
        // under the MIT License:
        //
        $notice

        declare(strict_types=1);

        const QLSP_ROBOTS_VERSION = $literal;

        // No browser sends an agent near this long: theirs are 100 to 250 bytes, and even in-app
        // browsers that append their app's name and the device's stay under 500. A longer one is
        // a program's, or an attempt to make matching cost the server more.
        const QLSP_ROBOT_AGENT_MAX_BYTES = 1000;

        // A browser's agent is printable text: ASCII, and at most a device's name in UTF-8.
        // Control bytes, or bytes that are not UTF-8, are a program's. Checked byte by byte,
        // with no /u flag, so that no agent can make the match fail.
        const QLSP_ROBOT_AGENT_TEXT = '/\\A(?:[\\t\\x20-\\x7e]|[\\xc2-\\xdf][\\x80-\\xbf]'
            . '|\\xe0[\\xa0-\\xbf][\\x80-\\xbf]|[\\xe1-\\xec\\xee\\xef][\\x80-\\xbf]{2}'
            . '|\\xed[\\x80-\\x9f][\\x80-\\xbf]|\\xf0[\\x90-\\xbf][\\x80-\\xbf]{2}'
            . '|[\\xf1-\\xf3][\\x80-\\xbf]{3}|\\xf4[\\x80-\\x8f][\\x80-\\xbf]{2})*+\\z/';

        // The list's patterns, joined into a few regexes. The list says its patterns work with
        // any regex library as it comes, and they spell out the letter cases they accept
        // ("[wW]get", "S[eE][mM]rushBot"): they match case-sensitively, as in JavaScript without
        // flags. D makes "$" end the agent, as in JavaScript. No /u: the agent's bytes are
        // matched as they came, and the patterns are ASCII.
        const QLSP_ROBOT_PATTERNS = [
        $regexes];

        // Whether `\$agent`, a request's User-Agent header, is a robot's: empty, longer than any
        // browser's, not text, or matching a pattern of the list. Never warns or throws: a match
        // that PCRE gives up (its backtrack or JIT stack limit) returns false without a warning,
        // and counts as a robot, since no browser's agent comes near those limits.
        function qlsp_is_robot_agent(string \$agent): bool
        {
            if (\$agent === '' || strlen(\$agent) > QLSP_ROBOT_AGENT_MAX_BYTES
                || preg_match(QLSP_ROBOT_AGENT_TEXT, \$agent) !== 1) {
                return true;
            }
            foreach (QLSP_ROBOT_PATTERNS as \$pattern) {
                if (preg_match(\$pattern, \$agent) !== 0) {
                    return true;
                }
            }
            return false;
        }

        PHP;
}

if ($argc !== 4) {
    fwrite(STDERR, "usage: php robots-to-php.php PACKAGE_DIR PHP_FILE SAMPLES_FILE\n");
    exit(2);
}
[, $package, $phpFile, $samplesFile] = $argv;
set_error_handler(function (int $severity, string $message): bool {
    throw new ErrorException($message, 0, $severity);
});

try {
    $about = json_decode(read_file("$package/package.json"), true, 16, JSON_THROW_ON_ERROR);
    $list = json_decode(read_file("$package/crawler-user-agents.json"), true, 16,
        JSON_THROW_ON_ERROR);
} catch (JsonException $error) {
    fail("the package's JSON does not parse: {$error->getMessage()}");
}
$version = $about['version'] ?? null;
if (!is_string($version) || preg_match('/\A\d+\.\d+\.\d+\z/', $version) !== 1) {
    fail('the package names no version');
}
$license = read_file("$package/LICENSE");
if (($about['license'] ?? null) !== 'MIT' || preg_match('/^Copyright /m', $license) !== 1) {
    fail('the package is not under the MIT License with a copyright line');
}
if (!is_array($list) || !array_is_list($list) || $list === []) {
    fail('the list is not an array of entries');
}

$patterns = [];
$samples = [];
foreach ($list as $entry) {
    $pattern = pcre_pattern($entry['pattern'] ?? null);
    $patterns[$pattern] = $pattern;
    $instances = $entry['instances'] ?? [];
    if (!is_array($instances)) {
        fail("the samples of '$pattern' are not a list");
    }
    foreach ($instances as $sample) {
        if (!is_string($sample)) {
            fail("a sample of '$pattern' is not a string");
        }
        $samples[$sample] = $sample;
    }
}
$chunks = chunks(array_values($patterns));
foreach ($samples as $sample) {
    if (!matches($chunks, $sample, 'a chunk')) {
        fail("no pattern matches the sample agent '$sample'");
    }
}
// A sample holding a line break cannot be a line of the samples file (nor a header's value).
$lines = array_filter($samples, fn(string $sample): bool => strpbrk($sample, "\r\n") === false);

write_file($phpFile, php_file($version, $license, $chunks));
write_file($samplesFile, implode("\n", $lines) . "\n");
echo 'robots-to-php: ' . count($patterns) . ' patterns in ' . count($chunks) . ' regexes, '
    . count($lines) . " sample agents, from crawler-user-agents $version\n";
