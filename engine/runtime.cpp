/*
 * Carries out one frame at a time on objects and components it holds, from clocks through fixed
 * steps, updates, routines and timed calls to tweens. Destruction is two-phase: objects and
 * components are marked at once, stay in the lists where the loops pass over them, and are freed
 * in RemoveDestroyed at the frame's end or during a scene load. Scene loads asked for mid-frame
 * are likewise held back. The loops therefore walk by index up to a size read beforehand, since
 * callbacks may append to the lists but removal waits until the loops are over.
 */
#include "engine/runtime.h"
#include "engine/text_fit.h"
#include "engine/texts.h"

#include <algorithm>
#include <stdexcept>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/prefs.h"
#include "engine/render.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "engine/ui.h"

namespace engine {
namespace {
// The runtime constructed last; each runtime remembers the one before it in previous_, so a nested
// runtime can hand back to the outer one.
Runtime* gCurrent = nullptr;
// Slack in seconds when a due time is compared with the clock: a sum of frame deltas that ends at
// 1.9999995 still counts as having reached 2, instead of waiting one more frame.
constexpr double kDueEpsilon = 1e-6;
}  // namespace

// Progress of one running routine. `next` is the step to run on resuming. A resumeFrame of 0 or
// more means it waits for a frame; -1 means it waits for the time in resumeAt.
struct Runtime::RoutineState {
    Ref<Component> owner;
    Routine routine;
    size_t next = 0;
    double resumeAt = 0;
    int64_t resumeFrame = -1;
    bool done = false;
};

// Physics is added before the UI events, and subsystems are called in that order. gCurrent is set
// last, so while the members are being constructed Current() still answers with the earlier
// runtime, or null.
Runtime::Runtime(Options o)
    : random(o.seed),
      wallClock_(o.wallClock ? std::move(o.wallClock) : std::make_unique<SystemWallClock>()),
      prefs_(o.prefs),
      strict_(o.strict),
      physics_(std::make_unique<PhysicsWorld>(*this)),
      tweens_(std::make_unique<TweenSystem>()),
      events_(std::make_unique<EventSystem>(*this)),
      audio_(std::make_unique<AudioMixer>()) {
    texts_ = std::make_unique<Texts>();
    AddSubsystem(physics_.get());
    AddSubsystem(events_.get());
    previous_ = gCurrent;
    gCurrent = this;
}

Runtime::~Runtime() {
    // Teardown runs no callbacks: every object simply goes, and every Ref reads empty.
    routines_.clear();
    // The lists of plain pointers are emptied before objects_, which owns what they point to.
    invokes_.clear();
    tweens_->Clear();
    components_.clear();
    unstarted_.clear();
    updating_.clear();
    fixing_.clear();
    byType_.clear();
    objects_.clear();
    if (gCurrent == this) gCurrent = previous_;
}

Runtime* Runtime::Current() { return gCurrent; }

// The estimate is a function-local static shared by all runtimes, so the returned reference stays
// valid after this runtime is gone.
TextMeter& Runtime::textMeter() const {
    static EstimatedMeter estimate;
    return textMeter_ ? *textMeter_ : estimate;
}

void Runtime::SetComfort(const Comfort& c) {
    comfort_ = c;
    tweens_->SetJumpToEnd(c.reducedMotion);
}

// Throws when the runtime was started with no store; code that can run without one asks HasPrefs
// first.
Prefs& Runtime::prefs() const {
    if (!prefs_) throw std::logic_error("The runtime was started without a saved-state store");
    return *prefs_;
}

Camera* Runtime::mainCamera() const {
    const auto* list = ComponentsOf(std::type_index(typeid(Camera)));
    if (!list) return nullptr;
    // With several main cameras, the earliest created that is enabled and on an active object
    // wins.
    for (Component* c : *list) {
        auto* cam = static_cast<Camera*>(c);
        if (!c->IsDestroying() && c->gameObject().activeInHierarchy() && cam->isMain && cam->enabled()) return cam;
    }
    return nullptr;
}

bool Runtime::OpenURL(const std::string& url) {
    if (urlOpener) return urlOpener(url);
    Log::Line("Cannot open " + url + ": no platform can open addresses in this run");
    return false;
}

// ---- objects

GameObject& Runtime::CreateObject(const std::string& name, GameObject* parent) {
    // Objects are held by pointer, so the returned reference survives growth of objects_. The
    // parent link is written on both sides here; RemoveDestroyed relies on the two agreeing.
    auto obj = std::make_unique<GameObject>(*this, name);
    obj->id_ = nextId_++;
    GameObject& ref = *obj;
    objects_.push_back(std::move(obj));
    if (parent) {
        ref.transform_.parent_ = parent;
        parent->transform_.children_.push_back(&ref);
    }
    return ref;
}

GameObject& Runtime::Instantiate(const Prefab& prefab, GameObject* parent) {
    // Holds Awake back until the template's build has finished, so Awake sees all the components
    // and the final place. Unless an outer batch is open, Awake has run by the time the caller
    // gets the object.
    BuildBatch batch(*this);
    GameObject& obj = CreateObject(prefab.name);
    obj.tag = prefab.tag;
    obj.layer = prefab.layer;
    obj.transform_.localPos_ = prefab.position;
    obj.transform_.localRot_ = prefab.rotation;
    obj.transform_.localScale_ = prefab.scale;
    // The copy has no parent up to here, so its local values are its world values; passing true
    // keeps them while the parent is put in.
    if (parent) obj.transform_.SetParent(parent, true);
    if (prefab.build) prefab.build(obj);
    return obj;
}

void Runtime::MarkDestroy(GameObject& obj) {
    // Stops a subtree already marked from being walked again. Children attached to it after that
    // are picked up by RemoveDestroyed.
    if (obj.destroying_) return;
    obj.destroying_ = true;
    for (GameObject* ch : obj.transform_.children_) MarkDestroy(*ch);
    destroyPending_ = true;
}

void Runtime::Destroy(GameObject& obj) { MarkDestroy(obj); }

// Just a mark: the component gets its OnDisable and OnDestroy in RemoveDestroyed. Outside a frame
// that means the next Step or scene load.
void Runtime::Destroy(Component& c) {
    c.destroying_ = true;
    destroyPending_ = true;
}

void Runtime::DontDestroyOnLoad(GameObject& obj) {
    // The mark goes on the root because DoLoadScene looks at roots alone and takes whole trees
    // with them.
    GameObject* root = &obj;
    while (root->transform_.parent_) root = root->transform_.parent_;
    root->survives_ = true;
}

GameObject* Runtime::FindObject(const std::string& name, bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->destroying_ || o->name != name) continue;
        if (includeInactive || o->activeInHierarchy()) return o.get();
    }
    return nullptr;
}

std::vector<GameObject*> Runtime::AllObjects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (!o->destroying_) out.push_back(o.get());
    return out;
}

// Looks up by exact dynamic type: a component of a class derived from `t` is not in the list.
// Entries may be marked for destruction, so callers test IsDestroying. Null when no component of
// the type was ever attached.
const std::vector<Component*>* Runtime::ComponentsOf(std::type_index t) const {
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : &it->second;
}

Runtime::BuildBatch::~BuildBatch() {
    // Nested batches just count down: a scene builder that instantiates a template goes from depth
    // 2 to 1 here and delivers nothing until its own batch closes.
    if (--rt_.batchDepth_ > 0) return;
    // Awake and OnEnable in creation order. New components added meanwhile are delivered at
    // once (the batch is closed), so the list only shrinks here.
    std::vector<Component*> pending;
    pending.swap(rt_.pendingAwake_);
    std::vector<Ref<Component>> refs(pending.begin(), pending.end());
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || c->IsDestroying()) continue;
        // A component on a hidden object gets no Awake now; RefreshEnabled delivers it when the
        // object is first shown.
        if (c->owner_->activeInHierarchy() && !c->awoken_) rt_.DeliverAwake(*c);
        rt_.RefreshEnabled(*c);
    }
}

// Must be called on a fully constructed component, as typeid inside a base constructor would give
// the base type. A type already known to keep Component's own methods is left out of the matching
// loops from the start.
void Runtime::Attached(Component& c) {
    c.order_ = nextOrder_++;
    components_.push_back(&c);
    const uint8_t plain = PlainOf(c);
    if (plain != kPlainAll) unstarted_.push_back(&c);
    if (!(plain & kPlainUpdate)) updating_.push_back(&c);
    if (!(plain & kPlainFixedUpdate)) fixing_.push_back(&c);
    byType_[std::type_index(typeid(c))].push_back(&c);
    if (batchDepth_ > 0) {
        pendingAwake_.push_back(&c);
        return;
    }
    if (c.owner_->activeInHierarchy()) DeliverAwake(c);
    RefreshEnabled(c);
}

void Runtime::DeliverAwake(Component& c) {
    // Set before the call, so that an Awake which shows, hides or enables its own component does
    // not get a second Awake.
    c.awoken_ = true;
    c.Awake();
}

// The one place that pairs OnEnable with OnDisable outside destruction. enabledCalled_ remembers
// which came last, so repeated calls with no change do nothing, and it is set before the callback
// so that a callback changing the state again sees the right value.
void Runtime::RefreshEnabled(Component& c) {
    if (c.IsDestroying()) return;
    bool active = c.owner_->activeInHierarchy();
    if (active && !c.awoken_) {
        if (batchDepth_ > 0) return;  // the batch delivers it
        DeliverAwake(c);
        active = c.owner_->activeInHierarchy();  // Awake may have hidden its own object
    }
    bool should = active && c.enabled_ && c.awoken_;
    if (should && !c.enabledCalled_) {
        c.enabledCalled_ = true;
        c.OnEnable();
    } else if (!should && c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

void Runtime::ActiveChanged(GameObject& obj) {
    // Components of the subtree, parents first, in each object's component order. Callbacks may
    // change the tree, so walk a snapshot by Ref.
    std::vector<Ref<Component>> list;
    // Collects the whole subtree before any callback runs; Refs to components freed by a callback
    // read empty below.
    std::function<void(GameObject&)> walk = [&](GameObject& o) {
        for (auto& c : o.components_) list.emplace_back(c.get());
        for (GameObject* ch : o.transform_.children_) walk(*ch);
    };
    walk(obj);
    for (auto& r : list)
        if (Component* c = r.get()) RefreshEnabled(*c);
}

void Runtime::EnabledChanged(Component& c) { RefreshEnabled(c); }

// ---- scenes

void Runtime::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

void Runtime::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        Log::Line("Scene \"" + name + "\" cannot be loaded: there is no scene of that name (staying in \"" +
                  sceneName_ + "\")");
        return;
    }
    // A later request replaces an earlier one, so of several loads asked for in one frame the last
    // is built.
    if (inFrame_ || loading_) {
        // A load asked for while another one builds or tears down waits for the end of the next
        // frame, so no scene is built on top of one half gone.
        pendingScene_ = name;
        return;
    }
    DoLoadScene(name);
}

void Runtime::LeaveScene() {
    std::function<void()> leaving;
    leaving.swap(leavingScene);  // once, even if it asks for another load
    if (leaving) leaving();
}

void Runtime::EnterBackground() {
    if (goingToBackground) goingToBackground();
    // Flushed after the callback, so what the callback stores is written as well.
    if (prefs_) prefs_->Flush();
}

// Expects a registered name; LoadScene checks it before loading or queueing. The old scene is
// told, then removed with its callbacks, and then the new one is built.
void Runtime::DoLoadScene(const std::string& name) {
    struct Loading {
        bool& flag;
        explicit Loading(bool& f) : flag(f) { flag = true; }
        ~Loading() { flag = false; }
    } loading(loading_);
    LeaveScene();
    for (auto& o : objects_)
        if (!o->transform_.parent_ && !o->survives_) MarkDestroy(*o);
    RemoveDestroyed();
    // The owners have just been freed, so their Refs read empty. Routines and timed calls of
    // surviving objects go on into the new scene.
    std::erase_if(routines_, [](const auto& r) { return !r->owner; });
    std::erase_if(invokes_, [](const Invocation& i) { return !i.target; });
    for (Subsystem* s : subsystems_) s->OnSceneUnloaded();
    sceneName_ = name;
    idleSeconds_ = 0;  // a new screen is something to look at
    // Declared after `loading`, so it closes first: the new scene's Awake and OnEnable run while
    // loading_ is still set, and a LoadScene made from them is queued rather than run inside this
    // one.
    BuildBatch batch(*this);
    builders_[name](*this);
}

// ---- frame

float Runtime::PacedFramesPerSecond() const {
    if (framesPerSecond > 0) return framesPerSecond;
    if (comfort_.batterySaver || idleSeconds_ >= kIdleSeconds) return kIdleFramesPerSecond;
    return 0;
}

void Runtime::NoteActivity(float realDelta) {
    const bool active = input.pointerDown || input.pointerHeld || input.pointerUp || input.backDown ||
                        !input.textTyped.empty() || input.backspace || input.deleteKey || input.leftKey ||
                        input.rightKey || input.enterKey || input.pointer != lastPointer_;
    lastPointer_ = input.pointer;
    // Counts real seconds, so a paused or slowed game clock still reaches the idle rate. A pointer
    // that merely moves, with nothing pressed, counts as activity.
    idleSeconds_ = active ? 0 : idleSeconds_ + realDelta;
}

void Runtime::Step(float realDelta) {
    inFrame_ = true;
    NoteActivity(realDelta);
    time.unscaledDeltaTime = realDelta;
    time.unscaledTime += realDelta;
    // Caps the delta before scaling it: with a maximum of 0.1 and a scale of 2, a 0.5 s hitch
    // moves the game clock by 0.2 s. The unscaled clock still takes the full 0.5.
    float dt = std::min(realDelta, time.maximumDeltaTime) * time.timeScale;
    time.deltaTime = dt;
    time.time += dt;
    ++time.frameCount;

    if (audio_->deviceOpen != audioHeard_) {
        // A device that came after the sounds did (opened off the game's thread): the loops
        // that waited in silence for it are made now.
        audioHeard_ = audio_->deviceOpen;
        if (audioHeard_)
            for (AudioSource* s : FindObjectsOfType<AudioSource>(true)) s->DeviceOpened();
    }
    RunFixedSteps();
    // The fixed steps leave the fixed length in time.deltaTime; Update needs the frame's own.
    time.deltaTime = dt;
    for (Subsystem* s : subsystems_) s->BeforeUpdate();
    RunUpdates();
    RunRoutines();
    RunInvokes();
    tweens_->Advance(dt);
    // Without a device nobody pulls the mixer; let its voices run out on the frame clock. One on
    // its way holds them back for a moment (they are heard once it plays), not for ever: a device
    // that takes long to open does not greet the player with every sound made meanwhile.
    constexpr double kDeviceWait = 0.5;  // seconds
    audioWaited_ = audio_->devicePending ? audioWaited_ + realDelta : 0;
    // With a device pending, voices stand still for the first 0.5 s and run on the frame clock
    // after that. With none open or pending they run at once.
    if (!audio_->deviceOpen && !(audio_->devicePending && audioWaited_ <= kDeviceWait)) audio_->Advance(realDelta);
    // Done while inFrame_ is still set, so a LoadScene called from OnDisable or OnDestroy is
    // queued and picked up just below instead of tearing the scene down inside the removal.
    RemoveDestroyed();
    inFrame_ = false;
    input.EndFrame();
    if (!pendingScene_.empty()) {
        std::string name;
        // Emptied before the load, so a request made by the new scene while it builds is kept for
        // the end of the next frame.
        name.swap(pendingScene_);
        DoLoadScene(name);
    }
}

void Runtime::RunFixedSteps() {
    fixedAccumulator_ += time.deltaTime;
    const float fixed = time.fixedDeltaTime;
    if (!(fixed > 0)) return;  // no physics rather than a frame that never ends
    // With a fixed step of 0.02 and 0.05 accumulated, two steps run and about 0.01 is carried over
    // to the next frame. The small slack keeps rounding from putting off a step that is due.
    while (fixedAccumulator_ + 1e-7 >= fixed) {
        fixedAccumulator_ -= fixed;
        time.deltaTime = fixed;
        size_t n = fixing_.size();
        bool plain = false;
        for (size_t i = 0; i < n; ++i) {
            Component* c = fixing_[i];
            // Fixed steps come before Start in a frame, so a new component gets its first
            // FixedUpdate in a later frame than its Start.
            if (c->started_ && !c->IsDestroying() && c->isActiveAndEnabled()) {
                c->FixedUpdate();
                plain = plain || c->plainFixedUpdate_;
            }
        }
        if (plain) LearnFrom(fixing_, n, &Component::plainFixedUpdate_, kPlainFixedUpdate);
        for (Subsystem* s : subsystems_) s->FixedStep(fixed);
    }
}

void Runtime::RunUpdates() {
    // Components added meanwhile wait for the next frame (those added by a Start are not
    // started, so they are passed over below).
    size_t n = unstarted_.size();
    bool started = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = unstarted_[i];
        // A component that is hidden or disabled stays in unstarted_ and gets its Start in the
        // first frame that finds it active.
        if (!c->started_ && !c->IsDestroying() && c->isActiveAndEnabled()) {
            c->started_ = true;
            c->Start();
            started = true;
        }
    }
    if (started) {
        // Must come before the erase: `n` counts positions in the list as it was walked.
        LearnFrom(unstarted_, n, &Component::plainStart_, kPlainStart);
        std::erase_if(unstarted_, [](const Component* c) { return c->started_; });
    }
    n = updating_.size();
    bool plain = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = updating_[i];
        if (c->started_ && !c->IsDestroying() && c->isActiveAndEnabled()) {
            c->Update();
            plain = plain || c->plainUpdate_;
        }
    }
    if (plain) LearnFrom(updating_, n, &Component::plainUpdate_, kPlainUpdate);
}

// `ran` names the flag that shows a component fell through to Component's own method. Asking the
// flag after a real call finds out which types have nothing to do, so later frames skip them.
void Runtime::LearnFrom(const std::vector<Component*>& list, size_t n, bool Component::*ran, uint8_t what) {
    // Noted first, as learning thins `list`. (Components are freed only at the frame's end, so
    // each is still there.)
    std::vector<const Component*> found;
    for (size_t i = 0; i < n && i < list.size(); ++i)
        if (list[i]->*ran) found.push_back(list[i]);
    for (const Component* c : found) Learned(*c, what);
}

uint8_t Runtime::PlainOf(const Component& c) const {
    auto it = plain_.find(std::type_index(typeid(c)));
    return it == plain_.end() ? 0 : it->second;
}

void Runtime::Learned(const Component& c, uint8_t what) {
    const std::type_index type(typeid(c));
    uint8_t& known = plain_[type];
    // Many components of one type may be reported in the same pass; the lists are thinned for the
    // first alone.
    if ((known & what) == what) return;
    known |= what;
    const uint8_t now = known;
    auto ofType = [&](const Component* x) { return std::type_index(typeid(*x)) == type; };
    if (now & kPlainUpdate) std::erase_if(updating_, ofType);
    if (now & kPlainFixedUpdate) std::erase_if(fixing_, ofType);
    // Needs all three bits: a type with a plain Start (1) and Update (2) stands at 3 and must
    // still be started, because FixedUpdate runs on started components alone. Adding 4 gives 7 and
    // it can go.
    if (now == kPlainAll) std::erase_if(unstarted_, ofType);
}

// Runs the routine's steps up to its next wait; false when it has run to its end.
bool Runtime::AdvanceRoutine(RoutineState& r) {
    auto& steps = r.routine.steps;
    while (r.next < steps.size()) {
        // Moved on before the step runs, so resuming after a wait begins with the step behind it.
        auto& s = steps[r.next++];
        switch (s.kind) {
            case Routine::Step::Call:
                if (s.fn) s.fn();
                break;
            case Routine::Step::WaitSeconds:
                // Counted from the moment this step is reached, not from when the previous wait
                // fell due. A wait of 2 s due at 12.00 but resumed at 12.01 makes a following 2 s
                // wait end at 14.01.
                r.resumeAt = time.time + s.seconds;
                r.resumeFrame = -1;
                return true;
            case Routine::Step::WaitFrame:
                // Reached in frame 41, it resumes in frame 42, even when the routine was started
                // before this frame's RunRoutines.
                r.resumeFrame = time.frameCount + 1;
                return true;
        }
    }
    return false;
}

void Runtime::StartRoutine(Component& owner, Routine routine) {
    auto st = std::make_unique<RoutineState>();
    st->owner = Ref<Component>(owner);
    st->routine = std::move(routine);
    // The state lives on the heap, so this pointer stays good when a step starts another routine
    // and routines_ grows.
    RoutineState* raw = st.get();
    routines_.push_back(std::move(st));
    // Steps before the first wait run now.
    raw->done = !AdvanceRoutine(*raw);
}

void Runtime::RunRoutines() {
    // Routines started by a step in this loop wait for the next frame. One started earlier in the
    // frame, in an Update say, is looked at now, so a zero-second wait ends in the same frame.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineState* r = routines_[i].get();
        if (r->done) continue;
        Component* owner = r->owner.get();
        // Hiding the owner ends the routine for good; showing it again does not resume it. Merely
        // disabling the component does not stop it.
        if (!owner || owner->IsDestroying() || !owner->gameObject().activeInHierarchy()) {
            r->done = true;
            continue;
        }
        bool due = r->resumeFrame >= 0 ? time.frameCount >= r->resumeFrame : time.time + kDueEpsilon >= r->resumeAt;
        if (due) r->done = !AdvanceRoutine(*r);
    }
    std::erase_if(routines_, [](const auto& r) { return r->done; });
}

void Runtime::ScheduleInvoke(Component& c, const std::string& op, float delay) {
    // A negative delay counts as zero. The sequence number keeps calls with equal due times in the
    // order they were scheduled.
    invokes_.push_back({Ref<Component>(c), op, time.time + std::max(0.0f, delay), invokeSeq_++});
}

// A null `op` cancels everything waiting for the component.
void Runtime::CancelInvokes(const Component& c, const std::string* op) {
    std::erase_if(invokes_, [&](const Invocation& i) { return i.target.get() == &c && (!op || i.op == *op); });
}

bool Runtime::IsInvoking(const Component& c, const std::string& op) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const Invocation& i) { return i.target.get() == &c && i.op == op; });
}

void Runtime::RunInvokes() {
    // Due calls are taken out before any runs, so one that schedules itself again with no delay
    // runs next frame instead of looping here, and changes to invokes_ made by a call do not
    // disturb the walk.
    std::vector<Invocation> due;
    for (auto it = invokes_.begin(); it != invokes_.end();) {
        if (it->due <= time.time + kDueEpsilon) {
            due.push_back(std::move(*it));
            it = invokes_.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Invocation& a, const Invocation& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& inv : due) {
        Component* c = inv.target.get();
        // A hidden or disabled component still gets its timed calls; just destruction drops them.
        if (c && !c->IsDestroying()) c->CallOperation(inv.op);
    }
}

void Runtime::RemoveDestroyed() {
    // Repeats until a pass of callbacks destroys nothing more, and frees in that last pass alone.
    // Until then every marked component still exists, so callbacks can look at one another.
    while (destroyPending_) {
        destroyPending_ = false;
        // A child made under a parent after the parent was marked goes with it; left behind it
        // would point at a freed parent.
        for (size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i]->destroying_)
                for (GameObject* ch : objects_[i]->transform_.children_) MarkDestroy(*ch);
        destroyPending_ = false;
        // Callbacks first (they may destroy more), then the removal itself.
        std::vector<Ref<Component>> dying;
        for (Component* c : components_)
            if (c->IsDestroying()) dying.emplace_back(c);
        for (auto& r : dying) {
            Component* c = r.get();
            if (!c) continue;
            // The flags are cleared or set before the callbacks, so a component seen again in a
            // later pass is not told twice. One that never got Awake gets no OnDestroy.
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
            if (c->awoken_ && !c->destroyCalled_) {
                c->destroyCalled_ = true;
                c->OnDestroy();
            }
        }
        if (destroyPending_) continue;  // someone destroyed more; give them their callbacks too

        // Plain pointers leave all the lists first, as the steps below free what they point to.
        auto gone = [](Component* c) { return c->IsDestroying(); };
        std::erase_if(components_, gone);
        std::erase_if(unstarted_, gone);
        std::erase_if(updating_, gone);
        std::erase_if(fixing_, gone);
        for (auto& [type, list] : byType_) std::erase_if(list, gone);
        std::erase_if(pendingAwake_, gone);
        for (auto& o : objects_) {
            if (o->destroying_) continue;
            // Frees single components destroyed on objects that live on; those of destroyed
            // objects go with their object.
            std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroying_; });
        }
        for (auto& o : objects_) {
            if (!o->destroying_) continue;
            GameObject* parent = o->transform_.parent_;
            // A living parent must drop its pointer to the child before the child is freed. When
            // the parent goes too, there is no list worth mending.
            if (parent && !parent->destroying_) std::erase(parent->transform_.children_, o.get());
        }
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroying_; });
    }
}

}  // namespace engine
