/* Tools: data-flow nodes with typed ports (tool interfaces), connections
   between output and input ports, execution and propagation of results to
   connected tools; and the object-output record of scene objects. */
#ifndef YCORE_TOOL_H
#define YCORE_TOOL_H

#include "ycore/Defs.h"
#include "ycore/Object.h"
#include "ycore/Resource.h"

Y_BEGIN_DECLS

typedef struct YTool YTool;
typedef struct YToolInterface YToolInterface;
typedef struct YToolConnection YToolConnection;

/* Port directions (bits). */
enum { YTOOL_INPUT = 0x1, YTOOL_OUTPUT = 0x2 };

/* Connection flags. */
enum { YTOOLCONNECTION_NAME_BORROWED = 0x02 };

/* A connection between two ports; one reference per port place holding it. */
struct YToolConnection {
  char *Name;                    /* released with the last reference unless borrowed */
  int32_t RefCnt;
  uint8_t Flags;
  YToolInterface *From;
  YToolInterface *To;
};

/* A port of a tool. */
struct YToolInterface {
  YResource Description;         /* name, type, offset of the value in the tool; class of OBJECT */
  uint32_t ChangeFlags;          /* output ports: flags of the last result */
  int64_t Stamp;                 /* output ports: time of the last result, microseconds */
  YTool *Tool;                   /* the owner */
  YToolConnection *Connection;   /* the single connection of an input port */
  YToolInterface *Peer;          /* the port at its other end */
  uint32_t InputFlags;           /* input ports: flags gathered from upstream results */
  int64_t InputStamp;            /* newest upstream result taken */
  YToolConnection **Connections; /* output ports' connections */
  int64_t Connections_Count;
  int32_t Direction;             /* YTOOL_INPUT, YTOOL_OUTPUT */
};

/* A connected tool and the connections between the two. */
typedef struct YToolPeer {
  YTool *Tool;
  YToolConnection **Connections; /* not counted as references */
  int64_t Connections_Count;
} YToolPeer;

struct YTool {
  YObject Header;
  YToolInterface **Interfaces;   /* step list, step 8 */
  int64_t Interfaces_Count;
  int64_t Interfaces_CountAllocated;
  YToolPeer *Peers;
  int64_t Peers_Count;
  uint8_t CacheResult;           /* false: the result is dropped after each execution */
  uint8_t AutoExecute;           /* an input change executes the tool */
  uint8_t Enabled;               /* true after initialisation; the derived classes' */
  uint8_t AutoPropagate;         /* true: an automatic execution propagates its result */
  YObject *Held[2];              /* references released when the tool is freed */
};

typedef void (*YToolOperationFunc)(YTool *tool);
typedef int (*YToolExecuteFunc)(YTool *tool, int argument);
typedef void (*YToolFreeCacheFunc)(YTool *tool);
typedef int (*YToolConnectionsFunc)(YTool *tool);
typedef int (*YToolInputChangedFunc)(YTool *tool, int propagate);

/* The class record of tools: the class fields, then the tool slots. */
typedef struct YToolClass {
  YClass Class;
  YToolOperationFunc Operation;  /* never called by the tool functions */
  YToolExecuteFunc Execute;
  YToolFreeCacheFunc FreeCache;
  YToolConnectionsFunc Connections;
  YToolInputChangedFunc InputChanged;
} YToolClass;

extern YToolClass YTool_class;

YTool *YTool_New(YClass *cls);
YToolInterface *YTool_InterfaceNew(YTool *owner, const YResource *description);
YToolInterface *YTool_AddInterface(YTool *tool, const YResource *description, int32_t direction);
void YToolInterface_Free(YToolInterface *port);
YToolConnection *YToolConnection_New(void);
void YToolConnection_Free(YToolConnection *connection);
/* 0 connected, 1 already connected, 2/3 the input-only first/second port
   has its connection, 4 directions don't fit, 5 types or classes don't fit,
   -60 no memory. */
int YTool_InterfacesConnect(YToolInterface *a, YToolInterface *b);
/* The connection's references left (0: finished), or -20/-138 when the
   second port did not hold it. */
int YTool_InterfacesDisconnect(YToolConnection *connection);
int YTool_Execute(YTool *tool, int propagate, int argument);
void YTool_PropagateResult(YTool *tool);

/* The object-output record of scene objects: the input port of a
   dependant. Its fields belong to the scene library. */
typedef struct YInterface YInterface;
typedef uint32_t (*YInterfaceChangedFunc)(YInterface *interface, void *inputs);
struct YInterface {
  void *Block;                   /* owned; released by YInterface_Clear */
  YObject *Owner;                /* the dependant */
  void *Component;               /* the owner component, or the owner's data */
  YInterfaceChangedFunc InputChanged;
  uint32_t PendingChanges;       /* changes collected while not reacting */
  uint8_t AlwaysNotify;          /* called even while the source's outputs are disabled */
  int32_t Active;                /* 1 after YInterface_Init */
};

void YInterface_Init(YInterface *interface);
void YInterface_Clear(YInterface *interface);

Y_END_DECLS

#endif
