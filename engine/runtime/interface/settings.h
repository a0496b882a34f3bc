// Settings of an instance and the settings prefix: the in-band commands put in front of every
// queued or saved text so that the escape parser applies the settings of that moment.
#pragma once

#include <cstdint>

#include "engine/runtime/interface/engine_instance.h"

// Bytes a caller adds to a text's length for the destination of BuildSettingsPrefix; the longest
// prefix takes 30.
inline constexpr uint32_t kSettingsPrefixRoom = 41;

// Writes the settings prefix (without text or NUL) into destination and returns its length.
uint32_t WriteSettingsPrefix(char* destination, const EngineInstance& instance);

// Writes the settings prefix and then text with its NUL into destination, which holds at least
// strlen(text) + kSettingsPrefixRoom bytes.
void BuildSettingsPrefix(const char* text, char* destination, const EngineInstance& instance);

// Posts a live change of speed, volume or pitch to the running worker: value before flag.
void PostSpeedChange(EngineInstance& instance, uint16_t speed);
void PostVolumeChange(EngineInstance& instance, uint16_t volume);
void PostPitchChange(EngineInstance& instance, uint16_t pitch);
