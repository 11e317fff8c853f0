#pragma once

namespace platform {

class Scene;

// What a page (and the browser tests) can read of a running browser build, as JSON text, through
// functions the wasm exports and web/probe.js wraps as `Module.bamboo`:
//   Module.bamboo.state()            {"frame", "screen": [w, h], "sounds": {"playing", "started"}}
//   Module.bamboo.object(name, under) the first active object called `name` (below the first one
//                                    called `under`, when given), or null: {"name", "path" (names
//                                    from the root, "/"-joined), "active",
//                                    "position", "rotation" [x, y, z, w], "up", "components"
//                                    [type names], "rigidBody": {"velocity", "angularVelocity"},
//                                    "images": [{"enabled", "alpha"}], "jointedTo" [paths of the
//                                    bodies its joints hold], "children" [names]}
//   Module.bamboo.objects(name)      every active object called `name`, in hierarchy order
//   Module.bamboo.prefInt(key, fallback) an integer preference
// Reading changes nothing. Only platform types are looked into, so the game needs no web code.
class PageProbe {
 public:
  // The scene the probe reads; the browser driver attaches the run's scene when it opens.
  static void Attach(Scene& scene);
};

}  // namespace platform
