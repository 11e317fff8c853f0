#pragma once
// The camera tests' stage: the virtual camera manager on a root object, the real camera, and a
// level under the root for viewpoints and faded objects to hang on. Nothing is started: a test
// starts the manager with the setting it needs.
#include "Assets/Scripts/Level.h"
#include "Assets/Scripts/VirtualCamera.h"
#include "Assets/Scripts/VirtualCameraManager.h"
#include "platform/render/Camera.h"
#include "platform/scene/Scene.h"

struct CameraRig {
  platform::Scene scene;
  platform::SceneObject& root = scene.CreateObject("Root");
  VirtualCameraManager& manager = root.AddComponent<VirtualCameraManager>();
  platform::Camera& real = scene.CreateObject("Main Camera").AddComponent<platform::Camera>();
  platform::SceneObject& levelObject = scene.CreateObject("Level", &root.transform());
  Level& level = levelObject.AddComponent<Level>();
};
