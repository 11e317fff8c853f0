#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>

#include "HyperCasual/CpiTest/Scripts/InstallReferrerWrapper.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace Morup::HyperCasual {

class WebglCpiTestKit;

// Reports a player's progress to the analytics endpoint in test builds: "first_open" once per
// installation, "session_start" every launch, level start / end / loop, "engagement" every
// engagementEventInterval seconds of running time, and once per installation the install-referrer
// record. Each event is one fire-and-forget HTTPS POST; a failed one is logged and lost.
// Keeps a small saved record (user id, test version, referrer delivered) in the preferences.
class CpiTestKit : public platform::Component {
 public:
  static constexpr const char* kTypeName = "CpiTestKit";
  static constexpr const char* saveDataKey = "Morup.HyperCasual.CpiTestKit.SaveData";

  // The saved record, stored as JSON with these three members in this order.
  struct SaveData {
    int32_t testVersion = 0;  // the build's testVersion at first open; never updated
    std::string userId;       // a GUID made at first open
    bool sentInstallReferrer = false;

    std::string ToJson() const;
    // std::nullopt when the text is not such a record; `error` then says why (JSON pointer).
    static std::optional<SaveData> FromJson(const std::string& text, std::string& error);
  };

  // The body of every event: four string members in this order; parameters null when absent.
  struct EventBody {
    std::string userId;
    std::string applicationName;
    std::string eventName;
    std::optional<std::string> parameters;  // the event's parameter record as JSON text

    std::string ToJson() const;
  };

  // Editor-set
  int32_t testVersion = 0;              // test version of this build
  float engagementEventInterval = 30;   // seconds of running time between "engagement" events
  platform::Ref<WebglCpiTestKit> webglCpiTestKit;  // optional browser-variant reporter

  // Called by Main right after a level has been started.
  void OnLevelStart();
  // Called by Main when a level has been cleared; justLooped: the clear completes the first pass
  // through the level table.
  void OnLevelEnd(bool justLooped);
  // Engagement timer and install-referrer poll; the engine calls it once per frame. A second call
  // in the same frame adds no time.
  void FrameTick();

  // "https://" + the configured host + "/send-event".
  static std::string EventServerUrl();

  bool Started() const { return started; }
  bool IsCpiTest() const { return isCpiTest; }
  float Time() const { return time; }  // seconds towards the next "engagement"
  const SaveData& GetSaveData() const { return saveData; }
  bool AwaitingInstallReferrer() const { return installReferrerWrapper != nullptr; }

  void VisitFields(platform::FieldVisitor& v) override;

 protected:
  void OnStart() override { EnsureStarted(); }
  void OnFrame() override { FrameTick(); }

 private:
  void EnsureStarted();
  // Reads the saved record; false when there is none or it is unreadable (then kept aside).
  bool LoadSaveData();
  void SendEventToServer(const std::string& userId, const std::string& key,
                         const std::optional<std::string>& parameterJson = std::nullopt);
  void Save();

  bool started = false;
  float time = 0;
  int32_t lastUpdateFrame = std::numeric_limits<int32_t>::min();
  SaveData saveData;
  bool isCpiTest = false;
  std::unique_ptr<InstallReferrerWrapper> installReferrerWrapper;
};

}  // namespace Morup::HyperCasual
