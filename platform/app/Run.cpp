#include "platform/app/Run.h"

namespace platform {
namespace {
BootFunction g_boot = nullptr;
}  // namespace

void SetGameBoot(BootFunction boot) { g_boot = boot; }
BootFunction GameBoot() { return g_boot; }

}  // namespace platform
