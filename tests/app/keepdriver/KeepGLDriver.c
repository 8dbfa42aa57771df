/* Preloaded into the main program by its start-up test under the leak
   checker. Mesa unloads its driver when the program closes its display at
   exit, and the memory the driver keeps for the life of the process can
   then no longer be told apart by the library it comes from. Keeping the
   driver loaded leaves that memory reachable from it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <link.h>
#include <string.h>

int dlclose(void *handle)
{
  static int (*next)(void *);
  if (!next)
    next = (int (*)(void *))dlsym(RTLD_NEXT, "dlclose");
  struct link_map *map = NULL;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
      strstr(map->l_name, "_dri.so"))
    return 0;
  return next(handle);
}
