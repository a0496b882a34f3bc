// Loads libasound.so.2 once and binds the functions of AlsaLibrary. The library stays loaded for
// the life of the process (it is never closed, so bound functions stay valid on every thread).
#include "platform/alsa_library.h"

#include <dlfcn.h>

namespace platform {
namespace {

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool Load(AlsaLibrary& a) {
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    const bool bound =
        Bind(library, "snd_pcm_open", a.pcm_open) && Bind(library, "snd_pcm_close", a.pcm_close) &&
        Bind(library, "snd_pcm_prepare", a.pcm_prepare) && Bind(library, "snd_pcm_start", a.pcm_start) &&
        Bind(library, "snd_pcm_drop", a.pcm_drop) && Bind(library, "snd_pcm_resume", a.pcm_resume) &&
        Bind(library, "snd_pcm_state", a.pcm_state) && Bind(library, "snd_pcm_delay", a.pcm_delay) &&
        Bind(library, "snd_pcm_writei", a.pcm_writei) &&
        Bind(library, "snd_pcm_hw_params_malloc", a.pcm_hw_params_malloc) &&
        Bind(library, "snd_pcm_hw_params_free", a.pcm_hw_params_free) &&
        Bind(library, "snd_pcm_hw_params_any", a.pcm_hw_params_any) &&
        Bind(library, "snd_pcm_hw_params_set_rate_resample", a.pcm_hw_params_set_rate_resample) &&
        Bind(library, "snd_pcm_hw_params_set_access", a.pcm_hw_params_set_access) &&
        Bind(library, "snd_pcm_hw_params_set_format", a.pcm_hw_params_set_format) &&
        Bind(library, "snd_pcm_hw_params_set_channels", a.pcm_hw_params_set_channels) &&
        Bind(library, "snd_pcm_hw_params_set_rate", a.pcm_hw_params_set_rate) &&
        Bind(library, "snd_pcm_hw_params_set_buffer_time_near", a.pcm_hw_params_set_buffer_time_near) &&
        Bind(library, "snd_pcm_hw_params_set_period_time_near", a.pcm_hw_params_set_period_time_near) &&
        Bind(library, "snd_pcm_hw_params", a.pcm_hw_params) && Bind(library, "snd_card_next", a.card_next) &&
        Bind(library, "snd_card_get_name", a.card_get_name) &&
        Bind(library, "snd_lib_error_set_local", a.lib_error_set_local);
    if (!bound) dlclose(library);
    return bound;
}

}  // namespace

const AlsaLibrary* Alsa() {
    static AlsaLibrary library{};
    static const bool loaded = Load(library);
    return loaded ? &library : nullptr;
}

}  // namespace platform
