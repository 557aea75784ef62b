<?php
// What recognising robots costs a request: qlsp_is_robot_agent() on a browser's agent, which
// no pattern matches, so every regex is tried (a person's request, the most it costs), beside
// the same loop calling a function that only returns false. php robots_bench.php SERVER_DIR
// RUNS prints the microseconds of the first call (which compiles the regexes), then, for each
// run, the microseconds per call of the check and of the baseline, the two alternating.

declare(strict_types=1);

require $argv[1] . '/qlsprobots.php';

const CALLS = 2000;
const AGENT = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) '
    . 'Chrome/131.0.0.0 Safari/537.36';

function bench_is_robot_agent(string $agent): bool
{
    return false;
}

function microseconds_per_call(callable $check, int $calls): float
{
    $start = hrtime(true);
    for ($i = 0; $i < $calls; $i++) {
        $check(AGENT);
    }
    return (hrtime(true) - $start) / $calls / 1e3;
}

$first = microseconds_per_call('qlsp_is_robot_agent', 1);
if (qlsp_is_robot_agent(AGENT)) {
    fwrite(STDERR, "the browser's agent is taken for a robot's\n");
    exit(1);
}
echo $first, "\n";
for ($run = 0; $run < (int)$argv[2]; $run++) {
    echo microseconds_per_call('qlsp_is_robot_agent', CALLS), ' ',
        microseconds_per_call('bench_is_robot_agent', CALLS), "\n";
}
