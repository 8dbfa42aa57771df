// Fuzzes the XML tree reader and the pull reader on the same bytes, and
// writes the tree that was read.
#include <stdint.h>
#include <stdio.h>
#include <unistd.h>

#include "ycore/Xml.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
  freopen("/dev/null", "w", stdout);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  FILE *f = fmemopen(nullptr, size + 1, "w+b");
  if (!f)
    return 0;
  fwrite(data, 1, size, f);
  fflush(f);
  // fmemopen reports its whole size as content: a zero byte ends the data.
  int result = 0;
  XmlDoc *doc = XmlDoc_LoadFromFile(nullptr, f, &result);
  if (doc && doc->Root)
    XmlDoc_SaveToFileEnc("/dev/null", doc);
  XmlDoc_Free(doc);

  XmlTextReader *reader = XmlTextReader_NewFromFile(nullptr, f);
  for (int i = 0; reader && i < 100000; i++) {
    XmlTextReader_Read(reader);
    if (XmlTextReader_NodeType(reader) == 0)
      break;
    XmlTextReader_Name(reader);
    for (int a = 0; a < 1000 && XmlTextReader_MoveToNextAttribute(reader) == 1; a++) {
      XmlTextReader_ConstName(reader);
      XmlTextReader_ConstValue(reader);
    }
  }
  XmlTextReader_Free(reader);
  fclose(f);
  return 0;
}
