/*
 * Builds a small scene that runs itself, then copies what it counted into the run's report.
 * BootSmokeScene makes the objects; from OnStart on, SmokeDirector counts ticks while its routine
 * waits, fires a burst, waits for that to vanish and asks the application to quit.
 * ReportSmokeScene looks the director and the spinner up in the scene, so it has to be called
 * while they still exist.
 */
#include "platform/app/SmokeScene.h"

#include "platform/app/Application.h"
#include "platform/app/PlayerLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/geometry/Primitives.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/render/PropertyId.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Scene.h"

namespace platform {
namespace {

class Spinner : public Component {
 public:
  float degreesPerSecond = 90;
  // Total degrees, not wrapped at 360: two seconds at 90 per second add up to 180.
  float turned = 0;

 protected:
  void OnFrame() override {
    const float step = degreesPerSecond * Time::deltaTime();
    turned += step;
    transform().SetLocalRotation(Quaternion::AngleAxis(step, Vector3::Up()) * transform().LocalRotation());
  }
};

class SmokeDirector : public Component {
 public:
  int physicsTicks = 0;
  int frameTicks = 0;
  int peakParticles = 0;
  bool started = false;
  // Set before the routine's last wait, so burstDone without routineDone means the run ended
  // during that final quarter second.
  bool burstDone = false;
  bool routineDone = false;
  float randomDraw = 0;

 protected:
  void OnStart() override {
    started = true;
    randomDraw = Random::Value();
    StartRoutine(Run());
  }
  void OnPhysicsTick() override { ++physicsTicks; }
  void OnFrame() override {
    ++frameTicks;
    // Sampled once per frame and only while the burst exists, so the peak is the highest count
    // seen by a frame.
    if (effect_)
      peakParticles = std::max(peakParticles, static_cast<int>(effect_->Particles().size()));
  }

 private:
  Routine Run() {
    co_await Seconds(0.5f);
    SceneObject& burst = scene().CreateObject("Burst");
    burst.transform().SetPosition({0, 1, 0});
    // Forward serves as the up hint because world up would be parallel to the direction looked
    // along.
    burst.transform().SetRotation(Quaternion::LookRotation(Vector3::Up(), Vector3::Forward()));
    auto& fx = burst.AddComponent<ParticleEffect>();
    fx.startColor = Color(0.9f, 0.3f, 0.2f, 1);
    effect_ = &fx;
    co_await Until([this] { return !effect_; });  // the burst removes its object when done
    burstDone = true;
    co_await Seconds(0.25f);
    routineDone = true;
    Log::Info("smoke: routine finished");
    Application::Quit();
  }

  // Empty before the burst and again once its object is gone; both OnFrame and the routine's wait
  // test this.
  Ref<ParticleEffect> effect_;
};

}  // namespace

bool BootSmokeScene(RunContext& context, std::string& /*error*/) {
  Scene& scene = context.scene;
  context.report.scene = "smoke";

  SceneObject& camera = scene.CreateObject("Main Camera");
  camera.transform().SetPosition({0, 1.5f, -4});
  // The direction is the camera's position negated, so it looks at the origin.
  camera.transform().SetRotation(Quaternion::LookRotation(Vector3{0, -1.5f, 4}.Normalized()));
  camera.AddComponent<Camera>().isMain = true;

  SceneObject& cube = scene.CreateObject("Cube");
  cube.AddComponent<MeshFilter>().SetMesh(MakeCube(0.5f));
  auto material = std::make_shared<Material>("Lit");
  material->SetColor(Shader::PropertyToID("_BaseColor"), Color(0.35f, 0.6f, 0.3f, 1));
  cube.AddComponent<MeshRenderer>().SetMaterial(material);
  cube.AddComponent<Spinner>();

  SceneObject& volume = scene.CreateObject("Global Volume");
  auto profile = std::make_shared<VolumeProfile>();
  auto& ca = profile->Add<ColorAdjustments>();
  ca.saturation.overrideState = true;
  ca.saturation.SetValue(-20);
  volume.AddComponent<PostProcessVolume>().SetSharedProfile(profile);

  scene.CreateObject("Director").AddComponent<SmokeDirector>();
  return true;
}

void ReportSmokeScene(RunContext& context, const NullRenderBackend* backend) {
  auto& d = context.report.details;
  Scene& scene = context.scene;
  if (const auto* director = scene.FindObjectOfType<SmokeDirector>()) {
    d["started"] = director->started;
    d["frameTicks"] = director->frameTicks;
    d["physicsTicks"] = director->physicsTicks;
    d["peakParticles"] = director->peakParticles;
    d["burstDone"] = director->burstDone;
    d["routineDone"] = director->routineDone;
    d["randomDraw"] = director->randomDraw;
  }
  if (const auto* spinner = scene.FindObjectOfType<Spinner>()) d["cubeDegrees"] = spinner->turned;
  // Without a null backend the render figures are left out of the report, while the scene's own
  // results are still written.
  if (backend) {
    const RenderStats& s = backend->LastFrame();
    d["framesRendered"] = backend->FramesRendered();
    d["hasCamera"] = s.hasCamera;
    d["renderers"] = s.renderers;
    d["triangles"] = s.triangles;
    d["saturation"] = s.saturation;
  }
}

}  // namespace platform
