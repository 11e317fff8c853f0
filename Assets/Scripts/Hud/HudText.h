#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

// One line of HUD text in the game's glyph atlas (UI/Font, drawn by tools/make_ui_images.py):
// one image per character, made below this object as needed. Placed like an image: the line's
// alignment point sits at `anchor` (fraction of the screen) + `position` (pixels). Letters are
// shown in capitals; a character the atlas lacks shows as '?'.
class HudText : public platform::Component {
 public:
  static constexpr const char* kTypeName = "HudText";
  // The atlas layout; tools/make_ui_images.py draws it with the same values.
  static constexpr std::string_view FontChars = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?-':/";
  static constexpr int FontColumns = 8;
  static constexpr int FontRows = 6;
  static constexpr float CellAspect = 48.0f / 64.0f;  // width ÷ height of one cell
  // Distance from one character to the next, in cell widths (cells overlap in their margins).
  static constexpr float Advance = 0.78f;

  // Editor-set fields.
  std::string font = "UI/Font";
  std::string text;
  float height = 32;                       // pixels, one cell
  platform::Color color = platform::Color::White();
  platform::Vector2 anchor{0.5f, 0.5f};
  platform::Vector2 position{0, 0};        // pixels from the anchor
  float alignment = 0.5f;                  // 0: the line starts at the point, 0.5: centred, 1: ends there
  void VisitFields(platform::FieldVisitor& v) override;

  // Shows `value` (lays the line out again only when something changed).
  void SetText(std::string_view value);
  void SetVisible(bool visible);
  bool Visible() const { return _visible; }
  // Width of the line in pixels.
  float Width() const;
  // The atlas cell of a character (index into FontChars); '?' for one it lacks.
  static int CellOf(char c);

 protected:
  void OnStart() override { Layout(); }
  void OnLateFrame() override;

 private:
  void Layout();

  std::vector<platform::Ref<platform::ui::Image>> _glyphs;
  bool _visible = true;
  // What the glyphs show, to lay out only on a change.
  std::string _shownText;
  float _shownHeight = -1, _shownAlignment = -1;
  platform::Vector2 _shownAnchor{-1, -1}, _shownPosition{0, 0};
  platform::Color _shownColor{-1, -1, -1, -1};
};
