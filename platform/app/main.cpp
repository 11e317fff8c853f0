#include <cstdio>

#include "platform/app/PlayerLoop.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"

int main() {
  platform::Scene scene;
  platform::PlayerLoop loop(scene);
  for (int i = 0; i < 60; ++i) loop.Frame(1.0 / 60.0);
  std::printf("ok\n");
  return 0;
}
