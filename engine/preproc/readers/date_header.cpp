// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/date_header.h"

void RewriteDateLine(NormaliserContext&) {}

void AppendDayOrdinalSuffix(std::string&) {}
