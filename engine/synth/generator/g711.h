// G.711 mu-law and A-law encoders of signed 16-bit samples.
#pragma once

#include <cstdint>

// Index of the first segment end that is at least value, or count when none is.
int FindCompandingSegment(int32_t value, const int16_t* table, int count);
uint8_t EncodeMuLaw(int32_t sample);
uint8_t EncodeALaw(int32_t sample);
