#pragma once
// The runtime: owns every object, runs the frame in a fixed order, and holds the clocks, the
// random source, input, the saved-state store and the subsystems (physics, tweens, UI events,
// audio).
//
// Frame order (Step):
//   1. input is already in `input` (the platform or a script filled it)
//   2. fixed steps: every FixedUpdate, then the physics step, while 0.02 s are accumulated
//   3. UI pointer events (clicks, drags), then Start for new components, then every Update
//   4. waiting routines that are due, then timed calls that are due
//   5. tweens advance (not on hidden objects)
//   6. objects destroyed during the frame are removed; a requested scene load happens
// Rendering is the platform's, after Step.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "engine/random.h"

namespace engine {

class Prefs;
class PhysicsWorld;
class TweenSystem;
class EventSystem;
class AudioMixer;
class Camera;
class Routine;
class TextMeter;
class Texts;

// Something the runtime steps besides the components (physics, UI events).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void FixedStep(float dt) {}
    virtual void BeforeUpdate() {}
    virtual void OnSceneUnloaded() {}
};

// Comfort options that change how the engine shows things on every screen, for players who read
// better with larger text, are unsettled by motion, or cannot scratch back and forth.
struct Comfort {
    float textScale = 1;         // every label's font size is multiplied; a label shrinks back to fit its rect
    bool reducedMotion = false;  // tweens land on their end at once; particle bursts emit nothing
    bool holdToScratch = false;  // a held finger on a scratch surface erases a circle that grows
    bool batterySaver = false;   // every screen at the idle rate (30 frames a second)
};

class Runtime {
public:
    struct Options {
        uint64_t seed = 0x7A4C'F15Bu;
        std::unique_ptr<WallClock> wallClock;  // the system clock when empty
        Prefs* prefs = nullptr;                // not owned
        bool strict = false;                   // programming faults throw (tests)
    };
    explicit Runtime(Options options);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The runtime that is running now (the last one constructed and not yet destroyed).
    static Runtime* Current();

    GameClock time;
    Input input;
    Random random;
    WallClock& wallClock() const { return *wallClock_; }
    void SetWallClock(std::unique_ptr<WallClock> c) { wallClock_ = std::move(c); }
    Prefs& prefs() const;
    bool HasPrefs() const { return prefs_ != nullptr; }
    bool strict() const { return strict_; }
    const Comfort& comfort() const { return comfort_; }
    void SetComfort(const Comfort& c);  // applies at once, also to tweens already running
    // How labels are measured for fitting (engine/text_fit.h): the platform's fonts once it sets
    // them (not owned; it outlives the runtime or clears it), a letter-width estimate before.
    TextMeter& textMeter() const;
    // The player's language and the texts in it (engine/texts.h).
    Texts& texts() const { return *texts_; }
    void SetTextMeter(TextMeter* m) { textMeter_ = m; }

    PhysicsWorld& physics() const { return *physics_; }
    TweenSystem& tweens() const { return *tweens_; }
    EventSystem& events() const { return *events_; }
    AudioMixer& audio() const { return *audio_; }
    // The main camera of the running scene, if any.
    Camera* mainCamera() const;

    // ---- objects
    GameObject& CreateObject(const std::string& name, GameObject* parent = nullptr);
    // A fresh copy of a template. With a parent the copy keeps the template's world values.
    GameObject& Instantiate(const Prefab& prefab, GameObject* parent = nullptr);
    GameObject& Instantiate(const PrefabRef& prefab, GameObject* parent = nullptr) { return Instantiate(*prefab, parent); }
    void Destroy(GameObject& obj);
    void Destroy(Component& c);
    void DontDestroyOnLoad(GameObject& obj);

    // Components of exactly type T on active objects, in creation order.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
    // The same into `out` (emptied first), which keeps its room: no allocation once it has grown.
    template <class T>
    void FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const;
    // The first active object with this name.
    GameObject* FindObject(const std::string& name, bool includeInactive = false) const;
    // Every live object, in creation order.
    std::vector<GameObject*> AllObjects() const;

    // Awake waits while a build batch is open; the outermost close delivers Awake (and OnEnable)
    // in creation order. Scene builders and Instantiate open one.
    class BuildBatch {
    public:
        explicit BuildBatch(Runtime& rt) : rt_(rt) { ++rt_.batchDepth_; }
        ~BuildBatch();
    private:
        Runtime& rt_;
    };

    // ---- scenes
    using SceneBuilder = std::function<void(Runtime&)>;
    void RegisterScene(const std::string& name, SceneBuilder builder);
    bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
    // Replaces the running scene; survivors stay. During a frame the load happens at its end.
    // An unknown name logs a line and changes nothing.
    void LoadScene(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }

    // ---- frame
    void Step(float realDeltaSeconds);
    bool InFrame() const { return inFrame_; }
    bool quitRequested = false;
    // The frame rate a real run keeps to, asked by the game (30 in the calm mode); 0: the
    // program's own (60).
    float framesPerSecond = 0;
    // The rate a real run draws at now: what the game asks for; else the idle rate once nothing
    // has happened for kIdleSeconds (no touch, key or wheel, no new screen, no KeepAwake), and
    // always with the battery saver; 0: the program's own. The first input brings the full rate
    // back in the same frame.
    float PacedFramesPerSecond() const;
    // Something moves that the player follows (food falling, the wheel spinning, a fish dragged):
    // the full rate for now. Called each frame it lasts.
    void KeepAwake() { idleSeconds_ = 0; }
    float idleSeconds() const { return idleSeconds_; }
    static constexpr float kIdleSeconds = 60, kIdleFramesPerSecond = 30;
    // Opens an address in another app (browser, app store). The platform does it: app/ plugs it
    // in as `urlOpener`. Without one the address is only logged; false when nothing opened it.
    std::function<bool(const std::string&)> urlOpener;
    bool OpenURL(const std::string& url);

    // Draws the running scene's world (no UI) at width x height pixels and writes it as a PNG:
    // tank thumbnails and photos (0 x 0: the screen's own pixel size). Set by the program from its platform; empty when nothing can
    // draw. False (with a log line) when the picture could not be written.
    std::function<bool(const std::string& pngPath, int width, int height)> saveWorldPicture;
    // Set by the scene set-up: builds again, in the language now spoken, what outlives scenes.
    std::function<void()> rebuildTexts;
    // The window's full-screen state, handed in by the program that opened a window (app/);
    // empty where there is none (headless runs, tests).
    std::function<bool()> isFullScreen;
    std::function<void(bool on)> setFullScreen;
    // Runs once when the running scene is about to go (a scene load, or the program ending),
    // while everything in it still exists; a scene's set-up or a component sets it. Cleared
    // after it runs.
    std::function<void()> leavingScene;
    void LeaveScene();
    // The app is going to the background (a phone's home button, another app over it) and may be
    // stopped there without another word. EnterBackground, called by the program when the
    // platform says so, runs `goingToBackground` (set by a component of the running scene: the
    // tank screen takes its thumbnail) and flushes the store.
    std::function<void()> goingToBackground;
    void EnterBackground();

    // ---- timed calls and routines (used through Component)
    void ScheduleInvoke(Component& c, const std::string& op, float delay);
    void CancelInvokes(const Component& c, const std::string* op);
    bool IsInvoking(const Component& c, const std::string& op) const;
    void StartRoutine(Component& owner, Routine routine);
    int RoutineCount() const { return static_cast<int>(routines_.size()); }

    void AddSubsystem(Subsystem* s) { subsystems_.push_back(s); }
    void RemoveSubsystem(Subsystem* s) { std::erase(subsystems_, s); }

    // Called by GameObject/Component; not for game code.
    void Attached(Component& c);
    void ActiveChanged(GameObject& obj);
    void EnabledChanged(Component& c);
    uint64_t HierarchyVersion() const { return hierarchyVersion_; }
    void HierarchyChanged() { ++hierarchyVersion_; }

private:
    void DeliverAwake(Component& c);
    void RefreshEnabled(Component& c);
    void RunFixedSteps();
    void RunUpdates();
    void RunRoutines();
    void RunInvokes();
    void RemoveDestroyed();
    void DoLoadScene(const std::string& name);
    void DestroyNow(GameObject& obj);
    void MarkDestroy(GameObject& obj);
    const std::vector<Component*>* ComponentsOf(std::type_index t) const;

    struct Invocation {
        Ref<Component> target;
        std::string op;
        double due;
        uint64_t seq;
    };
    struct RoutineState;
    bool AdvanceRoutine(RoutineState& r);

    std::unique_ptr<WallClock> wallClock_;
    Prefs* prefs_;
    bool strict_;
    Comfort comfort_;
    TextMeter* textMeter_ = nullptr;
    std::unique_ptr<Texts> texts_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<EventSystem> events_;
    std::unique_ptr<AudioMixer> audio_;
    bool audioHeard_ = false;  // the device was open in the last frame
    double audioWaited_ = 0;   // seconds a device has been on its way
    std::vector<Subsystem*> subsystems_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // The frame's loops go over these instead of every component: in creation order too, those
    // not started yet, and those whose Update or FixedUpdate may do something. A component type
    // found to keep Component's own (see Component::Update) leaves them, with every component of
    // that type; one that keeps all three is never started (nothing would show it).
    std::vector<Component*> unstarted_, updating_, fixing_;
    enum Plain : uint8_t { kPlainStart = 1, kPlainUpdate = 2, kPlainFixedUpdate = 4, kPlainAll = 7 };
    std::unordered_map<std::type_index, uint8_t> plain_;  // what each type is known to keep
    uint8_t PlainOf(const Component& c) const;
    void Learned(const Component& c, uint8_t what);  // notes the type and thins the lists
    // Learns `what` of every type among the first `n` of `list` whose component ran Component's own.
    void LearnFrom(const std::vector<Component*>& list, size_t n, bool Component::*ran, uint8_t what);
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
    std::vector<Component*> pendingAwake_;
    int batchDepth_ = 0;
    uint64_t nextId_ = 1;
    uint64_t nextOrder_ = 1;
    bool destroyPending_ = false;
    double fixedAccumulator_ = 0;
    uint64_t hierarchyVersion_ = 1;

    std::map<std::string, SceneBuilder> builders_;
    std::string sceneName_;
    float idleSeconds_ = 0;
    Vec2 lastPointer_{0, 0};
    void NoteActivity(float realDelta);
    std::string pendingScene_;
    bool inFrame_ = false;
    bool loading_ = false;  // a scene is being torn down or built

    std::vector<Invocation> invokes_;
    uint64_t invokeSeq_ = 0;
    std::vector<std::unique_ptr<RoutineState>> routines_;
    Runtime* previous_ = nullptr;
};

template <class T>
void Runtime::FindObjectsOfType(std::vector<T*>& out, bool includeInactive) const {
    out.clear();
    const auto* list = ComponentsOf(std::type_index(typeid(T)));
    if (!list) return;
    for (Component* c : *list) {
        if (c->IsDestroying()) continue;
        if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
        out.push_back(static_cast<T*>(c));
    }
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    FindObjectsOfType(out, includeInactive);
    return out;
}

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
    const auto* list = ComponentsOf(std::type_index(typeid(T)));
    if (!list) return nullptr;
    for (Component* c : *list)
        if (!c->IsDestroying() && (includeInactive || c->gameObject().activeInHierarchy())) return static_cast<T*>(c);
    return nullptr;
}

}  // namespace engine
