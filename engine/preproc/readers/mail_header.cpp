// Stand-in until the mail reader is built: every line is body text, passed on unchanged.
#include "engine/preproc/readers/mail_header.h"

MailAction ClassifyMailLine(NormaliserContext&) { return kMailBodyText; }
