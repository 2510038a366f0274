'''python-dbusmock's bluez5 template, plus what the back-end's tests need: pairing that goes
through the caller's agent, questions to the default agent, devices without a name, and a
discovery that does not depend on a discovery filter having been set.'''

import dbus

from dbusmock import mockobject
from dbusmock.templates import bluez5
from dbusmock.templates.bluez5 import *  # noqa: F401,F403 (the template's own methods)

AGENT_IFACE = 'org.bluez.Agent1'
AGENT_SIGNATURES = {
    'RequestPinCode': 'o',
    'RequestPasskey': 'o',
    'RequestConfirmation': 'ou',
    'RequestAuthorization': 'o',
    'DisplayPasskey': 'ouq',
}


def _device_path(adapter_device_name, device_address):
    return '/org/bluez/' + adapter_device_name + '/dev_' + device_address.replace(':', '_').upper()


def _manager():
    return mockobject.objects['/org/bluez']


def _agent_of(owner):
    manager = _manager()
    for path, agent_owner in manager.agent_owners.items():
        if agent_owner == owner:
            return agent_owner, path
    if manager.default_agent:
        return manager.agent_owners[str(manager.default_agent)], manager.default_agent
    raise dbus.exceptions.DBusException('No agent', name='org.bluez.Error.AuthenticationFailed')


def _ask(agent, method, device_path, value):
    owner, path = agent
    args = [dbus.ObjectPath(device_path)]
    if method == 'RequestConfirmation':
        args.append(dbus.UInt32(int(value)))
    if method == 'DisplayPasskey':
        args += [dbus.UInt32(int(value)), dbus.UInt16(0)]
    connection = mockobject.objects['/'].connection
    return connection.call_blocking(owner, path, AGENT_IFACE, method, AGENT_SIGNATURES[method],
                                    args, timeout=10)


@dbus.service.method(AGENT_MANAGER_IFACE, in_signature='os', out_signature='',
                     sender_keyword='sender')
def RegisterAgentOfOwner(manager, agent_path, capability, sender=None):
    '''As the daemon does: registering never makes an agent the default one.'''
    default_agent = manager.default_agent
    bluez5.RegisterAgent(manager, agent_path, capability)
    manager.default_agent = default_agent
    manager.agent_owners[str(agent_path)] = sender


@dbus.service.method(AGENT_MANAGER_IFACE, in_signature='o', out_signature='')
def UnregisterAgentOfOwner(manager, agent_path):
    bluez5.UnregisterAgent(manager, agent_path)
    manager.agent_owners.pop(str(agent_path), None)


@dbus.service.method(DEVICE_IFACE, in_signature='', out_signature='', sender_keyword='sender')
def PairByFlow(device, sender=None):
    '''Pairs as the device's flow says: "" as the plain template does, "Fail" raising the error
    "NAME MESSAGE" in its value, or an agent method whose answer must match the value.'''
    method, value = device.pair_flow
    if device.paired or not method:
        return bluez5.Pair(device)
    if method == 'Fail':
        name, _, message = value.partition(' ')
        raise dbus.exceptions.DBusException(message, name=name)
    try:
        answer = _ask(_agent_of(sender), method, device.__dbus_object_path__, value)
    except dbus.exceptions.DBusException as e:
        raise dbus.exceptions.DBusException(
            'Agent refused: ' + e.get_dbus_name(),
            name='org.bluez.Error.AuthenticationRejected') from e
    if method in ('RequestPinCode', 'RequestPasskey') and str(answer) != value:
        raise dbus.exceptions.DBusException(
            'Wrong answer ' + str(answer), name='org.bluez.Error.AuthenticationFailed')
    return bluez5.Pair(device)


def _set_discovering(adapter, discovering):
    adapter.props[ADAPTER_IFACE]['Discovering'] = dbus.Boolean(discovering, variant_level=1)
    adapter.EmitSignal(dbus.PROPERTIES_IFACE, 'PropertiesChanged', 'sa{sv}as', [
        ADAPTER_IFACE, {'Discovering': dbus.Boolean(discovering, variant_level=1)}, []])


@dbus.service.method(ADAPTER_IFACE, in_signature='', out_signature='')
def StartDiscoveryWithoutFilter(adapter):
    _set_discovering(adapter, True)


@dbus.service.method(ADAPTER_IFACE, in_signature='', out_signature='')
def StopDiscoveryWithoutFilter(adapter):
    _set_discovering(adapter, False)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='ss', out_signature='s')
def AddAdapter(self, device_name, system_name):
    path = bluez5.AddAdapter(self, device_name, system_name)
    methods = mockobject.objects[path].methods[ADAPTER_IFACE]
    methods['StartDiscovery'] = ('', '', '', StartDiscoveryWithoutFilter)
    methods['StopDiscovery'] = ('', '', '', StopDiscoveryWithoutFilter)
    return path


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='sss', out_signature='s')
def AddDevice(self, adapter_device_name, device_address, alias):
    path = bluez5.AddDevice(self, adapter_device_name, device_address, alias)
    device = mockobject.objects[path]
    device.methods[DEVICE_IFACE]['Pair'] = ('', '', '', PairByFlow)
    device.pair_flow = ('', '')
    return path


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='ss', out_signature='s')
def AddNamelessDevice(self, adapter_device_name, device_address):
    path = _device_path(adapter_device_name, device_address)
    properties = {
        'Address': dbus.String(device_address, variant_level=1),
        'Adapter': dbus.ObjectPath('/org/bluez/' + adapter_device_name, variant_level=1),
        'Paired': dbus.Boolean(False, variant_level=1),
        'RSSI': dbus.Int16(-60, variant_level=1),
    }
    self.AddObject(path, DEVICE_IFACE, properties, [])
    self.EmitSignal(OBJECT_MANAGER_IFACE, 'InterfacesAdded', 'oa{sa{sv}}',
                    [dbus.ObjectPath(path), {DEVICE_IFACE: properties}])
    return path


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='ssss', out_signature='')
def SetPairFlow(self, adapter_device_name, device_address, method, value):
    mockobject.objects[_device_path(adapter_device_name, device_address)].pair_flow = (method, value)


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='ssss', out_signature='s')
def AskDefaultAgent(self, method, adapter_device_name, device_address, value):
    '''The default agent's answer as text, or "error:" and the error name.'''
    manager = _manager()
    if not manager.default_agent:
        return 'error:no default agent'
    agent = (manager.agent_owners[str(manager.default_agent)], manager.default_agent)
    try:
        answer = _ask(agent, method, _device_path(adapter_device_name, device_address), value)
    except dbus.exceptions.DBusException as e:
        return 'error:' + e.get_dbus_name()
    return '' if answer is None else str(answer)


_plain_set = mockobject.DBusMockObject.Set


def _set_unless_blocked(self, interface_name, property_name, value):
    '''As the daemon does for an adapter blocked by rfkill: it cannot be switched on.'''
    if getattr(self, 'blocked', False) and property_name == 'Powered' and value:
        raise dbus.exceptions.DBusException('Blocked through rfkill', name='org.bluez.Error.Blocked')
    _plain_set(self, interface_name, property_name, value)


_set_unless_blocked.__name__ = 'Set'


@dbus.service.method(BLUEZ_MOCK_IFACE, in_signature='s', out_signature='')
def BlockAdapter(self, device_name):
    '''Switches the adapter off and keeps it off, as rfkill does.'''
    adapter = mockobject.objects['/org/bluez/' + device_name]
    adapter.blocked = True
    _plain_set(adapter, ADAPTER_IFACE, 'Powered', dbus.Boolean(False, variant_level=1))


def load(mock, parameters):
    bluez5.load(mock, parameters)
    mockobject.DBusMockObject.Set = dbus.service.method(
        dbus.PROPERTIES_IFACE, in_signature='ssv', out_signature='')(_set_unless_blocked)
    manager = _manager()
    manager.agent_owners = {}
    manager.methods[AGENT_MANAGER_IFACE]['RegisterAgent'] = ('os', '', '', RegisterAgentOfOwner)
    manager.methods[AGENT_MANAGER_IFACE]['UnregisterAgent'] = ('o', '', '', UnregisterAgentOfOwner)
