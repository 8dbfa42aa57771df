// Tools and their ports: connecting and disconnecting ports, executing a
// tool and handing its result's change flags to the connected tools; and
// the object-output record's start and clearing.
#include "ycore/Tool.h"
#include "ycore/List.h"
#include "ycore/Result.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

namespace {

// A new tool has no ports or peers. It caches and propagates its results, but does not run by
// itself when an input changes, as AutoExecute is off.
void _ToolInit(YObject *object)
{
  YTool *tool = (YTool *)object;
  tool->Interfaces = nullptr;
  tool->Interfaces_Count = tool->Interfaces_CountAllocated = 0;
  tool->Peers = nullptr;
  tool->Peers_Count = 0;
  tool->CacheResult = 1;
  tool->AutoExecute = 0;
  tool->Enabled = 1;
  tool->AutoPropagate = 1;
  tool->Held[0] = tool->Held[1] = nullptr;
}

// Disconnects every connection of a port.
void _PortDisconnectAll(YToolInterface *port)
{
  if (port->Connection)
    YTool_InterfacesDisconnect(port->Connection);
  // Entry 0 is read anew each round, because disconnecting takes the connection out of this list
  // and may free it. The count must fall every time, or the loop would not end.
  while (port->Connections_Count > 0) {
    int64_t before = port->Connections_Count;
    YTool_InterfacesDisconnect(port->Connections[0]);
    if (port->Connections_Count == before) // not held where it claims to be: drop it
      YLst_PointerRemoveByIndex((void ***)&port->Connections, &port->Connections_Count, 0);
  }
  free(port->Connections);
  port->Connections = nullptr;
}

// The ports go first, because disconnecting them still looks up the Peers records of this tool and
// of the tools at the other ends.
int _ToolFree(YObject *object)
{
  YTool *tool = (YTool *)object;
  for (int64_t i = 0; i < tool->Interfaces_Count; i++)
    YToolInterface_Free(tool->Interfaces[i]);
  free(tool->Interfaces);
  tool->Interfaces = nullptr;
  tool->Interfaces_Count = tool->Interfaces_CountAllocated = 0;
  for (int64_t i = 0; i < tool->Peers_Count; i++)
    free(tool->Peers[i].Connections);
  free(tool->Peers);
  tool->Peers = nullptr;
  tool->Peers_Count = 0;
  for (YObject *&held : tool->Held) {
    YObject *object = held;
    // The slot is emptied before the object is deleted, so code that runs during the deletion
    // finds no pointer to it here.
    held = nullptr;
    if (object)
      _Y_Delete(object);
  }
  return 0;
}

YResource _ToolResources[] = {
    {"Cache result", YRESTYPE_BOOLEAN, offsetof(YTool, CacheResult), 0, 0, 0, 0, nullptr, nullptr},
};

// This tests one bit, so a port that is both input and output counts as an output and keeps its
// connections in the list.
bool _IsOutput(const YToolInterface *port)
{
  return port->Direction & YTOOL_OUTPUT;
}

// Either orientation matches, because From and To follow the argument order of the connect call,
// not the direction of the data.
bool _Joins(const YToolConnection *c, const YToolInterface *a, const YToolInterface *b)
{
  return c && ((c->From == a && c->To == b) || (c->From == b && c->To == a));
}

bool _AlreadyConnected(const YToolInterface *a, const YToolInterface *b)
{
  if (_Joins(a->Connection, a, b))
    return true;
  for (int64_t i = 0; i < a->Connections_Count; i++)
    if (_Joins(a->Connections[i], a, b))
      return true;
  return false;
}

// The result points into the Peers array and is stale once a record is added or removed.
YToolPeer *_PeerOf(YTool *tool, const YTool *other)
{
  for (int64_t i = 0; i < tool->Peers_Count; i++)
    if (tool->Peers[i].Tool == other)
      return &tool->Peers[i];
  return nullptr;
}

// Lists a connection under the other tool's record; false when memory runs out.
bool _PeerAdd(YTool *tool, YTool *other, YToolConnection *connection)
{
  YToolPeer *peer = _PeerOf(tool, other);
  // Two tools share one record however many connections join them, so propagation visits each peer
  // once.
  if (!peer) {
    peer = (YToolPeer *)YLst_StructAddClr((void **)&tool->Peers, &tool->Peers_Count,
                                          sizeof(YToolPeer));
    if (!peer)
      return false;
    peer->Tool = other;
  }
  // If this fails, a record made just above stays behind empty. The disconnect that
  // YTool_InterfacesConnect then runs takes it out, since _PeerRemove drops records without
  // connections.
  return YLst_PointerAdd((void ***)&peer->Connections, &peer->Connections_Count, connection) == 0;
}

void _PeerRemove(YTool *tool, YTool *other, YToolConnection *connection)
{
  YToolPeer *peer = _PeerOf(tool, other);
  if (!peer)
    return;
  while (YLst_PointerRemove((void ***)&peer->Connections, &peer->Connections_Count, connection) >= 0)
    ;
  if (peer->Connections_Count == 0) {
    // The list is freed before its record leaves the array, as the pointer to it is lost with the
    // record.
    free(peer->Connections);
    YLst_StructRemoveByIndex((void **)&tool->Peers, &tool->Peers_Count, sizeof(YToolPeer),
                             peer - tool->Peers);
  }
}

// Takes a connection out of one port's places; the number of places it held.
int _PortRemove(YToolInterface *port, YToolConnection *connection)
{
  int places = 0;
  if (port->Connection == connection) {
    port->Connection = nullptr;
    port->Peer = nullptr;
    places++;
  }
  while (YLst_PointerRemove((void ***)&port->Connections, &port->Connections_Count, connection) >= 0)
    places++;
  return places;
}

// Puts a connection into a port: an input port's single place, or an output
// port's list. False when memory runs out.
bool _PortAdd(YToolInterface *port, YToolInterface *other, YToolConnection *connection)
{
  if (!_IsOutput(port)) {
    if (port->Connection)
      return true;
    port->Connection = connection;
    port->Peer = other;
    // Each place a connection takes in a port counts as one reference, so one that is held at both
    // ends has a RefCnt of 2.
    connection->RefCnt++;
    return true;
  }
  if (YLst_PointerAdd((void ***)&port->Connections, &port->Connections_Count, connection) != 0)
    return false;
  connection->RefCnt++;
  return true;
}

} // namespace

// The class has no Execute slot, so YTool_Execute on a plain tool returns
// YRES_UNSUPPORTED_OPERATION. Derived classes fill in the slots they need.
YToolClass YTool_class = {
    {(char *)"YTool", sizeof(YTool), nullptr, _ToolResources, 1, nullptr, 0, 0, 0, nullptr, 0, 0,
     _ToolInit, nullptr, _ToolFree},
    nullptr, nullptr, nullptr, nullptr, nullptr};

YTool *YTool_New(YClass *cls)
{
  return (YTool *)YObject_New(cls);
}

// The port knows its owner but is not yet in the owner's Interfaces; YTool_AddInterface does that.
// The description is copied member by member, so whatever its pointers refer to must outlive the
// port.
YToolInterface *YTool_InterfaceNew(YTool *owner, const YResource *description)
{
  YToolInterface *port = (YToolInterface *)calloc(1, sizeof(YToolInterface));
  if (!port)
    return nullptr;
  if (description)
    port->Description = *description;
  port->Tool = owner;
  return port;
}

YToolInterface *YTool_AddInterface(YTool *tool, const YResource *description, int32_t direction)
{
  if (!tool)
    return nullptr;
  YToolInterface *port = YTool_InterfaceNew(tool, description);
  if (!port)
    return nullptr;
  port->Direction = direction;
  if (YLst_PointerAddA((void ***)&tool->Interfaces, &tool->Interfaces_Count,
                       &tool->Interfaces_CountAllocated, 8, port) != 0) {
    free(port);
    return nullptr;
  }
  return port;
}

// The owner's Interfaces list keeps its entry, so whoever frees a single port must also take it
// out of that list.
void YToolInterface_Free(YToolInterface *port)
{
  if (!port)
    return;
  _PortDisconnectAll(port);
  free(port);
}

YToolConnection *YToolConnection_New(void)
{
  return (YToolConnection *)calloc(1, sizeof(YToolConnection));
}

// Drops one reference and frees the connection with the last one: from a RefCnt of 2, the first
// call leaves 1 and the second frees. A connection never put into a port has 0 and is freed at
// once.
void YToolConnection_Free(YToolConnection *connection)
{
  if (!connection)
    return;
  if (connection->RefCnt > 1) {
    connection->RefCnt--;
    return;
  }
  if (!(connection->Flags & YTOOLCONNECTION_NAME_BORROWED))
    free(connection->Name);
  free(connection);
}

// Returns 0 when connected, 1 when the two are already joined, 2 or 3 when the input a or b is
// taken, 4 when the ports cannot be paired and 5 when their types differ.
int YTool_InterfacesConnect(YToolInterface *a, YToolInterface *b)
{
  if (!a || !b || a == b)
    return 4;
  if (_AlreadyConnected(a, b))
    return 1;
  if (a->Direction == YTOOL_INPUT && a->Connection)
    return 2;
  if (b->Direction == YTOOL_INPUT && b->Connection)
    return 3;
  // An output end needs an input at the other end, both ways.
  bool fits = (_IsOutput(a) || _IsOutput(b)) && (!_IsOutput(a) || (b->Direction & YTOOL_INPUT)) &&
              (!_IsOutput(b) || (a->Direction & YTOOL_INPUT));
  // An output fits an input, while two pure inputs or two pure outputs do not. A port with both
  // directions fits a pure input or another such port, but not a pure output.
  if (!fits)
    return 4;
  if (a->Description.Type != b->Description.Type)
    return 5;
  if ((a->Description.Type & YRESTYPE_MASK) == YRESTYPE_OBJECT &&
      !_Y_IsSubClass((const YClass *)a->Description.Semantic,
                     (const YClass *)b->Description.Semantic))
    return 5;

  YToolConnection *connection = YToolConnection_New();
  if (!connection)
    return YRES_NO_MEMORY;
  connection->From = a;
  connection->To = b;
  // The chain stops at the first step that fails, and the block below undoes the steps before it.
  // Ports of the same tool need one peer entry; a second would list the connection twice.
  bool ok = _PortAdd(a, b, connection) && _PortAdd(b, a, connection) &&
            _PeerAdd(a->Tool, b->Tool, connection) &&
            (a->Tool == b->Tool || _PeerAdd(b->Tool, a->Tool, connection));
  if (!ok) {
    // With so high a count the disconnect only counts down and cannot free the connection, which
    // leaves the free() below as the only one.
    connection->RefCnt = 1 << 20; // kept alive while it is taken out again
    YTool_InterfacesDisconnect(connection);
    free(connection);
    return YRES_NO_MEMORY;
  }
  return 0;
}

// Returns a negative code on failure, otherwise the number of references still held outside the
// two ports; 0 means the connection has been freed or had none left.
int YTool_InterfacesDisconnect(YToolConnection *connection)
{
  if (!connection)
    return YRES_NOT_FOUND;
  YToolInterface *from = connection->From, *to = connection->To;
  if (from && to) {
    _PeerRemove(from->Tool, to->Tool, connection);
    _PeerRemove(to->Tool, from->Tool, connection);
  }
  int result = YRES_SUCCESS;
  // This is tested before anything is removed. Afterwards, taking out a port's last connection
  // would look the same as a port that had none.
  if (to && !to->Connection && to->Connections_Count == 0)
    result = YRES_EMPTY_LIST;
  int places = from ? _PortRemove(from, connection) : 0;
  int held = to ? _PortRemove(to, connection) : 0;
  if (to && held == 0 && result == YRES_SUCCESS)
    result = YRES_NOT_FOUND;
  // Worked out before the loop, because the last YToolConnection_Free may release the connection.
  // A RefCnt of 2 with one place at each end leaves 0; a RefCnt of 3 leaves 1, and the connection
  // lives on.
  int left = connection->RefCnt - places - held;
  for (int i = places + held; i > 0; i--)
    YToolConnection_Free(connection);
  return result < 0 ? result : (left > 0 ? left : 0);
}

// Returns what the Execute slot returned. Propagation does not depend on that result, so it also
// runs after a failed or unsupported execution.
int YTool_Execute(YTool *tool, int propagate, int argument)
{
  if (!tool || !tool->Header.Class)
    return YRES_INVALID_PARAMETERS;
  YToolClass *cls = (YToolClass *)tool->Header.Class;
  int result = cls->Execute ? cls->Execute(tool, argument) : YRES_UNSUPPORTED_OPERATION;
  if (propagate)
    YTool_PropagateResult(tool);
  // The cache goes last, since tools notified by the propagation may still read the result.
  if (!tool->CacheResult && cls->FreeCache)
    cls->FreeCache(tool);
  return result;
}

void YTool_PropagateResult(YTool *tool)
{
  if (!tool)
    return;
  for (int64_t i = 0; i < tool->Peers_Count; i++) {
    YTool *downstream = tool->Peers[i].Tool;
    for (int64_t p = 0; p < downstream->Interfaces_Count; p++) {
      YToolInterface *port = downstream->Interfaces[p];
      YToolConnection *c = port->Connection;
      if (!c)
        continue;
      // This tool can be at either end of the connection, so both are tried. Connections of the
      // peer that lead to other tools give null and are passed over.
      YToolInterface *origin = c->From && c->From->Tool == tool ? c->From
                               : c->To && c->To->Tool == tool   ? c->To
                                                                : nullptr;
      // Only a newer result is handed over: a Stamp of 7 against an InputStamp of 5 adds the
      // flags, and the same 7 again adds nothing. Flags are or-ed in, so changes the receiver has
      // not dealt with yet are kept.
      if (origin && origin->Stamp > port->InputStamp) {
        port->InputFlags |= origin->ChangeFlags;
        port->InputStamp = origin->Stamp;
      }
    }
    YToolClass *cls = (YToolClass *)downstream->Header.Class;
    // The call comes after all ports of this peer are updated, so the tool sees its new input
    // flags together.
    if (downstream->AutoExecute && cls && cls->InputChanged)
      cls->InputChanged(downstream, 1);
  }
  // The flags are cleared only after all peers are served, because one output port can feed
  // several tools.
  for (int64_t i = 0; i < tool->Interfaces_Count; i++) {
    tool->Interfaces[i]->ChangeFlags = 0;
    tool->Interfaces[i]->Stamp = 0;
  }
}

// Overwrites the record without freeing its Block, so it is for new or cleared records.
void YInterface_Init(YInterface *interface)
{
  if (!interface)
    return;
  memset((void *)interface, 0, sizeof(*interface));
  interface->Active = 1;
}

// Leaves Active at 0 as well; the record needs YInterface_Init before it counts as active again.
void YInterface_Clear(YInterface *interface)
{
  if (!interface)
    return;
  free(interface->Block);
  memset((void *)interface, 0, sizeof(*interface));
}
