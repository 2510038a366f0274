'''Queries through isql-fb. The password travels in the environment, never on a command line.'''

import os
import socket
import subprocess

# The loopback server make soak runs beside the soak (scripts/with-firebird-server.sh).
SERVER = ('127.0.0.1', int(os.environ.get('OLVENAR_DB_SERVER_PORT', '3050')))
_SEPARATOR = '|'
_NULL = '<null>'


def server_answers():
    try:
        with socket.create_connection(SERVER, timeout=2):
            return True
    except OSError:
        return False


class Database:
    def __init__(self, name, password):
        '''name: a local file, or "host:path" on a server.'''
        self.name = name
        self._environment = dict(os.environ, ISC_USER='SYSDBA', ISC_PASSWORD=password)

    def run(self, script):
        '''Runs an isql script and returns its output; raises on any error.'''
        done = subprocess.run(['isql-fb', '-q', '-bail', '-ch', 'UTF8', self.name],
                              input=script, env=self._environment, capture_output=True,
                              text=True, check=False)
        if done.returncode != 0 or done.stderr.strip():
            raise RuntimeError('isql-fb on %s failed: %s' % (self.name, done.stderr.strip()))
        return done.stdout

    def rows(self, columns, source):
        '''The rows of "select COLUMNS SOURCE" as tuples of texts; a null reads as None.'''
        fields = " || '%s' || " % _SEPARATOR
        joined = fields.join("coalesce(cast(%s as varchar(64)), '%s')" % (c, _NULL) for c in columns)
        output = self.run('set heading off;\nselect %s %s;\n' % (joined, source))
        return [tuple(None if v == _NULL else v for v in line.strip().split(_SEPARATOR))
                for line in output.splitlines() if line.strip()]

    def value(self, column, source):
        return self.rows([column], source)[0][0]
