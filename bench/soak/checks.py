'''The soak's checks besides the bookings; each returns (passed, detail).'''

import statistics

import events

# Memory the runner may gain after the warm-up, where a week of it would show a leak: the share of
# the resident size at the end of the warm-up, and a floor for allocator noise.
RSS_GROWTH_SHARE = 0.05
RSS_GROWTH_FLOOR_MIB = 4
# No transaction may stay open longer than this: every unit of work of the runner commits, and a
# radio's cycle, the longest stretch between two of them, is far shorter.
TRANSACTION_AGE_SECONDS = 30
# A kiosk PC's core also serves the system, the database server and other work: the runner, its
# thousand simulated phones included, takes about 4 % of one core here. The bound leaves room for a
# slower machine, while a busy loop or a storm of timers, the faults this catches, takes far more.
# The database server's share is not in it.
CPU_SHARE_BOUND = 0.15
# A prepared file lives from the phone's acceptance to its booking, within one cycle of its radio.
PREPARED_FILE_SECONDS = 60
# A radio's cycle (inquiry, examining the phones in range, pushes, sleep) with a hundred phones in
# range takes 10 to 55 s here; one that takes minutes leaves phones that pass by unserved.
CYCLE_SECONDS = 90
DISCOVERY_LINE = 'Searching for Devices'
# A stop releases everything at once; waiting longer than this is a hang.
STOP_SECONDS = 60


def released(database):
    counts = {table: int(database.value('count(*)', 'from ' + table))
              for table in ('CAMPAIGN_LOCKS', 'BUSY_DEVICES', 'PENDING_COUPONS')}
    detail = ', '.join('%s %d rows' % item for item in counts.items())
    return not any(counts.values()), detail


def prepared_files(samples, left_over):
    most = max(sample.prepared_files for sample in samples)
    oldest = max(sample.oldest_prepared_seconds for sample in samples)
    detail = '%d left in the work folders after the stop; during the run at most %d at once, ' \
             'the oldest %.0f s old (bound %d s)' % (left_over, most, oldest, PREPARED_FILE_SECONDS)
    return left_over == 0 and oldest <= PREPARED_FILE_SECONDS, detail


def memory(samples, warm_up_seconds):
    '''The mean of the last quarter of the samples after the warm-up against its first quarter.'''
    warm = [s for s in samples if s.seconds >= warm_up_seconds]
    if len(warm) < 4:
        return False, 'only %d samples after the warm-up' % len(warm)
    quarter = len(warm) // 4
    before = statistics.mean(s.rss_kib for s in warm[:quarter]) / 1024
    after = statistics.mean(s.rss_kib for s in warm[-quarter:]) / 1024
    bound = max(RSS_GROWTH_FLOOR_MIB, RSS_GROWTH_SHARE * before)
    detail = 'resident %.1f MiB after the warm-up (%.0f s), %.1f MiB at the end: %+.1f MiB ' \
             '(bound +%.1f MiB)' % (before, warm[0].seconds, after, after - before, bound)
    return after - before <= bound, detail


def transactions(samples):
    '''Each sample's oldest active transaction is newer than every transaction that had started
    TRANSACTION_AGE_SECONDS before it.'''
    stuck = []
    for sample in samples:
        earlier = [s for s in samples if s.seconds <= sample.seconds - TRANSACTION_AGE_SECONDS]
        if earlier and sample.oldest_active < earlier[-1].next_transaction:
            stuck.append('%.0f s' % sample.seconds)
    advanced = samples[-1].oldest_active - samples[0].oldest_active
    detail = 'oldest active transaction advanced by %d over the run; a transaction open longer ' \
             'than %d s at %d of %d samples' % (advanced, TRANSACTION_AGE_SECONDS, len(stuck),
                                                len(samples))
    if stuck:
        detail += ' (first at %s)' % stuck[0]
    return not stuck and advanced > 0, detail


def cycles(log):
    '''The longest time between two discoveries of a radio, from the runner's event lines.'''
    starts = {}
    longest = {}
    for event in events.read(log):
        if event.text != DISCOVERY_LINE:
            continue
        if event.radio in starts:
            cycle = (event.seconds_of_day - starts[event.radio]) % events.DAY_SECONDS
            longest[event.radio] = max(longest.get(event.radio, 0), cycle)
        starts[event.radio] = event.seconds_of_day
    detail = 'longest cycle per radio: %s (bound %d s)' % (
        ', '.join('%s %.0f s' % item for item in sorted(longest.items())), CYCLE_SECONDS)
    return bool(longest) and max(longest.values()) <= CYCLE_SECONDS, detail


def cpu(cpu_seconds, wall_seconds):
    share = cpu_seconds / wall_seconds
    detail = '%.1f s of CPU in %.0f s: %.1f %% of one core (bound %.0f %%)' % (
        cpu_seconds, wall_seconds, 100 * share, 100 * CPU_SHARE_BOUND)
    return share <= CPU_SHARE_BOUND, detail


def stop(status, stop_seconds, errors):
    detail = 'exit status %s %.1f s after SIGTERM; %d error lines' % (status, stop_seconds,
                                                                       len(errors))
    if errors:
        detail += ', first: ' + errors[0].strip()
    return status == 0 and not errors, detail
