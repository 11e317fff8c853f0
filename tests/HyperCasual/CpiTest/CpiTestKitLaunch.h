#pragma once
// One run of the application for the event reporter's tests: a scene with the reporter, the player
// loop and the network step.
#include "HyperCasual/CpiTest/Scripts/CpiTestKit.h"
#include "HyperCasual/CpiTest/Web/Scripts/WebglCpiTestKit.h"
#include "platform/app/PlayerLoop.h"
#include "platform/net/Network.h"
#include "platform/scene/Scene.h"

struct Launch {
  platform::Scene scene;
  platform::PlayerLoop loop{scene};
  Morup::HyperCasual::CpiTestKit* kit = nullptr;

  explicit Launch(int testVersion, float interval = 30, Morup::HyperCasual::WebglCpiTestKit* webgl = nullptr) {
    auto& o = scene.CreateObject("CpiTestKit");
    o.SetActive(false);
    kit = &o.AddComponent<Morup::HyperCasual::CpiTestKit>();
    kit->testVersion = testVersion;
    kit->engagementEventInterval = interval;
    kit->webglCpiTestKit = webgl;
    o.SetActive(true);
    loop.AddEndOfFrameStep(platform::Network::Update);
  }
  void Frame(double seconds = 1.0 / 60.0) { loop.Frame(seconds); }
};
