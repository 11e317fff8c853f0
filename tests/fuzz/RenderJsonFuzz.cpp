// Material and volume-profile files: the fuzz bytes are one file read through the asset database
// as both kinds. What loads must hold only finite values (they go straight into shader uniforms).
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/assets/AssetDatabase.h"
#include "platform/render/ColorAdjustments.h"
#include "platform/render/Material.h"
#include "platform/render/RegisterRender.h"
#include "platform/render/VolumeProfile.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace platform;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::QuietLog();
  // libFuzzer calls this once before the first input, so the root and the registered asset kinds
  // serve the whole run.
  AssetDatabase::SetRoot(fuzz::ScratchDir() / "Resources");
  RegisterRenderAssets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteFile(AssetDatabase::Root() / "Materials/Fuzz.json", data, size);
  // Every input reuses this one asset name, so whatever an earlier input left loaded under it is
  // dropped before the new bytes are read.
  AssetDatabase::Unload("Materials/Fuzz");
  // A null result means the bytes were refused as a material, which is a valid outcome and not a
  // failure.
  if (auto m = AssetDatabase::Load<Material>("Materials/Fuzz")) {
    if (m->ShaderName().empty()) fuzz::Fail("a material without a shader");
    for (const auto& [id, c] : m->Colors())
      if (!std::isfinite(c.r) || !std::isfinite(c.g) || !std::isfinite(c.b) || !std::isfinite(c.a))
        fuzz::Fail("a material colour that is not finite");
    for (const auto& [id, f] : m->Floats())
      if (!std::isfinite(f)) fuzz::Fail("a material float that is not finite");
    // The copy is compared by number of colours only, not by their values.
    Material copy(*m);
    if (copy.Colors().size() != m->Colors().size()) fuzz::Fail("a material copy lost colours");
  }
  // Runs whether or not the material loaded, since the same bytes may suit either kind.
  if (auto p = AssetDatabase::Load<VolumeProfile>("Materials/Fuzz")) {
    VolumeProfile copy(*p);
    // A profile need not hold colour adjustments, so null here just skips the check.
    if (auto* c = copy.TryGet<ColorAdjustments>())
      if (!std::isfinite(c->saturation.value())) fuzz::Fail("a saturation that is not finite");
  }
  AssetDatabase::Unload("Materials/Fuzz");
  return 0;
}
