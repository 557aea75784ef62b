<?php
// The daily counts the owner's statistics ask for (action 7): one row per ad and day, or, asked
// for a grouping, summed by the database per day, week or month, or per ad, so that a year of
// ten thousand ads comes as a few hundred rows instead of millions.

declare(strict_types=1);

// A day as YYYY-MM-DD that the calendar has, as a DateTimeImmutable at its midnight.
function qlsp_day(array $form, string $name): DateTimeImmutable
{
    $value = qlsp_field($form, $name);
    $day = DateTimeImmutable::createFromFormat('!Y-m-d', $value, new DateTimeZone('UTC'));
    if (preg_match('/\A[0-9]{4}-[0-9]{2}-[0-9]{2}\z/', $value) !== 1 || $day === false
            || $day->format('Y-m-d') !== $value) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . $name);
    }
    return $day;
}

// The daily counts of one ad, or of all, from the first day to the last. Without a grouping,
// one line "DAY,ID,IMPRESSIONS,CLICKS^" for each day and ad that has any, in day and then id
// order; asked for the filtered counts too, each line also holds them:
// "DAY,ID,IMPRESSIONS,CLICKS,FILTERED_IMPRESSIONS,FILTERED_CLICKS^". With a grouping, see
// qlsp_summed_counts. `$zone` is the name of the zone whose days the counts go by.
function qlsp_daily_counts(PDO $db, array $form, string $zone): string
{
    $ad = qlsp_field($form, QLSP_FIELD_AD_ID);
    $id = $ad === QLSP_ALL_ADS ? null : qlsp_id($ad);
    if ($ad !== QLSP_ALL_ADS && $id === null) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . QLSP_FIELD_AD_ID);
    }
    $first = qlsp_day($form, QLSP_FIELD_FIRST_DAY);
    $last = qlsp_day($form, QLSP_FIELD_LAST_DAY);
    $span = $first->diff($last);
    if ($span->invert === 1 || $span->days > 3660) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . QLSP_FIELD_LAST_DAY);
    }
    $group = $form[QLSP_FIELD_GROUP] ?? null;
    if ($group !== null && !in_array($group, [QLSP_GROUP_DAY, QLSP_GROUP_WEEK, QLSP_GROUP_MONTH,
            QLSP_GROUP_AD], true)) {
        throw new QlspRefusal(QLSP_STATUS_REFUSED, 'BAD FIELD ' . QLSP_FIELD_GROUP);
    }
    $range = ['first' => $first->format('Y-m-d'), 'last' => $last->format('Y-m-d'), 'id' => $id];
    if ($group !== null) {
        return qlsp_summed_counts($db, $range, $group, $zone);
    }
    // Clients older than the filtering read four values a line, and do not ask for more.
    $columns = array_slice(QLSP_COUNT_COLUMNS, 0,
        ($form[QLSP_FIELD_WITH_FILTERED] ?? '') === '1' ? 4 : 2);
    return qlsp_snapshot_read($db, function () use ($db, $range, $columns): string {
        $unfolded = qlsp_unfolded($db, 'day, ad_id', $columns, $range);
        $rows = qlsp_range_query($db, 'SELECT day, ad_id, ' . implode(', ', $columns), $range,
            'ORDER BY day, ad_id');
        return qlsp_streamed(qlsp_lines(qlsp_with_unfolded($rows, $unfolded, 2)));
    });
}

// The rows of `$select` over qlsp_daily in the range's days, of its ad alone when it names
// one, followed by `$order`; as the database hands them over, never all held at once.
function qlsp_range_query(PDO $db, string $select, array $range, string $order): PDOStatement
{
    [$where, $values] = qlsp_range_where($range);
    qlsp_unbuffered($db);
    $query = $db->prepare("$select FROM qlsp_daily WHERE $where $order");
    $query->execute($values);
    $query->setFetchMode(PDO::FETCH_NUM);
    return $query;
}

// Each row's values joined by commas, followed by "^".
function qlsp_lines(iterable $rows): Generator
{
    foreach ($rows as $row) {
        yield implode(',', $row) . '^';
    }
}

// The counts summed: first a line with the zone's name, then, per day, week or month,
// "START,IMPRESSIONS,CLICKS,FILTERED_IMPRESSIONS,FILTERED_CLICKS^" for each period that has
// counts, oldest first, START its first day within the range; or per ad,
// "ID,IMPRESSIONS,CLICKS,FILTERED_IMPRESSIONS,FILTERED_CLICKS^" for each ad that has counts in
// the range, by id. The client names the periods by their first days, so a period cut by the
// range's first day starts there.
function qlsp_summed_counts(PDO $db, array $range, string $group, string $zone): string
{
    $key = $group === QLSP_GROUP_AD ? 'ad_id' : 'day';
    $sums = 'SUM(' . implode('), SUM(', QLSP_COUNT_COLUMNS) . ')';
    return qlsp_snapshot_read($db, function () use ($db, $range, $group, $zone, $key, $sums): string {
        $unfolded = qlsp_unfolded($db, $key, QLSP_COUNT_COLUMNS, $range);
        $rows = qlsp_with_unfolded(qlsp_range_query($db, "SELECT $key, $sums", $range,
            "GROUP BY $key ORDER BY $key"), $unfolded, 1);
        if ($group !== QLSP_GROUP_AD) {
            $rows = qlsp_period_sums($rows, $range['first'], $group);
        }
        return qlsp_streamed((function () use ($zone, $rows): Generator {
            yield "$zone^";
            yield from qlsp_lines($rows);
        })());
    });
}

// The first day of the period that holds `$day`, both YYYY-MM-DD, when periods start on
// `$first` and then on each Monday (ISO weeks) or first of a month after it.
function qlsp_period_start(string $day, string $first, string $group): string
{
    $start = $day;
    if ($group === QLSP_GROUP_WEEK) {
        $date = new DateTimeImmutable($day, new DateTimeZone('UTC'));
        $start = $date->modify('-' . ((int)$date->format('N') - 1) . ' days')->format('Y-m-d');
    } elseif ($group === QLSP_GROUP_MONTH) {
        $start = substr($day, 0, 8) . '01';
    }
    // YYYY-MM-DD compares as the calendar orders the days.
    return max($start, $first);
}

// The days' sums, in day order, added up per period: one row of the period's start and its
// four sums for each period that has days.
function qlsp_period_sums(iterable $days, string $first, string $group): Generator
{
    $period = null;
    foreach ($days as [$day, $impressions, $clicks, $filteredImpressions, $filteredClicks]) {
        $start = qlsp_period_start($day, $first, $group);
        if ($period !== null && $period[0] !== $start) {
            yield $period;
            $period = null;
        }
        $period ??= [$start, 0, 0, 0, 0];
        // MySQL sums as DECIMAL, which PDO hands over as text.
        $period[1] += (int)$impressions;
        $period[2] += (int)$clicks;
        $period[3] += (int)$filteredImpressions;
        $period[4] += (int)$filteredClicks;
    }
    if ($period !== null) {
        yield $period;
    }
}
