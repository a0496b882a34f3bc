// tts_GetData, tts_Jump and the caller-pull worker. The caller and the worker meet through
// dataReadyEvent (the worker waits for a buffer, or has handed one back) and bufferSuppliedEvent
// (a new buffer, or a stop); the pull fields are written by each side only while the other waits.
// Every exit of the worker leaves dataReadyEvent set once speaking is clear, so a caller never
// waits for a worker that has gone. While the worker waits for the next blocking buffer it lends
// its run (PullRun): the blocking tts_GetData carries out the same steps on its own thread, with no
// thread woken, and leaves the run to the worker only at the end of a text, a stop or an index
// marker, which the worker handles as it would have.
#include "engine/runtime/output/caller_pull.h"

#include <memory>

#include "engine/core/command_executor.h"
#include "engine/core/engine_context.h"
#include "engine/runtime/interface/engine_instance.h"
#include "engine/runtime/input/input_feeder.h"
#include "engine/runtime/input/input_nodes.h"
#include "engine/runtime/input/input_splitter.h"
#include "engine/runtime/interface/instance_table.h"
#include "engine/runtime/job_context.h"
#include "engine/runtime/input/normaliser_feed.h"
#include "engine/core/scheduler.h"
#include "engine/runtime/interface/speaking.h"
#include "engine/runtime/tts.h"
#include "engine/runtime/output/pull_block.h"
#include "engine/runtime/output/pull_run.h"
#include "engine/runtime/output/wave_output.h"

namespace {

using platform::CriticalSectionGuard;

constexpr uint32_t kRingBytes = CommandRing::kSize;
constexpr uint8_t kEscape = 0x1B;
// A forwarded command: ESC, its letter, a count byte and at most four argument bytes.
constexpr uint32_t kCommandHead = 3;
constexpr uint8_t kMaxArgumentBytes = 4;
constexpr uint32_t kMaxCommandBytes = kCommandHead + kMaxArgumentBytes;
// Once the ring has wrapped, the oldest bytes may be the tail of a command whose start has been
// overwritten; a jump goes no further back than past such a tail.
constexpr uint32_t kOldestTailBytes = kMaxCommandBytes - 1;

constexpr uint32_t kMinPullBytes = 400;
constexpr uint32_t kDataReadyWaitMs = 2000;
// A blocked tts_GetData looks this often whether the worker is still there.
constexpr uint32_t kPullPollMs = 20;

bool IsAsciiLetter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// The ring's bytes by age: age 0 is the oldest byte still held, `end` the write index.
class RingView {
public:
    explicit RingView(const CommandRing& ring)
        : ring_(ring), oldest_(ring.wrapped ? (ring.write + 1) % kRingBytes : 0) {
        end_ = Age(ring.write);
        floor_ = ring.wrapped ? (kOldestTailBytes < end_ ? kOldestTailBytes : end_) : 0;
    }

    uint32_t Age(uint32_t position) const { return (position + kRingBytes - oldest_) % kRingBytes; }
    uint32_t Position(uint32_t age) const { return (oldest_ + age) % kRingBytes; }
    uint8_t At(uint32_t age) const { return ring_.bytes[Position(age)]; }
    uint32_t End() const { return end_; }
    uint32_t Floor() const { return floor_; }
    bool Wrapped() const { return ring_.wrapped != 0; }
    // The age of a position, no later than the write index.
    uint32_t Clamp(uint32_t position) const {
        const uint32_t age = Age(position);
        return age > end_ ? end_ : age;
    }

    // The length of the forwarded command that starts at age, or 0.
    uint32_t CommandStartingAt(uint32_t age) const {
        return InsideEarlierCommand(age) ? 0 : CommandAt(age);
    }
    // The start of the forwarded command that covers age, or age itself.
    uint32_t StartOfCommandAt(uint32_t age) const {
        const int64_t start = CoveringCommand(age);
        return start < 0 ? age : uint32_t(start);
    }

    // True when the byte is text: no forwarded command covers it.
    bool IsText(uint32_t age) const { return age < end_ && CoveringCommand(age) < 0; }
    bool IsTextBlank(uint32_t age) const { return IsText(age) && At(age) == ' '; }

    // The nearest text byte before or after age, or -1.
    int PreviousText(uint32_t age) const {
        while (age > floor_) {
            --age;
            if (IsText(age)) return At(age);
        }
        return -1;
    }
    int NextText(uint32_t age) const {
        while (++age < end_) {
            if (IsText(age)) return At(age);
        }
        return -1;
    }

private:
    // The length of a command that starts at age, or 0.
    uint32_t CommandAt(uint32_t age) const {
        if (age + 2 >= end_ || At(age) != kEscape || !IsAsciiLetter(At(age + 1))) return 0;
        const uint8_t n = At(age + 2);
        if (n > kMaxArgumentBytes || age + kCommandHead + n > end_) return 0;
        return kCommandHead + n;
    }
    // An ESC among an earlier command's argument bytes starts nothing.
    bool InsideEarlierCommand(uint32_t start) const {
        for (uint32_t j = 1; j < kMaxCommandBytes && j <= start; ++j) {
            if (CommandAt(start - j) > j) return true;
        }
        return false;
    }
    int64_t CoveringCommand(uint32_t age) const {
        for (uint32_t j = 0; j < kMaxCommandBytes && j <= age; ++j) {
            const uint32_t start = age - j;
            if (CommandAt(start) > j && !InsideEarlierCommand(start)) return start;
        }
        return -1;
    }

    const CommandRing& ring_;
    uint32_t oldest_;
    uint32_t end_ = 0;
    uint32_t floor_ = 0;
};

JumpMove Land(const RingView& view, uint32_t age) {
    JumpMove move;
    move.readIndex = view.Position(age);
    return move;
}

// Up to the write index: stage 1 waits there; the jump waits with it unless no more text comes.
JumpMove LandAtWrite(const RingView& view, bool waits) {
    JumpMove move = Land(view, view.End());
    move.starved = true;
    move.active = waits;
    return move;
}

JumpMove MoveCharacters(const RingView& view, uint32_t from, int32_t& count, bool textRingDrained) {
    int64_t target;
    if (count < 0) {
        target = int64_t(from) + count;
        if (target < int64_t(view.Floor())) target = view.Floor();
    } else {
        const uint32_t available = view.End() - from;
        if (uint32_t(count) > available) {
            count -= int32_t(available);
            return LandAtWrite(view, !textRingDrained);
        }
        target = int64_t(from) + count;
    }
    uint32_t age = uint32_t(target);
    // The start of an unwrapped ring is the start of the text; anywhere else the reading resumes
    // at the next blank between words.
    const bool textStart = !view.Wrapped() && age == 0;
    if (!textStart) {
        while (age < view.End() && !view.IsTextBlank(age)) ++age;
    }
    return Land(view, age);
}

bool IsBlank(uint8_t b) { return b == ' '; }

// A word boundary is a blank; a sentence boundary a "." followed by a blank (landing on the "."
// going back, on the blank going forth).
bool IsBoundary(const RingView& view, uint32_t age, bool sentences, bool forwards) {
    const uint8_t b = view.At(age);
    if (!sentences) return IsBlank(b);
    if (forwards) return IsBlank(b) && view.PreviousText(age) == '.';
    return b == '.' && view.NextText(age) == ' ';
}

JumpMove MoveBackwards(const RingView& view, uint32_t from, int32_t& count, bool sentences) {
    if (view.End() == 0) return Land(view, 0);
    int64_t lastBoundary = -1;
    bool seenOther = false;
    for (int64_t age = from < view.End() ? from : view.End() - 1; age >= int64_t(view.Floor()); --age) {
        const uint32_t a = uint32_t(age);
        if (!view.IsText(a)) continue;
        if (IsBoundary(view, a, sentences, false)) {
            if (seenOther) {
                lastBoundary = a;
                seenOther = false;
                if (++count == 0) return Land(view, a);
            }
        } else if (!IsBlank(view.At(a))) {
            seenOther = true;
        }
    }
    // The start of the text, or (once wrapped) the oldest byte still held.
    if (!view.Wrapped()) return Land(view, 0);
    return Land(view, lastBoundary >= 0 ? uint32_t(lastBoundary) : view.Floor());
}

JumpMove MoveForwards(const RingView& view, uint32_t from, int32_t& count, bool sentences, bool textRingDrained) {
    int64_t lastBoundary = -1;
    bool seenOther = false;
    for (uint32_t age = from; age < view.End(); ++age) {
        if (!view.IsText(age)) continue;
        if (IsBoundary(view, age, sentences, true)) {
            if (seenOther) {
                lastBoundary = age;
                seenOther = false;
                if (--count == 0) return Land(view, age);
            }
        } else if (!IsBlank(view.At(age))) {
            seenOther = true;
        }
    }
    if (textRingDrained) return LandAtWrite(view, false);
    JumpMove move = Land(view, lastBoundary >= 0 ? uint32_t(lastBoundary) : from);
    move.starved = true;
    move.active = true;
    return move;
}

}  // namespace

JumpMove MoveCommandRingRead(const CommandRing& ring, uint32_t from, uint16_t type, int32_t& count,
                             bool textRingDrained) {
    const RingView view(ring);
    uint32_t start = view.Clamp(from);
    if (start < view.Floor()) start = view.Floor();
    if (type == TTS_JUMP_CHARACTERS) return MoveCharacters(view, start, count, textRingDrained);
    const bool sentences = type == TTS_JUMP_SENTENCES;
    if (count < 0) return MoveBackwards(view, start, count, sentences);
    return MoveForwards(view, start, count, sentences, textRingDrained);
}

namespace {

void StartText(EngineContext& ctx, CurrentText& input) {
    input.position = 0;
    ctx.inputComplete = 0;
    SplitInputText(ctx, input.text, input.length, &input.position);
    FeedText(ctx, true);
}

// A text after one that has been spoken starts on an emptied pipeline and a new synthesiser, as
// when it is spoken alone; the settings and the rings' contents carry over.
void StartNextText(EngineContext& ctx, CurrentText& input) {
    ResetPipeline(ctx, 0);
    StartText(ctx, input);
}

// Takes the first queued text; false when the queue is empty. The caller holds queueLock.
bool TakeFirstText(EngineInstance& instance, CurrentText& input) {
    TextQueue& queue = *instance.textQueue;
    if (queue.Count() == 0) return false;
    input.text = queue.TextAt(0);
    input.length = queue.LengthAt(0);
    return true;
}

// The settings commands between the reading position `from` and a later target, which stage 1
// will not read: carried out on `drain` (the drain's record, where the sound has got to) and noted
// as the drain notes its own, so that a jump back undoes them. A command the reading position
// stands inside may have been met by the drain already; carrying it out again changes nothing.
void PassCommands(EngineContext& ctx, StageRecord& drain, uint32_t from, uint32_t target) {
    const RingView view(ctx.commandRing);
    const uint32_t end = view.Clamp(target);
    for (uint32_t age = view.StartOfCommandAt(view.Clamp(from)); age < end;) {
        const uint32_t length = view.CommandStartingAt(age);
        if (length == 0) {
            ++age;
            continue;
        }
        uint8_t bytes[kMaxArgumentBytes] = {};
        const uint8_t count = view.At(age + 2);
        for (uint8_t i = 0; i < count; ++i) bytes[i] = view.At(age + kCommandHead + i);
        PipelineNode node;
        node.SetKind(NodeKind::Command);
        node.symbol = static_cast<int8_t>(view.At(age + 1));
        FillCommandNode(node, view.At(age + 1), count, bytes);
        const RecordSettings before = SettingsOf(drain);
        ApplySettingsCommand(ctx, drain, node);
        if (!(SettingsOf(drain) == before)) NoteSettingsChangeAt(ctx, view.Position(age), before);
        age += length;
    }
}

bool IsLaterInRing(const CommandRing& ring, uint32_t position, uint32_t than) {
    const RingView view(ring);
    return view.Clamp(position) > view.Clamp(than);
}

// One step of an active jump; returns whether it stays active.
bool CarryOutJump(EngineContext& ctx, PullBlock& output, CurrentText& input, uint16_t type, int32_t& count) {
    if (type == TTS_JUMP_RESTART || type == TTS_JUMP_SKIP) {
        output.Drop(ctx);
        ResetPipeline(ctx, 1);
        FlushNormaliser(ctx);
        if (type == TTS_JUMP_RESTART) {
            StartText(ctx, input);
        } else {
            ctx.inputComplete = 1;
            input.position = input.length;
        }
        ctx.consumedPosition = 0;
        return false;
    }
    if (count == 0) return false;
    output.Drop(ctx);
    // The drain's settings are those where the sound has got to; the reset gives every record the
    // parser's, which may come from later in the text. A jump forward carries out the commands it
    // passes; a jump back undoes those after its target.
    StageRecord drain = ctx.stageRecords[kDrainRecord];
    ResetPipeline(ctx, 0);
    const JumpMove move = MoveCommandRingRead(ctx.commandRing, ctx.consumedPosition, type, count, ctx.textRingDrained);
    if (IsLaterInRing(ctx.commandRing, move.readIndex, ctx.consumedPosition))
        PassCommands(ctx, drain, ctx.consumedPosition, move.readIndex);
    RestoreSettingsAt(ctx, SettingsOf(drain), ctx.consumedPosition, move.readIndex);
    ctx.commandRing.read = move.readIndex;
    ctx.consumedPosition = move.readIndex;
    ctx.stage1Starved = move.starved || ctx.commandRing.read == ctx.commandRing.write ? 1 : 0;
    return move.active;
}

// Under queueLock: the callback of a buffer given with a callback that the worker holds, which is
// then the caller's again, or null.
PullCallback ReleaseHeldBuffer(EngineInstance& instance) {
    if (instance.pullState.load() != kPullHeld) return nullptr;
    instance.pullState.store(kPullIdle);
    return instance.pullCallback;
}

// The worker's last signals once speaking is clear: a caller never waits for a worker that has gone.
void SignalWorkerGone(EngineInstance& instance) {
    instance.bufferSuppliedEvent->Reset();
    instance.dataReadyEvent->Set();
}

// Hands speaking back; afterwards the worker only sets its events and returns. `last` (if any)
// and the callback of every buffer the worker holds unfilled are called with (0 bytes, isLast 1)
// first, while the worker still counts as speaking. After a stop asked from the worker's own
// callback (`fromCallback`) a text queued meanwhile keeps it speaking instead: true.
bool EndPullWorker(EngineInstance& instance, bool dropQueue, PullCallback last = nullptr,
                   bool fromCallback = false) {
    for (;;) {
        if (last != nullptr) last(instance.handle, 0, 1);
        CriticalSectionGuard lock(instance.queueLock);
        last = ReleaseHeldBuffer(instance);
        if (last != nullptr) continue;
        if (fromCallback && GoesOnAfterStopFromCallback(instance)) return true;
        if (dropQueue) instance.textQueue->Clear();
        instance.speaking.store(kSpeakingNone);
        break;
    }
    SignalWorkerGone(instance);
    return false;
}

// The end of a stopped run: tts_Stop empties the queue, unless the stop was asked from this
// worker's own callback, when the worker does it and goes on (true) with a text queued meanwhile.
bool EndStoppedPullRun(EngineInstance& instance, const WorkerThreadMark& mark, PullCallback last = nullptr) {
    const bool fromCallback = mark.StopAskedFromCallback();
    if (fromCallback) FinishStopAskedFromCallback(instance);
    return EndPullWorker(instance, false, last, fromCallback);
}

// Waits for the next buffer or a stop. A stop that came before the worker reset
// bufferSuppliedEvent has left its flag, which is looked at before the wait.
void WaitForBuffer(EngineInstance& instance) {
    if (!instance.stopRequested.load()) instance.bufferSuppliedEvent->Wait();
}

// Hands the buffer back with isLast 1; a buffer given with a callback is the caller's again.
void HandBackLast(EngineInstance& instance, uint32_t bytes) {
    instance.pullDelivered = bytes;
    const PullCallback callback = instance.pullCallback;
    if (callback == nullptr) return;
    instance.pullState.store(kPullIdle);
    callback(instance.handle, bytes, 1);
}

void TakeSuppliedBuffer(EngineInstance& instance, PullBlock& output) {
    output.GiveBuffer(instance.pullBuffer, instance.pullSize);
}

void LendRun(EngineInstance& instance, PullRun& run) {
    CriticalSectionGuard lock(instance.pullRunLock);
    instance.lentPullRun = &run;
}

// Waits while a blocking caller carries the run on; true when it left the run to the worker, its
// buffer taken. The markers it met are reported first, as the worker would have in its step.
bool TakeRunBack(EngineInstance& instance, PullRun& run) {
    CriticalSectionGuard lock(instance.pullRunLock);
    instance.lentPullRun = nullptr;
    const bool left = instance.pullRunLeftToWorker;
    instance.pullRunLeftToWorker = false;
    lock.Leave();
    for (uint32_t i = 0; i < run.heldMarkers.Count(); ++i) ReportIndexMarkerToOwner(run.ctx, run.heldMarkers.At(i));
    run.heldMarkers.Clear();
    return left;
}

// The index marker sink of a pull run: on the caller's thread the marker is held for the worker.
// A marker with no callback to hear it is not held, as it would not be reported.
void ReportPullIndexMarker(EngineContext& ctx, uint32_t marker) {
    PullRun& run = *static_cast<PullRun*>(ctx.indexMarkerSinkData);
    if (!run.drivenByCaller) {
        ReportIndexMarkerToOwner(ctx, marker);
        return;
    }
    if (ctx.owner != nullptr && ctx.owner->indexMarkerCallback.load(std::memory_order_acquire) != nullptr)
        run.heldMarkers.Hold(marker);
}

// Hands the full buffer back and waits for the next one; false when a stop came meanwhile.
// `waitingCallback` becomes the callback of the buffer handed back. While a synchronous caller
// has the buffer the run is lent: its next tts_GetData may carry it on.
bool HandBackFull(EngineInstance& instance, PullRun& run, PullCallback& waitingCallback) {
    const PullCallback callback = instance.pullCallback;
    waitingCallback = callback;
    instance.bufferSuppliedEvent->Reset();
    instance.pullDelivered = run.output.Filled();
    // A buffer given with a callback is the caller's again; a synchronous caller owns it until its
    // tts_GetData returns.
    const bool lent = callback == nullptr;
    if (lent) {
        LendRun(instance, run);
    } else {
        instance.pullState.store(kPullIdle);
    }
    instance.dataReadyEvent->Set();
    // After the hand-over, so that the callback may supply the next buffer itself.
    if (callback != nullptr) callback(instance.handle, run.output.Filled(), 0);
    WaitForBuffer(instance);
    if (lent && TakeRunBack(instance, run)) return true;
    if (instance.stopRequested.load()) return false;
    instance.dataReadyEvent->Reset();
    TakeSuppliedBuffer(instance, run.output);
    return true;
}

enum class PullEnd { Stopped, StoppedWaiting, AllSpoken };

enum class StepEnd { Stopped, Jumping, Stepped };

// One step of the run: the posted changes, a jump, the input and a pipeline step, whose samples
// the output block holds for PassOn. The worker and a blocking caller carry a run on by it alike.
StepEnd StepPull(EngineInstance& instance, PullRun& run) {
    EngineContext& ctx = run.ctx;
    if (instance.stopRequested.load()) return StepEnd::Stopped;
    ApplyPostedChanges(instance, ctx);
    if (!run.jumpActive && instance.jumpPending.load(std::memory_order_acquire)) {
        run.jumpType = instance.jumpType.load();
        run.jumpCount = instance.jumpCount.load();
        instance.jumpPending.store(0);
        run.jumpActive = true;
    }
    if (run.jumpActive) run.jumpActive = CarryOutJump(ctx, run.output, run.input, run.jumpType, run.jumpCount);

    if (!ctx.inputComplete && ctx.textRing.FreeSpace() > kSplitFreeSpace) {
        SplitInputText(ctx, run.input.text, run.input.length, &run.input.position);
    } else if (!ctx.textRingDrained && ctx.stage1Starved) {
        FeedText(ctx, false);
    }
    if (run.jumpActive) return StepEnd::Jumping;

    run.output.BeforeStep(ctx);
    const int step = RunPipelineStep(ctx);
    const bool ended = (step & 1) != 0;
    run.textSpoken = ended && ctx.stage1Starved && ctx.textRingDrained && ctx.inputComplete;
    run.output.AfterStep(ctx, ended);
    if (run.textSpoken && ctx.drainState == kDrainWaiting) FinishDrain(ctx);
    return StepEnd::Stepped;
}

// `waitingCallback` is the callback of the buffer last handed back: after a stop while waiting,
// the caller may already be writing the pull fields for its next buffer.
PullEnd PullQueuedTexts(EngineInstance& instance, PullRun& run, PullCallback& waitingCallback) {
    EngineContext& ctx = run.ctx;
    for (;;) {
        const StepEnd end = StepPull(instance, run);
        if (end == StepEnd::Stopped) return PullEnd::Stopped;
        if (end == StepEnd::Jumping) continue;
        while (run.output.PassOn(ctx)) {
            if (!HandBackFull(instance, run, waitingCallback)) return PullEnd::StoppedWaiting;
        }
        if (run.textSpoken) {
            run.textSpoken = false;
            CriticalSectionGuard lock(instance.queueLock);
            // A text stays queued until it has been spoken, so that a restart can read it again.
            instance.textQueue->RemoveAt(0);
            if (!TakeFirstText(instance, run.input)) return PullEnd::AllSpoken;
            lock.Leave();
            StartNextText(ctx, run.input);
        }
    }
}

enum class NextText { Taken, RunEnded, Stopped };

// Under queueLock: the next queued text, or the end of the run with speaking handed back in the
// same lock (so a text queued later starts a new worker). A buffer given meanwhile with a callback
// comes back first, empty and last, and the queue is looked at again.
NextText TakeNextTextOrEnd(EngineInstance& instance, CurrentText& input) {
    for (;;) {
        PullCallback unfilled = nullptr;
        {
            CriticalSectionGuard lock(instance.queueLock);
            if (instance.stopRequested.load()) return NextText::Stopped;
            if (TakeFirstText(instance, input)) return NextText::Taken;
            unfilled = ReleaseHeldBuffer(instance);
            if (unfilled == nullptr) {
                instance.speaking.store(kSpeakingNone);
                return NextText::RunEnded;
            }
        }
        unfilled(instance.handle, 0, 1);
    }
}

// All queued texts are spoken: the buffer goes back with isLast 1, and a text queued meanwhile
// goes on in the same worker. A synchronous caller still waits on its buffer, which goes on
// filling. A buffer handed back to a callback is the caller's again (it may free it): set ready
// before the callback so that the callback may queue a text and give the next buffer itself, the
// worker writes nothing until a new buffer comes.
NextText EndOfRun(EngineInstance& instance, PullBlock& output, CurrentText& input) {
    const bool byCallback = instance.pullCallback != nullptr;
    if (byCallback) {
        instance.bufferSuppliedEvent->Reset();
        instance.dataReadyEvent->Set();
    }
    HandBackLast(instance, output.Filled());
    const NextText next = TakeNextTextOrEnd(instance, input);
    if (next != NextText::Taken || !byCallback) return next;
    WaitForBuffer(instance);
    if (instance.stopRequested.load()) return NextText::Stopped;
    instance.dataReadyEvent->Reset();
    TakeSuppliedBuffer(instance, output);
    return NextText::Taken;
}

// One run of the worker on a fresh context, from the first buffer given; true when the worker goes
// on with a text queued after a stop asked from its own callback.
bool RunPull(EngineInstance& instance) {
    WorkerThreadMark mark(instance);
    std::unique_ptr<EngineContext> job = NewJobContext();
    if (!job) return EndPullWorker(instance, true);
    EngineContext& ctx = *job;
    ctx.sampleRate = instance.sampleRate;
    ctx.outputFormat = instance.outputFormat;
    PullBlock output;
    if (!output.Attach(ctx)) return EndPullWorker(instance, true);
    instance.bufferSuppliedEvent->Reset();
    instance.dataReadyEvent->Set();
    WaitForBuffer(instance);
    if (instance.stopRequested.load()) return EndStoppedPullRun(instance, mark);
    instance.dataReadyEvent->Reset();
    ctx.owner = &instance;
    PullRun run(ctx, output);
    CurrentText& input = run.input;
    ctx.indexMarkerSink = ReportPullIndexMarker;
    ctx.indexMarkerSinkData = &run;
    ctx.collectPhonemes = 0;
    ctx.renderSamples = 1;
    TakeSuppliedBuffer(instance, output);

    {
        CriticalSectionGuard lock(instance.queueLock);
        if (!TakeFirstText(instance, input)) {
            lock.Leave();
            HandBackLast(instance, 0);
            return EndPullWorker(instance, false);
        }
    }
    ResetVoiceDefaults(ctx);
    ctx.lineMode = instance.lineConditioning;
    ctx.readerEnabled = instance.workerNormaliser;
    if (ctx.readerEnabled) CreateNormaliserReader(ctx);
    StartText(ctx, input);

    for (;;) {
        PullCallback waitingCallback = nullptr;
        const PullEnd end = PullQueuedTexts(instance, run, waitingCallback);
        if (end != PullEnd::AllSpoken) {
            FlushNormaliser(ctx);
            DeleteNormaliserReader(ctx);
            PullCallback last = nullptr;
            if (end == PullEnd::Stopped) {
                HandBackLast(instance, output.Filled());
            } else if (instance.pullState.load() != kPullHeld) {
                // Stopped while waiting: the end is told to the callback of the buffer last handed
                // back, unless a new buffer came, whose own callback hears it.
                last = waitingCallback;
            }
            return EndStoppedPullRun(instance, mark, last);
        }
        const NextText next = EndOfRun(instance, output, input);
        if (next != NextText::Taken) {
            DeleteNormaliserReader(ctx);
            if (next == NextText::Stopped) return EndStoppedPullRun(instance, mark);
            SignalWorkerGone(instance);
            return false;
        }
        StartNextText(ctx, input);
    }
}

}  // namespace

void DataPullThreadProc(EngineInstance& instance) {
    while (RunPull(instance)) {
    }
}

namespace {

enum class CallerRun { Filled, LeftToWorker };

// Carries a lent run on into the caller's buffer, as the worker would from HandBackFull, until
// the buffer is full or something only the worker does comes: the end of a text, a stop, or
// index markers to report on the worker's thread. The caller holds pullRunLock.
CallerRun CarryOnLentRun(EngineInstance& instance, PullRun& run) {
    TakeSuppliedBuffer(instance, run.output);
    run.drivenByCaller = true;
    CallerRun result = CallerRun::LeftToWorker;
    bool passOn = true;
    for (;;) {
        if (passOn) {
            if (run.output.PassOn(run.ctx)) {
                result = CallerRun::Filled;
                break;
            }
            if (run.textSpoken) break;
        }
        const StepEnd end = StepPull(instance, run);
        if (end == StepEnd::Stopped || run.heldMarkers.Count() > 0) break;
        passOn = end == StepEnd::Stepped;
    }
    run.drivenByCaller = false;
    return result;
}

// A blocking tts_GetData on a lent run, under pullRunLock: the buffer filled here, or the run
// left to the worker, which is woken to go on with it (dataReadyEvent is reset first).
bool FillFromLentRun(EngineInstance& instance) {
    if (CarryOnLentRun(instance, *instance.lentPullRun) == CallerRun::Filled) {
        instance.pullDelivered = instance.lentPullRun->output.Filled();
        return true;
    }
    instance.pullRunLeftToWorker = true;
    instance.dataReadyEvent->Reset();
    return false;
}

// tts_GetData once its arguments are checked and pullState is kPullCalling.
TtsStatus SupplyPullBuffer(EngineInstance& instance, uint8_t* buffer, uint32_t size, uint32_t* got,
                           PullCallback callback) {
    if (instance.dataReadyEvent->Wait(kDataReadyWaitMs) == platform::WaitResult::TimedOut) {
        instance.pullState.store(kPullIdle);
        return TTS_ERR_NO_DATA;
    }
    {
        // The worker hands speaking back under this lock: a buffer given here is either taken by
        // it or handed back as it ends.
        CriticalSectionGuard lock(instance.queueLock);
        if (!instance.speaking.load()) {
            instance.pullState.store(kPullIdle);
            return TTS_ERR_NOT_SPEAKING;
        }
        instance.pullSize = size;
        instance.pullDelivered = 0;
        instance.pullBuffer = buffer;
        instance.pullCallback = callback;
        if (callback != nullptr) {
            instance.pullState.store(kPullHeld);
            instance.bufferSuppliedEvent->Set();
            return TTS_OK;
        }
        // While the worker waits with its run lent it neither ends nor hands speaking back. A stop
        // asked already is the worker's to carry out, as when it takes the buffer itself.
        CriticalSectionGuard runLock(instance.pullRunLock);
        if (instance.lentPullRun != nullptr && !instance.stopRequested.load()) {
            lock.Leave();
            if (FillFromLentRun(instance)) {
                runLock.Leave();
                *got = instance.pullDelivered;
                instance.pullState.store(kPullIdle);
                return TTS_OK;
            }
        } else {
            instance.dataReadyEvent->Reset();
        }
        runLock.Leave();
        instance.bufferSuppliedEvent->Set();
    }
    // Wakes when the buffer is handed back, or when the worker has ended in the meantime.
    while (instance.dataReadyEvent->Wait(kPullPollMs) == platform::WaitResult::TimedOut) {
        if (!instance.speaking.load()) break;
    }
    const bool stillSpeaking = instance.speaking.load() != 0;
    *got = instance.pullDelivered;
    instance.pullState.store(kPullIdle);
    return stillSpeaking ? TTS_OK : TTS_ERR_SPEECH_ENDED;
}

}  // namespace

TTS_API TtsStatus tts_GetData(TtsHandle handle, void* buffer, uint32_t size, uint32_t* got, PullCallback callback) {
    if (got != nullptr) *got = 0;
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (instance->device != TTS_DEVICE_PULL) return TTS_ERR_NOT_PULL_DEVICE;
    if (buffer == nullptr) return TTS_ERR_INVALID_PARAMETER;
    if (size < kMinPullBytes) return TTS_ERR_PULL_BUFFER_TOO_SMALL;
    if ((size & 1) != 0 && instance->outputFormat == TTS_FORMAT_LINEAR16) return TTS_ERR_PULL_BUFFER_ODD;
    if (got == nullptr && callback == nullptr) return TTS_ERR_INVALID_PARAMETER;
    // One buffer at a time: while an earlier call's buffer is pending the device is busy.
    uint8_t idle = kPullIdle;
    if (!instance->pullState.compare_exchange_strong(idle, kPullCalling)) return TTS_ERR_DEVICE_BUSY;
    return SupplyPullBuffer(*instance, static_cast<uint8_t*>(buffer), size, got, callback);
}

TTS_API TtsStatus tts_Jump(TtsHandle handle, uint16_t type, int32_t count) {
    std::shared_ptr<EngineInstance> instance = AcquireInstance(handle);
    if (!instance) return TTS_ERR_INVALID_HANDLE;
    if (type != TTS_JUMP_CHARACTERS && type != TTS_JUMP_WORDS && type != TTS_JUMP_SENTENCES &&
        type != TTS_JUMP_RESTART && type != TTS_JUMP_SKIP)
        return TTS_ERR_INVALID_PARAMETER;
    // Only the caller-pull worker takes jumps.
    if (instance->device != TTS_DEVICE_PULL) return TTS_ERR_NOT_PULL_DEVICE;
    if (!instance->speaking.load()) return TTS_ERR_NOT_SPEAKING;
    if (instance->jumpPending.load()) return TTS_ERR_JUMP_PENDING;
    instance->jumpType.store(type);
    instance->jumpCount.store(count);
    instance->jumpPending.store(1, std::memory_order_release);
    return TTS_OK;
}
