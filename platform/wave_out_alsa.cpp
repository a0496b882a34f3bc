// ALSA playback. The PCM runs non-blocking and only the device's worker touches it once it is
// open: the worker writes the queued buffers in order, follows the play-out with snd_pcm_delay
// (a buffer is done once every frame of it has left the delay, or the stream ran dry), and
// reports buffers done in order. Pause drops what has not been played and remembers where the
// sound stopped, so that Restart writes it again from there; Reset drops it for good. ALSA's own
// error messages are kept off stderr: failures reach the engine as results only.
#include "platform/wave_out_alsa.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <thread>

#include "platform/alsa_library.h"
#include "platform/wave_out_threaded.h"

namespace platform {
namespace {

constexpr unsigned kBufferMicroseconds = 250000;
constexpr unsigned kPeriodMicroseconds = 25000;
// How often the worker looks at the play-out while sound is queued.
constexpr auto kPlayPollInterval = std::chrono::milliseconds(5);

// The library's functions: called only after an entry point below has found the library loaded.
const AlsaLibrary& Lib() { return *Alsa(); }

void DiscardAlsaMessage(const char*, int, const char*, int, const char*, va_list) {}


// While it lives, the ALSA calls of this thread report their errors to nobody (ALSA's default
// handler would print them on stderr); the handler is the thread's own, so the host's is kept.
class QuietAlsa {
public:
    QuietAlsa() : previous_(Lib().lib_error_set_local(DiscardAlsaMessage)) {}
    ~QuietAlsa() { Lib().lib_error_set_local(previous_); }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    snd_local_error_handler_t previous_;
};

snd_pcm_format_t AlsaFormat(WaveEncoding encoding)
{
    switch (encoding) {
    case WaveEncoding::Linear16: return SND_PCM_FORMAT_S16_LE;
    case WaveEncoding::Linear8: return SND_PCM_FORMAT_U8;
    case WaveEncoding::MuLaw: return SND_PCM_FORMAT_MU_LAW;
    case WaveEncoding::ALaw: return SND_PCM_FORMAT_A_LAW;
    }
    return SND_PCM_FORMAT_UNKNOWN;
}

// Restricts the hardware parameters to the format (mono, exact rate); with `apply` it also
// chooses the buffer and installs the parameters. 0 or a negative ALSA error.
int ConfigureHardware(snd_pcm_t* pcm, const WaveFormat& format, bool apply)
{
    snd_pcm_hw_params_t* params = nullptr;
    int error = Lib().pcm_hw_params_malloc(&params);
    if (error < 0)
        return error;
    unsigned rate = format.sampleRate;
    if ((error = Lib().pcm_hw_params_any(pcm, params)) >= 0 &&
        (error = Lib().pcm_hw_params_set_rate_resample(pcm, params, 1)) >= 0 &&
        (error = Lib().pcm_hw_params_set_access(pcm, params, SND_PCM_ACCESS_RW_INTERLEAVED)) >= 0 &&
        (error = Lib().pcm_hw_params_set_format(pcm, params, AlsaFormat(format.encoding))) >= 0 &&
        (error = Lib().pcm_hw_params_set_channels(pcm, params, 1)) >= 0 &&
        (error = Lib().pcm_hw_params_set_rate(pcm, params, rate, 0)) >= 0 && apply) {
        unsigned buffer = kBufferMicroseconds;
        unsigned period = kPeriodMicroseconds;
        int direction = 0;
        Lib().pcm_hw_params_set_buffer_time_near(pcm, params, &buffer, &direction);
        direction = 0;
        Lib().pcm_hw_params_set_period_time_near(pcm, params, &period, &direction);
        error = Lib().pcm_hw_params(pcm, params);
    }
    Lib().pcm_hw_params_free(params);
    return error < 0 ? error : 0;
}

WaveResult OpenResult(int error)
{
    if (error == -EBUSY || error == -EAGAIN)
        return WaveResult::Busy;
    return error < 0 ? WaveResult::Failed : WaveResult::Ok;
}

class AlsaWaveOut final : public ThreadedWaveOut {
public:
    AlsaWaveOut(snd_pcm_t* pcm, const WaveFormat& format, WaveDoneCallback callback, uintptr_t userData)
        : ThreadedWaveOut(format, callback, userData), pcm_(pcm), frameBytes_(BytesPerSample(format.encoding))
    {
    }
    ~AlsaWaveOut() override { Close(); }

    bool Start() { return StartWorker(); }

private:
    // A queued buffer, with its place in the stream once writing has begun.
    struct Playing {
        WaveHeader* header;
        uint32_t frames;
        uint32_t written = 0;
        bool started = false;
        uint64_t start = 0;  // stream frame of its first frame
    };

    void Run() override
    {
        QuietAlsa quiet;
        std::deque<Playing> playing;
        std::deque<WaveHeader*> done;
        bool paused = false;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            if (ResetPending()) {
                DropStream();
                written_ = 0;
                played_ = 0;
                for (const Playing& entry : playing)
                    done.push_back(entry.header);
                playing.clear();
                paused = false;
                if (FinishReset(lock, std::move(done)))
                    return;
                done.clear();
                continue;
            }
            if (PauseChangePending()) {
                if (PauseWanted() && !paused) {
                    FollowPlayOut(playing, done);
                    StopWhereHeard(playing);
                }
                paused = PauseWanted();
                AcknowledgePause();
            }
            for (WaveHeader* header : TakeIncoming())
                playing.push_back(Playing{header, header->length / frameBytes_});
            if (!paused) {
                WriteQueued(playing);
                FollowPlayOut(playing, done);
            }
            if (!done.empty()) {
                ReportAll(lock, done);
                continue;
            }
            if (paused || playing.empty())
                wake_.wait(lock);
            else
                wake_.wait_for(lock, kPlayPollInterval);
        }
    }

    // Writes as much of the queued sound as the PCM takes now.
    void WriteQueued(std::deque<Playing>& playing)
    {
        if (broken_)
            return;
        for (Playing& entry : playing) {
            if (!entry.started) {
                entry.started = true;
                entry.start = written_;
            }
            while (entry.written < entry.frames) {
                const uint8_t* data = entry.header->data + size_t{entry.written} * frameBytes_;
                const snd_pcm_sframes_t put = Lib().pcm_writei(pcm_, data, entry.frames - entry.written);
                if (put > 0) {
                    entry.written += static_cast<uint32_t>(put);
                    written_ += static_cast<uint64_t>(put);
                    sincePrepare_ += static_cast<uint64_t>(put);
                    continue;
                }
                if (put == 0 || put == -EAGAIN)
                    goto full;
                if (!Recover(static_cast<int>(put)))
                    return;
            }
        }
    full:
        // A stream shorter than the start threshold would never start by itself.
        if (sincePrepare_ > 0 && Lib().pcm_state(pcm_) == SND_PCM_STATE_PREPARED)
            Lib().pcm_start(pcm_);
    }

    // Advances played_ from the stream's delay and moves the buffers wholly played to `done`.
    void FollowPlayOut(std::deque<Playing>& playing, std::deque<WaveHeader*>& done)
    {
        if (!broken_) {
            switch (Lib().pcm_state(pcm_)) {
            case SND_PCM_STATE_RUNNING:
            case SND_PCM_STATE_PREPARED:
            case SND_PCM_STATE_DRAINING: {
                snd_pcm_sframes_t delay = 0;
                const int error = Lib().pcm_delay(pcm_, &delay);
                if (error < 0) {
                    Recover(error);
                    break;
                }
                const uint64_t pending = std::min<uint64_t>(delay < 0 ? 0 : static_cast<uint64_t>(delay), sincePrepare_);
                played_ = std::max(played_, written_ - pending);
                break;
            }
            case SND_PCM_STATE_XRUN: Recover(-EPIPE); break;
            case SND_PCM_STATE_SUSPENDED: Recover(-ESTRPIPE); break;
            default: broken_ = true; break;
            }
        }
        // A failed device plays nothing more: every buffer is returned rather than left hanging.
        if (broken_)
            played_ = written_ = ~uint64_t{0} >> 1;
        while (!playing.empty()) {
            const Playing& front = playing.front();
            const bool heard = front.started && front.written == front.frames && front.start + front.frames <= played_;
            if (!heard && !broken_)
                break;
            done.push_back(front.header);
            playing.pop_front();
        }
    }

    // A stream that ran dry has played everything written; a suspended one is resumed. False
    // (and the device broken) for any other error.
    bool Recover(int error)
    {
        if (error == -ESTRPIPE) {
            int resumed;
            for (int tries = 0; (resumed = Lib().pcm_resume(pcm_)) == -EAGAIN && tries < 50; ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            error = resumed < 0 ? -EPIPE : 0;
        }
        if (error == -EPIPE || error == 0) {
            played_ = written_;
            if (error == -EPIPE && Lib().pcm_prepare(pcm_) < 0) {
                broken_ = true;
                return false;
            }
            sincePrepare_ = 0;
            return true;
        }
        broken_ = true;
        return false;
    }

    // Pausing: drop what has not been heard and rewind the buffers to the point heard last.
    void StopWhereHeard(std::deque<Playing>& playing)
    {
        DropStream();
        written_ = played_;
        for (Playing& entry : playing) {
            if (!entry.started)
                continue;
            if (entry.start >= played_) {
                entry.started = false;
                entry.written = 0;
            } else {
                entry.written = static_cast<uint32_t>(std::min<uint64_t>(entry.frames, played_ - entry.start));
            }
        }
    }

    void DropStream()
    {
        if (broken_)
            return;
        Lib().pcm_drop(pcm_);
        if (Lib().pcm_prepare(pcm_) < 0)
            broken_ = true;
        sincePrepare_ = 0;
    }

    void ReleaseDevice() override
    {
        QuietAlsa quiet;
        if (pcm_ != nullptr)
            Lib().pcm_close(pcm_);
        pcm_ = nullptr;
    }

    snd_pcm_t* pcm_;
    const uint32_t frameBytes_;
    uint64_t written_ = 0;       // stream frames handed to the PCM
    uint64_t played_ = 0;        // stream frames heard
    uint64_t sincePrepare_ = 0;  // frames written since the PCM was last prepared
    bool broken_ = false;
};

}  // namespace

bool AlsaWaveOutQueryFormat(const std::string& pcmName, const WaveFormat& format)
{
    if (!IsSupportedWaveFormat(format) || Alsa() == nullptr)
        return false;
    QuietAlsa quiet;
    snd_pcm_t* pcm = nullptr;
    const int error = Lib().pcm_open(&pcm, pcmName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error < 0)
        return OpenResult(error) == WaveResult::Busy;
    const bool accepted = ConfigureHardware(pcm, format, false) == 0;
    Lib().pcm_close(pcm);
    return accepted;
}

WaveResult AlsaWaveOutOpen(const std::string& pcmName, const WaveFormat& format, WaveDoneCallback callback,
                           uintptr_t userData, std::unique_ptr<WaveOut>& out)
{
    out.reset();
    if (!IsSupportedWaveFormat(format) || Alsa() == nullptr)
        return WaveResult::Failed;
    QuietAlsa quiet;
    snd_pcm_t* pcm = nullptr;
    const int error = Lib().pcm_open(&pcm, pcmName.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    if (error < 0)
        return OpenResult(error);
    if (ConfigureHardware(pcm, format, true) < 0) {
        Lib().pcm_close(pcm);
        return WaveResult::Failed;
    }
    auto device = std::make_unique<AlsaWaveOut>(pcm, format, callback, userData);
    if (!device->Start())
        return WaveResult::Failed;  // the destructor closes the PCM
    out = std::move(device);
    return WaveResult::Ok;
}

namespace {

// The ALSA card number of the index-th card, or -1.
int CardNumber(int32_t index)
{
    if (index < 0 || Alsa() == nullptr)
        return -1;
    QuietAlsa quiet;
    int card = -1;
    for (int32_t seen = 0; Lib().card_next(&card) == 0 && card >= 0; ++seen) {
        if (seen == index)
            return card;
    }
    return -1;
}

}  // namespace

int32_t AlsaCardCount()
{
    if (Alsa() == nullptr)
        return 0;
    QuietAlsa quiet;
    int32_t count = 0;
    int card = -1;
    while (Lib().card_next(&card) == 0 && card >= 0)
        ++count;
    return count;
}

std::string AlsaCardPcmName(int32_t index)
{
    const int card = CardNumber(index);
    return card < 0 ? std::string() : "plughw:" + std::to_string(card) + ",0";
}

std::string AlsaCardDisplayName(int32_t index)
{
    const int card = CardNumber(index);
    if (card < 0)
        return {};
    QuietAlsa quiet;
    char* name = nullptr;
    if (Lib().card_get_name(card, &name) < 0 || name == nullptr)
        return "card " + std::to_string(card);
    std::string result = name;
    std::free(name);
    return result;
}

}  // namespace platform
