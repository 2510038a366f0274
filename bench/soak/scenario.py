'''The soak's simulated air: four radios with 250 phones each, drawn from a fixed seed, so every
run of the same length meets the same phones at the same moments.

Each phone has one behaviour, told by its "push" field (see behaviour_of):
  accept  stores what it gets             -> booked as a success
  refuse  refuses the link                -> rejected
  forbid  answers the push "Forbidden"    -> rejected
  drop    drops the link during the push  -> rejected
  silent  never answers                   -> ignored
A tenth of the phones stay for the whole run; the others come and go in one to three visits, and
a visit that ends during a push drops the link. A tenth are seen by a second radio too.'''

import random

SEED = 20261213
STACKS = ('BlueSoleil', 'Microsoft', 'Toshiba', 'WidComm')
PHONES_PER_RADIO = 250

# Shares of the behaviours, in the order they are drawn.
BEHAVIOURS = (('accept', 0.55), ('refuse', 0.10), ('forbid', 0.05), ('drop', 0.15),
              ('silent', 0.15))
RESIDENT_SHARE = 0.10
SECOND_RADIO_SHARE = 0.10
MAX_VISITS = 3
# Visits and the gaps between them, as shares of the run and at least these many seconds: a gap
# longer than any push keeps a returning phone's visits apart.
VISIT_SHARES, MIN_VISIT_SECONDS = (0.10, 0.30), 20
GAP_SHARES, MIN_GAP_SECONDS = (0.05, 0.20), 20
# First arrivals fall in the first part of the run: a simulated phone's server costs the runner's
# process memory once it first serves a link, so the rest of the run shows the steady state.
ARRIVAL_SHARE = 0.3
# The drop happens inside the first PUT of either campaign: CONNECT is 7 bytes.
DROP_AFTER_BYTES = (8, 150)


def radio_address(index):
    return '(00:50:AC:00:00:%02X)' % (index + 1)


def phone_address(index):
    return '(5A:0A:00:00:%02X:%02X)' % (index >> 8, index & 0xFF)


def behaviour_of(push):
    '''The behaviour a phone's "push" field gives it.'''
    if push['mode'] == 'accept':
        return 'drop' if 'dropAfterBytes' in push else 'accept'
    if push['mode'] == 'respond':
        return 'forbid'
    return push['mode']


def _push(behaviour, index, rng):
    if behaviour == 'accept':
        return {'mode': 'accept', 'inbox': 'inbox/%04d' % index}
    if behaviour == 'drop':
        return {'mode': 'accept', 'inbox': 'inbox/%04d' % index,
                'dropAfterBytes': rng.randint(*DROP_AFTER_BYTES)}
    if behaviour == 'forbid':
        return {'mode': 'respond', 'putResponse': '0xC3'}
    return {'mode': behaviour}


def _visits(seconds, rng):
    def span(shares, floor):
        return max(floor, rng.uniform(*shares) * seconds)

    windows = []
    start = rng.uniform(0, ARRIVAL_SHARE * seconds)
    for _ in range(rng.randint(1, MAX_VISITS)):
        if start >= seconds:
            break
        end = start + span(VISIT_SHARES, MIN_VISIT_SECONDS)
        windows.append([round(start, 1), round(end, 1)])
        start = end + span(GAP_SHARES, MIN_GAP_SECONDS)
    return windows


def _phone(index, home, seconds, rng):
    draw = rng.random()
    for behaviour, share in BEHAVIOURS:
        draw -= share
        if draw < 0:
            break
    seen_by = [STACKS[home]]
    if rng.random() < SECOND_RADIO_SHARE:
        seen_by.append(STACKS[(home + 1) % len(STACKS)])
    resident = rng.random() < RESIDENT_SHARE
    return {
        'address': phone_address(index),
        'name': 'Soak phone %04d' % index,
        'class': '0x5A020C',
        'seenBy': seen_by,
        'present': [[0, None]] if resident else _visits(seconds, rng),
        'services': [{'uuid': '0x1105', 'channel': rng.randint(1, 30), 'name': 'OBEX Object Push'}],
        'push': _push(behaviour, index, rng),
    }


def last_arrival(air):
    '''When the last phone first comes into range, in seconds.'''
    return max(phone['present'][0][0] for phone in air['phones'])


def make_scenario(seconds):
    '''The scenario of a run of that many seconds, as the scenario file's JSON object.'''
    rng = random.Random(SEED)
    radios = [{'stack': stack, 'address': radio_address(i), 'name': 'Soak ' + stack}
              for i, stack in enumerate(STACKS)]
    phones = [_phone(i, i % len(STACKS), seconds, rng)
              for i in range(PHONES_PER_RADIO * len(STACKS))]
    return {'timeScale': 1.0, 'radios': radios, 'phones': phones}

