// The calls the frame loop makes into the scene layer each frame:
//   int steps = Time::BeginFrame(dt);
//   for (int i = 0; i < steps; ++i) { Time::BeginFixedStep(); Runtime::FixedStep(); }
//   Runtime::Update();  /* render */  Runtime::EndFrame();
#pragma once

namespace engine {

class Runtime {
public:
    // fixedUpdate() of active enabled components, then the fixed-segment routines.
    static void FixedStep();
    // Pending starts, update(), update-segment routines, the slow-update segment when a slow step is
    // due (7 per second of game time), then lateUpdate().
    static void Update();
    // Deferred destroys, then scene unloads and loads (one stage per frame, activations), then the
    // destroys those asked for.
    static void EndFrame();
    // onApplicationPause(paused) / onApplicationQuit() of every active enabled component.
    static void ApplicationPause(bool paused);
    static void ApplicationQuit();
    static bool isQuitting();
    // Destroys every scene (with the destroy calls), stops every routine and forgets the registered
    // scenes: the state of a fresh start. Used at exit and between tests.
    static void Shutdown();
};

}  // namespace engine
