// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/rules/place_before_state.h"

void TestPreviousWordIsPlace(NormaliserContext&, int, uint16_t& isPlace) { isPlace = 0; }
