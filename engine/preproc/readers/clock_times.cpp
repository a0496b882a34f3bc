// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/clock_times.h"

void ReadClockTime(NormaliserContext&, int) {}
