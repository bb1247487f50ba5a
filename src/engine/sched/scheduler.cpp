// Routine bookkeeping: tasks, wait queues per segment, resumption and cancellation.
#include "engine/sched/scheduler.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/sched/routine_owner.h"
#include "engine/sched/waits.h"
#include "engine/time/game_time.h"

namespace engine {

namespace detail {
// One started routine: the root coroutine plus where to resume it (the innermost nested routine).
struct Task {
    uint64_t id = 0;
    Routine routine;
    std::coroutine_handle<> leaf;
    Segment segment = Segment::Update;
    std::string tag;
    RoutineKind kind = RoutineKind::Routine;
    bool survivesDeactivation = false;
    bool running = false;    // on the call stack right now: destruction must wait until it suspends
    bool cancelled = false;
    uint32_t wait = 0;       // bumps with every wait, so queue entries of an older wait are ignored
    std::function<bool()> until;
    std::vector<std::pair<uint64_t, uint32_t>> waiters;  // routines in WaitFor on this one
    RoutineOwner* owner = nullptr;
    Task* prev = nullptr;
    Task* next = nullptr;
};
}  // namespace detail

namespace {
using detail::Task;

constexpr double kWakeEpsilon = 1e-9;  // so sums of step lengths that land on a wake time count as there
constexpr int kMaxSlowStepsPerFrame = 8;

// A wait in a heap: `at` is the wake time (or step number); `step` is the step it was registered in.
struct Timed {
    double at;
    uint64_t order;
    uint64_t id;
    uint32_t wait;
    uint64_t step;
};
struct WakesLater {
    bool operator()(const Timed& a, const Timed& b) const { return a.at != b.at ? a.at > b.at : a.order > b.order; }
};
struct Pending {
    uint64_t id;
    uint32_t wait;
    uint64_t step;
};

struct SegmentQueues {
    uint64_t step = 0;
    std::vector<Timed> game, real, steps;  // min-heaps by wake time
    std::vector<Timed> deferred;
    std::vector<Pending> polled, polledWork;  // Until waits, checked every step
    std::vector<Pending> ready, readyWork;    // woken by another routine's end
};

struct State {
    std::unordered_map<uint64_t, std::unique_ptr<Task>> tasks;
    uint64_t nextId = 0;
    uint64_t nextOrder = 0;
    SegmentQueues segments[3];
    Task* current = nullptr;
    double slowAccumulator = 0;
    bool inStep = false;
};

// Never destroyed: routine frames left at exit must not run their destructors after other statics.
State& S() {
    static State& s = *new State();
    return s;
}

SegmentQueues& Q(Segment seg) { return S().segments[static_cast<int>(seg)]; }

double SegmentNow(Segment seg) { return seg == Segment::Fixed ? Time::fixedTime() : Time::time(); }

Task* Find(uint64_t id) {
    auto& tasks = S().tasks;
    auto it = tasks.find(id);
    return it == tasks.end() ? nullptr : it->second.get();
}

// The task a queue entry refers to, if that wait is still the task's current one.
Task* FindWaiting(uint64_t id, uint32_t wait) {
    Task* t = Find(id);
    return t && !t->cancelled && !t->running && t->wait == wait ? t : nullptr;
}

std::string DescribeException(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    } catch (...) {
        return "unknown exception";
    }
}

void LogFailure(const Task& t, const std::string& what) {
    if (t.tag.empty()) Log("Routine ended by an exception: " + what);
    else Log("Routine '" + t.tag + "' ended by an exception: " + what);
}
}  // namespace

namespace detail {
// The owner's intrusive list: O(1) unlink when a routine ends.
struct TaskLinks {
    static void Link(RoutineOwner& owner, Task& t) {
        t.owner = &owner;
        t.prev = nullptr;
        t.next = owner.head_;
        if (owner.head_) owner.head_->prev = &t;
        owner.head_ = &t;
        ++owner.count_;
    }
    static void Unlink(Task& t) {
        RoutineOwner* owner = t.owner;
        if (!owner) return;
        if (t.prev) t.prev->next = t.next;
        else owner->head_ = t.next;
        if (t.next) t.next->prev = t.prev;
        --owner->count_;
        t.owner = nullptr;
        t.prev = t.next = nullptr;
    }
};
}  // namespace detail

namespace {
using detail::TaskLinks;

void WakeWaiters(Task& t) {
    for (const auto& [id, wait] : t.waiters) {
        Task* w = FindWaiting(id, wait);
        if (!w) continue;
        SegmentQueues& q = Q(w->segment);
        q.ready.push_back({w->id, w->wait, q.step});
    }
    t.waiters.clear();
}

// The task ends: log a failure, wake its waiters, forget it, then destroy its frame.
void Finish(Task& t) {
    if (t.routine.done()) {
        if (auto e = t.routine.exception()) LogFailure(t, DescribeException(e));
    }
    TaskLinks::Unlink(t);
    t.cancelled = true;
    WakeWaiters(t);
    auto& tasks = S().tasks;
    auto it = tasks.find(t.id);
    if (it == tasks.end()) return;
    std::unique_ptr<Task> holder = std::move(it->second);
    tasks.erase(it);
    holder.reset();  // the frame's destructors may start or stop other routines: the maps are consistent
}

void Cancel(Task& t) {
    if (t.cancelled) return;
    t.cancelled = true;
    TaskLinks::Unlink(t);
    if (t.running) return;  // it stopped itself, or its owner went during its own step: destroyed when it suspends
    Finish(t);
}

void Resume(Task& t) {
    State& s = S();
    t.until = nullptr;
    Task* previous = s.current;
    s.current = &t;
    t.running = true;
    t.leaf.resume();
    t.running = false;
    s.current = previous;
    if (t.routine.done() || t.cancelled) Finish(t);
}

void PushTimed(std::vector<Timed>& heap, double at, Task& t) {
    heap.push_back({at, ++S().nextOrder, t.id, t.wait, Q(t.segment).step});
    std::push_heap(heap.begin(), heap.end(), WakesLater{});
}

Task* CurrentFor(std::coroutine_handle<> h) {
    Task* t = S().current;
    if (!t) {
        Log("A routine waited outside the scheduler; it will not resume");
        return nullptr;
    }
    t->leaf = h;
    ++t->wait;
    return t;
}

void RunTimed(SegmentQueues& q, std::vector<Timed>& heap, double now) {
    q.deferred.clear();
    while (!heap.empty() && heap.front().at <= now + kWakeEpsilon) {
        std::pop_heap(heap.begin(), heap.end(), WakesLater{});
        const Timed e = heap.back();
        heap.pop_back();
        if (e.step >= q.step) {  // registered during this step: never resume twice in one step
            q.deferred.push_back(e);
            continue;
        }
        if (Task* t = FindWaiting(e.id, e.wait)) Resume(*t);
    }
    for (const Timed& e : q.deferred) {
        heap.push_back(e);
        std::push_heap(heap.begin(), heap.end(), WakesLater{});
    }
}

void RunPolled(SegmentQueues& q) {
    std::swap(q.polled, q.polledWork);
    for (const Pending& p : q.polledWork) {
        Task* t = FindWaiting(p.id, p.wait);
        if (!t) continue;
        if (p.step >= q.step) {
            q.polled.push_back(p);
            continue;
        }
        bool holds = false;
        t->running = true;  // the predicate may stop this very routine: keep its frame until it returns
        try {
            holds = !t->until || t->until();
        } catch (const std::exception& e) {
            LogFailure(*t, e.what());
            t->cancelled = true;
        } catch (...) {
            LogFailure(*t, "unknown exception");
            t->cancelled = true;
        }
        t->running = false;
        if (t->cancelled) Finish(*t);
        else if (holds) Resume(*t);
        else q.polled.push_back(p);
    }
    q.polledWork.clear();
}

void RunReady(SegmentQueues& q) {
    std::swap(q.ready, q.readyWork);
    for (const Pending& p : q.readyWork) {
        Task* t = FindWaiting(p.id, p.wait);
        if (!t) continue;
        if (p.step >= q.step) q.ready.push_back(p);
        else Resume(*t);
    }
    q.readyWork.clear();
}

RoutineHandle StartTask(Routine routine, const RoutineOptions& options, RoutineOwner* owner, RoutineKind kind) {
    if (!routine.valid() || routine.done()) return {};
    State& s = S();
    auto task = std::make_unique<Task>();
    Task& t = *task;
    t.id = ++s.nextId;
    t.leaf = routine.handle();
    t.routine = std::move(routine);
    t.segment = options.segment;
    t.tag = options.tag;
    t.kind = kind;
    t.survivesDeactivation = options.survivesDeactivation;
    if (owner) TaskLinks::Link(*owner, t);
    s.tasks.emplace(t.id, std::move(task));
    const RoutineHandle handle(t.id);
    Resume(t);  // runs at once up to its first wait
    return handle;
}

}  // namespace

// --- waits ---
namespace detail {

void WaitGameSeconds(std::coroutine_handle<> h, double seconds) {
    Task* t = CurrentFor(h);
    if (!t) return;
    if (!(seconds > 0)) seconds = 0;  // NaN and negatives wait one step
    PushTimed(Q(t->segment).game, SegmentNow(t->segment) + seconds, *t);
}

void WaitRealSeconds(std::coroutine_handle<> h, double seconds) {
    Task* t = CurrentFor(h);
    if (!t) return;
    if (!(seconds > 0)) seconds = 0;
    PushTimed(Q(t->segment).real, Time::realtimeSinceStartup() + seconds, *t);
}

void WaitSteps(std::coroutine_handle<> h, int64_t steps) {
    Task* t = CurrentFor(h);
    if (!t) return;
    SegmentQueues& q = Q(t->segment);
    PushTimed(q.steps, static_cast<double>(q.step) + static_cast<double>(std::max<int64_t>(steps, 1)), *t);
}

void WaitUntil(std::coroutine_handle<> h, std::function<bool()> predicate) {
    Task* t = CurrentFor(h);
    if (!t) return;
    t->until = std::move(predicate);
    SegmentQueues& q = Q(t->segment);
    q.polled.push_back({t->id, t->wait, q.step});
}

void WaitRoutine(std::coroutine_handle<> h, uint64_t routineId) {
    Task* t = CurrentFor(h);
    if (!t) return;
    Task* target = Find(routineId);
    SegmentQueues& q = Q(t->segment);
    if (!target || target->cancelled || target == t) q.ready.push_back({t->id, t->wait, q.step});
    else target->waiters.emplace_back(t->id, t->wait);
}

}  // namespace detail

// --- handles ---
bool RoutineHandle::isRunning() const { return Scheduler::IsRunning(*this); }
void RoutineHandle::Stop() const { Scheduler::Stop(*this); }

// --- scheduler ---
RoutineHandle Scheduler::Start(Routine routine, Segment segment, std::string tag) {
    RoutineOptions options{segment, std::move(tag), true};
    return StartTask(std::move(routine), options, nullptr, RoutineKind::Routine);
}

bool Scheduler::Stop(RoutineHandle handle) {
    Task* t = Find(handle.id());
    if (!t || t->cancelled) return false;
    Cancel(*t);
    return true;
}

bool Scheduler::IsRunning(RoutineHandle handle) {
    const Task* t = Find(handle.id());
    return t && !t->cancelled;
}

size_t Scheduler::runningCount() {
    size_t n = 0;
    for (const auto& [id, t] : S().tasks) n += t->cancelled ? 0 : 1;
    return n;
}

uint64_t Scheduler::stepCount(Segment segment) { return Q(segment).step; }

void Scheduler::BeginStep(Segment segment) { ++Q(segment).step; }

void Scheduler::RunStep(Segment segment) {
    State& s = S();
    if (s.inStep) {
        Log("Scheduler::RunStep called from inside a routine step; ignored");
        return;
    }
    s.inStep = true;
    SegmentQueues& q = Q(segment);
    RunTimed(q, q.game, SegmentNow(segment));
    if (!q.real.empty()) RunTimed(q, q.real, Time::realtimeSinceStartup());
    RunTimed(q, q.steps, static_cast<double>(q.step));
    if (!q.polled.empty()) RunPolled(q);
    if (!q.ready.empty()) RunReady(q);
    s.inStep = false;
}

int Scheduler::AdvanceSlowSegment(double gameDeltaSeconds) {
    if (!(gameDeltaSeconds > 0)) return 0;
    State& s = S();
    constexpr double stepLength = 1.0 / kSlowStepsPerSecond;
    s.slowAccumulator += gameDeltaSeconds;
    int steps = 0;
    while (s.slowAccumulator + 1e-12 >= stepLength) {
        s.slowAccumulator -= stepLength;
        BeginStep(Segment::SlowUpdate);
        RunStep(Segment::SlowUpdate);
        if (++steps == kMaxSlowStepsPerFrame) {
            s.slowAccumulator = 0;  // a huge frame: do not replay every missed step
            break;
        }
    }
    return steps;
}

void Scheduler::Reset() {
    State& s = S();
    std::vector<uint64_t> ids;
    ids.reserve(s.tasks.size());
    for (const auto& [id, t] : s.tasks) ids.push_back(id);
    for (uint64_t id : ids) {
        if (Task* t = Find(id)) Cancel(*t);
    }
    for (SegmentQueues& q : s.segments) {
        q.step = 0;
        q.game.clear();
        q.real.clear();
        q.steps.clear();
        q.deferred.clear();
        q.polled.clear();
        q.ready.clear();
    }
    s.slowAccumulator = 0;
}

// --- owners ---
RoutineHandle RoutineOwner::Start(Routine routine, RoutineOptions options, RoutineKind kind) {
    return StartTask(std::move(routine), options, this, kind);
}

bool RoutineOwner::Stop(RoutineHandle handle) {
    Task* t = Find(handle.id());
    if (!t || t->owner != this || t->cancelled) return false;
    Cancel(*t);
    return true;
}

size_t RoutineOwner::StopMatching(int kindMask, const std::string_view* tag, bool onlyDeactivationBound) {
    if (!head_) return 0;
    std::vector<uint64_t> ids;
    for (Task* t = head_; t; t = t->next) {
        if (!(static_cast<int>(t->kind) & kindMask)) continue;
        if (tag && t->tag != *tag) continue;
        if (onlyDeactivationBound && t->survivesDeactivation) continue;
        ids.push_back(t->id);
    }
    // Stopping one routine may stop others (its frame's destructors run): look each up again.
    for (uint64_t id : ids) {
        if (Task* t = Find(id); t && t->owner == this) Cancel(*t);
    }
    return ids.size();
}

size_t RoutineOwner::StopTagged(std::string_view tag, RoutineKind kind) {
    return StopMatching(static_cast<int>(kind), &tag, false);
}
size_t RoutineOwner::StopKind(RoutineKind kind) { return StopMatching(static_cast<int>(kind), nullptr, false); }
size_t RoutineOwner::StopAll() { return StopMatching(3, nullptr, false); }
size_t RoutineOwner::StopDeactivationBound() { return StopMatching(3, nullptr, true); }

bool RoutineOwner::AnyTagged(std::string_view tag, RoutineKind kind) const {
    for (const Task* t = head_; t; t = t->next) {
        if (t->kind == kind && t->tag == tag) return true;
    }
    return false;
}

bool RoutineOwner::AnyOfKind(RoutineKind kind) const {
    for (const Task* t = head_; t; t = t->next) {
        if (t->kind == kind) return true;
    }
    return false;
}

}  // namespace engine
