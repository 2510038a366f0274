'''The soak run: olvenar-headless for MINUTES on the simulated air of scenario.py, against a fresh
database on the loopback Firebird server, stopped with SIGTERM; then one line per check,
"PASS name: detail" or "FAIL name: detail", and a non-zero exit on any FAIL:
  stop            the runner ends at once with status 0 and reports no error
  cycles          no radio's discover-push-sleep cycle takes minutes
  outcomes        every phone's bookings follow from its behaviour and presence (outcomes.py)
  released        no campaign lock, busy phone or pending coupon is left
  prepared-files  none is left in the work folders, and none outlived a cycle during the run
  memory          the resident size does not grow after the warm-up
  transactions    the oldest active transaction keeps advancing: none stays open
  cpu             the runner's share of one core stays below a bound
While it runs, the samples of samples.py are taken and printed.

  python3 bench/soak/soak.py BUILD_DIR MINUTES OUT_DIR

Needs a Firebird server on loopback, on the port in OLVENAR_DB_SERVER_PORT (3050 without it), and
SYSDBA's password in OLVENAR_DB_PASSWORD: make soak runs it beside one of its own
(scripts/with-firebird-server.sh). The run's scenario, event log, error output, samples and the phones' inboxes
stay in OUT_DIR.'''

import dataclasses
import json
import os
import resource
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import checks
import events
import firebird
import outcomes
import samples
import scenario

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), '..', '..'))
CAMPAIGNS = os.path.join(ROOT, 'sim', 'campaigns')
# Quick cycles, so that a minute holds several: 2.56 s inquiries, one second before the pushes,
# two between cycles, 4 s until a silent phone counts as ignored, and a silent phone listed after
# three of them. No cap per cycle: every phone in range is examined in every cycle.
SETTINGS = ('update SETTINGS set SETTINGS_DISC_TIMEOUT = 2, SETTINGS_DELAY = 1, SETTINGS_SLEEP = 2, '
            'SETTINGS_CONNECT_TIMEOUT = 4, SETTINGS_IGNORE_RETRY = 3, '
            'SETTINGS_MAX_PER_DONGLE = 1000, SETTINGS_MAX_CONN = 7;\n'
            'commit;\n')
# The steady state begins this long after the last phone first came into range.
WARM_UP_AFTER_LAST_ARRIVAL_SECONDS = 30
# Descriptors a simulated phone's Object Push server holds (listener and two events) plus its
# links, and what the runner itself needs.
FILES_PER_PHONE = 4
FILES_OF_RUNNER = 1024


@dataclasses.dataclass
class Observed:
    '''What the soak saw of the runner.'''
    started_wall: float
    samples: list
    cpu_seconds: float  # None when the runner ended before the stop
    wall_seconds: float
    status: object  # exit status, or a text when it had to be killed
    stop_seconds: float
    error_lines: list
    left_over: int  # prepared files after the stop


@dataclasses.dataclass
class Run:
    scenario: dict
    run_seconds: float
    # Upper bound of the time between the start and the air's clock starting.
    air_delay: float
    # Turns a server timestamp into seconds of the run.
    scenario_seconds: object
    log: str
    inbox_root: str


def fail_setup(message):
    print('soak: ' + message, file=sys.stderr)
    sys.exit(2)


def raise_open_file_limit(phones):
    '''The runner's simulated phones each hold a server: the soft limit goes up to what they need,
    and the hard one too where it is lower (as root). Returns the limit the runner gets.'''
    needed = FILES_PER_PHONE * phones + FILES_OF_RUNNER
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    if soft >= needed:
        return soft
    if hard != resource.RLIM_INFINITY and hard < needed:
        hard = needed
    try:
        resource.setrlimit(resource.RLIMIT_NOFILE, (needed, hard))
    except (ValueError, OSError):
        fail_setup('%d phones need %d open files, the hard limit is lower: raise it with '
                   'ulimit -Hn %d as root' % (phones, needed, needed))
    return needed


def make_database(build, folder, password):
    '''A fresh campaign database with a promotion with coupons and a file campaign, served by the
    loopback server. Returns it and the campaigns as outcomes.Campaign by id.'''
    path = os.path.join(folder, 'soak.fdb')
    tool = os.path.join(build, 'database', 'olvenar-db')
    environment = dict(os.environ, OLVENAR_DB_PASSWORD=password)
    for command in (['create', path],
                    ['add-campaign', path, '--type', 'promotion', '--name', 'Soak sale',
                     '--content', os.path.join(CAMPAIGNS, 'summer-sale.jpg'),
                     '--message', 'Your coupon:', '--coupon-hours', '48'],
                    ['add-campaign', path, '--type', 'file', '--name', 'Soak welcome',
                     '--content', os.path.join(CAMPAIGNS, 'welcome.txt')]):
        subprocess.run([tool] + command, env=environment, check=True, stdout=subprocess.DEVNULL)
    firebird.Database(path, password).run(SETTINGS)
    # The server runs as its own user.
    os.chmod(folder, 0o777)
    os.chmod(path, 0o666)
    database = firebird.Database('%s/%d:%s' % (firebird.SERVER + (path,)), password)
    with open(os.path.join(CAMPAIGNS, 'welcome.txt'), 'rb') as welcome:
        welcome_bytes = welcome.read()
    campaigns = {}
    for campaign_id, kind, coupon, file_name in database.rows(
            ['CAMPAIGNS_ID', 'CAMPAIGNS_TYPE', 'CAMPAIGNS_USE_COUPON', 'CAMPAIGNS_FILE_NAME'],
            'from CAMPAIGNS'):
        campaigns[int(campaign_id)] = outcomes.Campaign(
            uses_coupon=coupon == '1', file_name=file_name,
            content=welcome_bytes if kind == '0' else None)
    return database, campaigns


def server_clock_offset(database):
    '''Server timestamp minus this machine's clock, in seconds.'''
    before = time.time()
    stamp = database.value('current_timestamp', 'from RDB$DATABASE')
    return outcomes.parse_timestamp(stamp) - (before + time.time()) / 2


def first_line_delay(log, started_wall):
    '''Seconds from the start to the runner's first line: the air runs by then.'''
    first = next(events.read(log))
    start = time.localtime(started_wall)
    day_seconds = start.tm_hour * 3600 + start.tm_min * 60 + start.tm_sec + started_wall % 1
    return (first.seconds_of_day - day_seconds) % events.DAY_SECONDS


def run_headless(build, out, database, password, minutes):
    '''Runs the runner, samples it and stops it.'''
    xdg = {name: os.path.join(out, folder) for name, folder in (
        ('XDG_DATA_HOME', 'data'), ('XDG_CONFIG_HOME', 'config'), ('XDG_STATE_HOME', 'state'),
        ('XDG_CACHE_HOME', 'cache'), ('XDG_RUNTIME_DIR', 'runtime'))}
    os.mkdir(xdg['XDG_RUNTIME_DIR'], 0o700)
    environment = dict(os.environ, OLVENAR_DB_PASSWORD=password, QT_QPA_PLATFORM='offscreen', **xdg)
    work_folders = [os.path.join(xdg['XDG_DATA_HOME'], 'Olvenar', str(radio)) for radio in range(4)]
    log = os.path.join(out, 'events.log')
    run_seconds = minutes * 60
    interval = min(30, max(2, run_seconds / 60))
    started_wall = time.time()
    started = time.monotonic()
    with open(log, 'w') as stdout, open(os.path.join(out, 'errors.log'), 'w') as stderr:
        runner = subprocess.Popen(
            [os.path.join(build, 'app', 'headless', 'olvenar-headless'), '--database',
             database.name, '--scenario', os.path.join(out, 'scenario.json')],
            env=environment, stdout=stdout, stderr=stderr)
        taken = []
        while time.monotonic() - started < run_seconds and runner.poll() is None:
            time.sleep(min(interval, max(0, started + run_seconds - time.monotonic())))
            if runner.poll() is None:
                taken.append(samples.take(runner.pid, started, work_folders, database))
        cpu_seconds = samples.cpu_seconds(runner.pid) if runner.poll() is None else None
        wall_seconds = time.monotonic() - started
        stopping = time.monotonic()
        runner.send_signal(signal.SIGTERM)
        try:
            status = runner.wait(checks.STOP_SECONDS)
        except subprocess.TimeoutExpired:
            runner.kill()
            status = 'none (killed)'
    with open(os.path.join(out, 'errors.log'), encoding='utf-8', errors='replace') as errors:
        error_lines = errors.readlines()
    return Observed(started_wall, taken, cpu_seconds, wall_seconds, status,
                    time.monotonic() - stopping, error_lines, len(samples.files_below(work_folders)))


def check(out, air, database, campaigns, seen):
    '''The checks as (name, (passed, detail)).'''
    if seen.cpu_seconds is None:
        first_error = seen.error_lines[0].strip() if seen.error_lines else 'none'
        return [('stop', (False, 'the runner ended by itself within %.0f s, status %s, first '
                                 'error: %s' % (seen.wall_seconds, seen.status, first_error)))]
    stopped = ('stop', checks.stop(seen.status, seen.stop_seconds, seen.error_lines))
    offset = server_clock_offset(database)
    log = os.path.join(out, 'events.log')
    run = Run(scenario=air, run_seconds=seen.wall_seconds,
              air_delay=first_line_delay(log, seen.started_wall),
              scenario_seconds=lambda stamp: stamp - offset - seen.started_wall, log=log,
              inbox_root=os.path.join(out, 'inbox'))
    return [
        stopped,
        ('cycles', checks.cycles(log)),
        ('outcomes', outcomes.check_outcomes(run, database, campaigns)),
        ('released', checks.released(database)),
        ('prepared-files', checks.prepared_files(seen.samples, seen.left_over)),
        ('memory', checks.memory(
            seen.samples, scenario.last_arrival(air) + WARM_UP_AFTER_LAST_ARRIVAL_SECONDS)),
        ('transactions', checks.transactions(seen.samples)),
        ('cpu', checks.cpu(seen.cpu_seconds, seen.wall_seconds)),
    ]


def main(build, minutes, out):
    password = os.environ.get('OLVENAR_DB_PASSWORD')
    if not password:
        fail_setup('OLVENAR_DB_PASSWORD must give the password of SYSDBA on the loopback server')
    if not firebird.server_answers():
        fail_setup('no Firebird server answers on %s:%d; run the soak with make soak, which '
                   'starts one' % firebird.SERVER)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    air = scenario.make_scenario(minutes * 60)
    with open(os.path.join(out, 'scenario.json'), 'w', encoding='utf-8') as file:
        json.dump(air, file, indent=1)
    limit = raise_open_file_limit(len(air['phones']))
    print('soak: %d minutes, %d radios, %d phones, open-file limit %d' % (
        minutes, len(air['radios']), len(air['phones']), limit), flush=True)

    database_folder = tempfile.mkdtemp(prefix='olvenar-soak-')
    database, campaigns = make_database(build, database_folder, password)
    seen = run_headless(build, out, database, password, minutes)
    if seen.samples:
        table = '\n'.join(samples.table(seen.samples))
        print(table)
        with open(os.path.join(out, 'samples.txt'), 'w', encoding='utf-8') as file:
            file.write(table + '\n')
    results = check(out, air, database, campaigns, seen)
    for name, (passed, detail) in results:
        print('%s %s: %s' % ('PASS' if passed else 'FAIL', name, detail))
    failed = not all(passed for _, (passed, _) in results)
    if failed:
        print('soak: the database stays in %s for a look' % database_folder)
    else:
        shutil.rmtree(database_folder)
    return 1 if failed else 0


if __name__ == '__main__':
    if len(sys.argv) != 4 or not sys.argv[2].isdigit() or int(sys.argv[2]) < 1:
        fail_setup('usage: soak.py BUILD_DIR MINUTES OUT_DIR')
    sys.exit(main(os.path.realpath(sys.argv[1]), int(sys.argv[2]), os.path.realpath(sys.argv[3])))
