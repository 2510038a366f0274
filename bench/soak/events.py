'''The runner's event lines: "time<TAB>radio<TAB>phone<TAB>text", the time as HH:MM:SS.mmm.'''

import collections

Event = collections.namedtuple('Event', 'seconds_of_day radio phone text')
NO_PHONE = '-'
DAY_SECONDS = 24 * 3600


def read(path):
    '''The well-formed lines of an event log as Events, in order.'''
    with open(path, encoding='utf-8', errors='replace') as lines:
        for line in lines:
            fields = line.rstrip('\n').split('\t')
            if len(fields) != 4:
                continue
            hours, minutes, seconds = fields[0].split(':')
            yield Event(int(hours) * 3600 + int(minutes) * 60 + float(seconds), *fields[1:])
