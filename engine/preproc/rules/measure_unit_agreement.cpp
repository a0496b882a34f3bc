// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/rules/measure_unit_agreement.h"

void InflectMeasureUnit(NormaliserContext&, int) {}
