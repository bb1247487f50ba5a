// Creating and destroying scene objects, and marking them to survive single-mode scene loads.
#pragma once

#include <string>

namespace engine {

class SceneObject;
class Component;

// A new root object in SceneManager::ActiveScene().
SceneObject& CreateObject(std::string name);

// Destroys at the end of the frame: onDisable then onDestroy run then, and Refs read null afterwards.
// From the call on, the object (with its subtree) or component gets no per-frame calls, and its
// routines and delayed calls end. Null is ignored.
void Destroy(SceneObject* object);
void Destroy(Component* component);
inline void Destroy(SceneObject& object) { Destroy(&object); }
inline void Destroy(Component& component) { Destroy(&component); }

// Destroys now, with the same calls (tests and shutdown). Memory is freed once the current engine
// phase returns, so a caller further up the stack is not left with a dangling pointer.
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);
inline void DestroyImmediate(SceneObject& object) { DestroyImmediate(&object); }
inline void DestroyImmediate(Component& component) { DestroyImmediate(&component); }

// Moves a root object (with its subtree) into the persistent scene, which single-mode loads leave
// alone. Objects that are not roots are refused with a log line.
void DontDestroyOnLoad(SceneObject* object);
inline void DontDestroyOnLoad(SceneObject& object) { DontDestroyOnLoad(&object); }

}  // namespace engine
