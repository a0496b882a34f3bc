// The speaker picture of the speaker buttons, the window icon and the About box, drawn in code.
#pragma once

#include <QIcon>

QIcon SpeakerIcon();
