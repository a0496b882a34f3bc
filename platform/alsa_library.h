// The ALSA library, loaded on first use (libasound.so.2 through dlopen) instead of at process start:
// a process that never plays on a sound card (file output, caller pull) neither maps nor relocates
// it. Only the functions the wave-out backend calls are bound, under their names without "snd_".
#pragma once

#include <alsa/asoundlib.h>

namespace platform {

struct AlsaLibrary {
    decltype(&::snd_pcm_open) pcm_open;
    decltype(&::snd_pcm_close) pcm_close;
    decltype(&::snd_pcm_prepare) pcm_prepare;
    decltype(&::snd_pcm_start) pcm_start;
    decltype(&::snd_pcm_drop) pcm_drop;
    decltype(&::snd_pcm_resume) pcm_resume;
    decltype(&::snd_pcm_state) pcm_state;
    decltype(&::snd_pcm_delay) pcm_delay;
    decltype(&::snd_pcm_writei) pcm_writei;
    decltype(&::snd_pcm_hw_params_malloc) pcm_hw_params_malloc;
    decltype(&::snd_pcm_hw_params_free) pcm_hw_params_free;
    decltype(&::snd_pcm_hw_params_any) pcm_hw_params_any;
    decltype(&::snd_pcm_hw_params_set_rate_resample) pcm_hw_params_set_rate_resample;
    decltype(&::snd_pcm_hw_params_set_access) pcm_hw_params_set_access;
    decltype(&::snd_pcm_hw_params_set_format) pcm_hw_params_set_format;
    decltype(&::snd_pcm_hw_params_set_channels) pcm_hw_params_set_channels;
    decltype(&::snd_pcm_hw_params_set_rate) pcm_hw_params_set_rate;
    decltype(&::snd_pcm_hw_params_set_buffer_time_near) pcm_hw_params_set_buffer_time_near;
    decltype(&::snd_pcm_hw_params_set_period_time_near) pcm_hw_params_set_period_time_near;
    decltype(&::snd_pcm_hw_params) pcm_hw_params;
    decltype(&::snd_card_next) card_next;
    decltype(&::snd_card_get_name) card_get_name;
    // alsa/error.h declares it outside its extern "C" block, so it is bound by its C name.
    snd_local_error_handler_t (*lib_error_set_local)(snd_local_error_handler_t handler);
};

// The library with every function bound, loaded by the first call (from any thread); nullptr when
// libasound.so.2 or one of the functions is missing, and then in every later call too.
const AlsaLibrary* Alsa();

}  // namespace platform
