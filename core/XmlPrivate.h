// Shared between the XML tree reader, writer and pull reader.
#ifndef CORE_XMLPRIVATE_H
#define CORE_XMLPRIVATE_H

#include <string>

// Replaces the five predefined entities and numeric character references by
// the characters they stand for; anything else is kept as it is.
std::string _Xml_DecodeEntities(const std::string &text);

#endif
