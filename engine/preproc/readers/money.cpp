// Stand-in until this reader is built: it makes no reading and changes nothing.
#include "engine/preproc/readers/money.h"

void ReadMoneyAmount(NormaliserContext&, int) {}
