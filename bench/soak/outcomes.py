'''Whether every phone's pushes were booked as its behaviour implies: what the database holds per
phone and campaign (HISTORY, PROCESSED, REJECTED, IGNORED, WORK_BLACK_LIST), against the phone's
behaviour and presence in the scenario and the outcomes the runner printed.'''

import collections
import dataclasses
import datetime
import os

import events
from scenario import behaviour_of

# The result each behaviour books: 0 success, 1 ignored, 2 rejected.
NATURAL_RESULT = {'accept': 0, 'refuse': 2, 'forbid': 2, 'drop': 2, 'silent': 1}
RESULT_OF_LINE = {'Success': 0, 'Ignored': 1, 'Rejected': 2}
FOUND = 'Found "'
# A phone that stays this long gets every campaign at least once: two campaigns take turns on a
# radio, and a cycle (inquiry, examining, pushes, sleep) takes up to about a minute in this air.
COVERED_SECONDS = 120
# Pushes in the last seconds before the stop may still be under way and go unbooked.
STOP_MARGIN_SECONDS = 15
# Slack on either side of a booking time when asking whether the phone was surely there.
PRESENCE_SLACK_SECONDS = 1.0


@dataclasses.dataclass
class Campaign:
    uses_coupon: bool
    file_name: str
    content: bytes  # what a phone must receive; None where it differs per phone


@dataclasses.dataclass
class Booking:
    result: int
    seconds: float  # scenario time of the booking


class Phone:
    def __init__(self, index, profile, run_seconds):
        self.index = index
        self.address = profile['address']
        self.behaviour = behaviour_of(profile['push'])
        self.run_seconds = run_seconds
        # Windows of the run, open ends closed at its end.
        self.windows = [(start, run_seconds if end is None else min(end, run_seconds))
                        for start, end in profile['present'] if start < run_seconds]

    def surely_present(self, start, end):
        return any(s <= start and end <= e for s, e in self.windows)

    def longest_stay(self, air_delay):
        '''The longest visit that surely lay inside the run, up to a margin before its stop.'''
        last = self.run_seconds - STOP_MARGIN_SECONDS
        return max((min(e, last) - max(s, air_delay) for s, e in self.windows), default=0)


def parse_timestamp(text):
    '''A Firebird timestamp text, "2026-12-13 07:40:01.2340", as naive local time.'''
    whole, _, fraction = text.partition('.')
    stamp = datetime.datetime.strptime(whole, '%Y-%m-%d %H:%M:%S')
    return stamp.timestamp() + float('0.' + (fraction or '0'))


def read_log(path):
    '''Per phone address: the results of its outcome lines and how often it was found.'''
    results = collections.defaultdict(list)
    found = collections.Counter()
    for event in events.read(path):
        if event.text in RESULT_OF_LINE:
            results[event.phone].append(RESULT_OF_LINE[event.text])
        elif event.text.startswith(FOUND) and event.phone != events.NO_PHONE:
            found[event.phone] += 1
    return results, found


class Book:
    '''What the database holds, per (phone address, campaign id).'''

    def __init__(self, database, to_scenario_seconds):
        self.history = collections.defaultdict(list)
        for mac, campaign, result, stamp in database.rows(
                ['d.DEVICES_MAC', 'h.HISTORY_CAMPAIGNS_ID', 'h.HISTORY_RESULT',
                 'h.HISTORY_DATE_TIME'],
                'from HISTORY h join DEVICES d on d.DEVICES_ID = h.HISTORY_DEVICES_ID '
                'order by h.HISTORY_DATE_TIME'):
            self.history[mac, int(campaign)].append(
                Booking(int(result), to_scenario_seconds(parse_timestamp(stamp))))
        self.processed = collections.defaultdict(list)
        for mac, campaign, coupon in database.rows(
                ['d.DEVICES_MAC', 'p.PROCESSED_CAMPAIGNS_ID', 'p.PROCESSED_COUPON'],
                'from PROCESSED p join DEVICES d on d.DEVICES_ID = p.PROCESSED_DEVICES_ID'):
            self.processed[mac, int(campaign)].append(coupon)
        self.attempts = {}
        for table in ('IGNORED', 'REJECTED'):
            for mac, campaign, attempts in database.rows(
                    ['d.DEVICES_MAC', 't.%s_CAMPAIGNS_ID' % table, 't.%s_ATTEMPT' % table],
                    'from %s t join DEVICES d on d.DEVICES_ID = t.%s_DEVICES_ID' % (table, table)):
                self.attempts[table, mac, int(campaign)] = int(attempts)
        self.listed = {(mac, int(campaign)) for mac, campaign in database.rows(
            ['d.DEVICES_MAC', 'w.WORK_BLACK_LIST_CAMPAIGNS_ID'],
            'from WORK_BLACK_LIST w join DEVICES d on d.DEVICES_ID = w.WORK_BLACK_LIST_DEVICES_ID')}


def _listing_row(results, reject_retry, ignore_retry):
    '''The index of the booking after which the phone is on the temporary black list, or None.'''
    counts = collections.Counter()
    for row, result in enumerate(results):
        counts[result] += 1
        if counts[2] >= reject_retry or counts[1] >= ignore_retry:
            return row
    return None


def faults_of_pair(phone, campaign, uses_coupon, book, retries, air_delay):
    '''What is wrong with one phone's bookings for one campaign, as texts.'''
    key = (phone.address, campaign)
    bookings = book.history.get(key, [])
    results = [b.result for b in bookings]
    natural = NATURAL_RESULT[phone.behaviour]
    faults = []
    for booking in bookings:
        window = (booking.seconds - air_delay - PRESENCE_SLACK_SECONDS,
                  booking.seconds + PRESENCE_SLACK_SECONDS)
        if booking.result != natural and phone.surely_present(*window):
            faults.append('result %d at %.1f s while in range' % (booking.result, booking.seconds))
    successes = results.count(0)
    if successes and results.index(0) != len(results) - 1:
        faults.append('pushed again after a success: %s' % results)
    coupons = book.processed.get(key, [])
    if len(coupons) != successes:
        faults.append('%d PROCESSED rows for %d successes' % (len(coupons), successes))
    if any((coupon is not None) != uses_coupon for coupon in coupons):
        faults.append('coupon %s on a campaign with%s coupons' % (coupons, '' if uses_coupon else 'out'))
    for table, result in (('REJECTED', 2), ('IGNORED', 1)):
        attempts = book.attempts.get((table, phone.address, campaign), 0)
        if attempts != results.count(result):
            faults.append('%s counts %d for %d bookings' % (table, attempts, results.count(result)))
    listing = _listing_row(results, *retries)
    if (listing is not None) != (key in book.listed):
        faults.append('WORK_BLACK_LIST %s after %s' % ('has' if key in book.listed else 'lacks', results))
    if listing is not None and listing != len(results) - 1:
        faults.append('pushed while on the temporary black list: %s' % results)
    if not bookings and phone.longest_stay(air_delay) >= COVERED_SECONDS:
        faults.append('never pushed in %.0f s of presence' % phone.longest_stay(air_delay))
    return faults


def faults_against_log(phone, book, campaigns, log_results, found):
    booked = sorted(b.result for c in campaigns for b in book.history.get((phone.address, c), []))
    printed = sorted(log_results.get(phone.address, []))
    faults = []
    if booked != printed:
        faults.append('booked %s but the runner printed %s' % (booked, printed))
    # A push still under way at the stop is neither printed nor booked.
    if found[phone.address] - len(printed) not in (0, 1):
        faults.append('found %d times for %d outcomes' % (found[phone.address], len(printed)))
    return faults


def faults_of_delivery(phone, campaigns, book, inbox_root):
    '''A phone holds every campaign it was booked a success for.'''
    faults = []
    for campaign_id, campaign in campaigns.items():
        if not book.processed.get((phone.address, campaign_id)):
            continue
        path = os.path.join(inbox_root, '%04d' % phone.index, campaign.file_name)
        if not os.path.isfile(path):
            faults.append('%s booked as received but not in the inbox' % campaign.file_name)
        elif campaign.content is not None:
            with open(path, 'rb') as received:
                if received.read() != campaign.content:
                    faults.append('%s arrived with other bytes' % campaign.file_name)
    return faults


def check_outcomes(run, database, campaigns):
    '''run: the soak run (scenario, run_seconds, air_delay, scenario_seconds, log, inbox_root).
    Returns (passed, detail).'''
    reject_retry, ignore_retry = (int(v) for v in database.rows(
        ['SETTINGS_REJECT_RETRY', 'SETTINGS_IGNORE_RETRY'], 'from SETTINGS')[0])
    book = Book(database, run.scenario_seconds)
    log_results, found = read_log(run.log)
    faults = []
    covered = departed = 0
    for index, profile in enumerate(run.scenario['phones']):
        phone = Phone(index, profile, run.run_seconds)
        covered += phone.longest_stay(run.air_delay) >= COVERED_SECONDS
        departed += sum(b.result != NATURAL_RESULT[phone.behaviour]
                        for c in campaigns for b in book.history.get((phone.address, c), []))
        phone_faults = faults_against_log(phone, book, campaigns, log_results, found)
        phone_faults += faults_of_delivery(phone, campaigns, book, run.inbox_root)
        for campaign_id, campaign in campaigns.items():
            phone_faults += ['campaign %d: %s' % (campaign_id, fault) for fault in faults_of_pair(
                phone, campaign_id, campaign.uses_coupon, book, (reject_retry, ignore_retry),
                run.air_delay)]
        faults += ['%s (%s): %s' % (phone.address, phone.behaviour, f) for f in phone_faults]
    results = collections.Counter(b.result for bookings in book.history.values() for b in bookings)
    phones = {mac for mac, _ in book.history}
    detail = '%d of %d phones pushed: %d successes, %d ignored, %d rejected (%d because the ' \
        'phone left); %d phones stayed %d s and got every campaign' % (
            len(phones), len(run.scenario['phones']), results[0], results[1], results[2], departed,
            covered, COVERED_SECONDS)
    if faults:
        return False, '%s; %d faults, first: %s' % (detail, len(faults), '; '.join(faults[:5]))
    return True, detail + '; each booked as its behaviour implies and as printed'
