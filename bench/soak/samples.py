'''What the soak samples while the runner works: its resident memory, CPU time, open files and
threads from /proc, the prepared files in its work folders, and the database's transaction
counters.'''

import dataclasses
import os
import time

CLOCK_TICKS = os.sysconf('SC_CLK_TCK')


@dataclasses.dataclass
class Sample:
    seconds: float  # since the runner started
    rss_kib: int
    cpu_seconds: float  # user and system time so far
    open_files: int
    threads: int
    prepared_files: int
    oldest_prepared_seconds: float  # age of the oldest prepared file, 0 without any
    oldest_active: int
    next_transaction: int


def cpu_seconds(pid):
    with open('/proc/%d/stat' % pid, encoding='ascii') as stat:
        # The fields after the parenthesised command name; utime and stime are fields 14 and 15.
        fields = stat.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def _status(pid):
    values = {}
    with open('/proc/%d/status' % pid, encoding='ascii') as status:
        for line in status:
            key, _, value = line.partition(':')
            values[key] = value.split()
    return values


def files_below(folders):
    return [os.path.join(path, name) for folder in folders
            for path, _, names in os.walk(folder) for name in names]


def _oldest_age(paths):
    now = time.time()
    ages = []
    for path in paths:
        try:
            ages.append(now - os.stat(path).st_mtime)
        except FileNotFoundError:  # booked and deleted meanwhile
            pass
    return max(ages, default=0.0)


def take(pid, started, work_folders, database):
    status = _status(pid)
    prepared = files_below(work_folders)
    oldest_active, next_transaction = database.rows(
        ['MON$OLDEST_ACTIVE', 'MON$NEXT_TRANSACTION'], 'from MON$DATABASE')[0]
    return Sample(seconds=time.monotonic() - started,
                  rss_kib=int(status['VmRSS'][0]),
                  cpu_seconds=cpu_seconds(pid),
                  open_files=len(os.listdir('/proc/%d/fd' % pid)),
                  threads=int(status['Threads'][0]),
                  prepared_files=len(prepared),
                  oldest_prepared_seconds=_oldest_age(prepared),
                  oldest_active=int(oldest_active),
                  next_transaction=int(next_transaction))


def table(samples):
    '''The samples as printed lines.'''
    lines = ['   time   RSS MiB  CPU %  files  threads  prepared  oldest active  next transaction']
    previous = None
    for sample in samples:
        cpu = ''
        if previous:
            cpu = '%5.1f' % (100 * (sample.cpu_seconds - previous.cpu_seconds) /
                             (sample.seconds - previous.seconds))
        lines.append('%6.0fs  %8.1f  %5s  %5d  %7d  %8d  %13d  %16d' % (
            sample.seconds, sample.rss_kib / 1024, cpu, sample.open_files, sample.threads,
            sample.prepared_files, sample.oldest_active, sample.next_transaction))
        previous = sample
    return lines
