#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Vector2.h"
#include "platform/render/ui/Image.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

// One line of HUD text in the game's 5 × 7 dot font: one image per character, made below this
// object as needed. Placed like an image: the line's alignment point sits at `anchor` (fraction of
// the screen) + `position` (pixels). Letters are shown in capitals; a character the atlas lacks
// shows as '?'.
//
// Text is drawn for the real pixel size: `height` asks for a size, the line takes the nearest
// whole number of screen pixels per dot and the atlas drawn for exactly that dot size (UI/Font1 ..
// UI/Font12, tools/make_ui_images.py), every glyph on whole pixels, so one atlas pixel lands on one
// screen pixel and small labels stay sharp instead of losing strokes to filtering. Above the
// largest atlas a whole-number magnification of one of them is used.
class HudText : public platform::Component {
 public:
  static constexpr const char* kTypeName = "HudText";
  // The atlas layout; tools/make_ui_images.py draws it with the same values.
  static constexpr std::string_view FontChars = " ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,!?-':/";
  static constexpr int FontColumns = 8;
  static constexpr int FontRows = 6;
  static constexpr int CellDotsWide = 7, CellDotsHigh = 9;  // the glyph sits one dot in from the left and top
  static constexpr int MaxAtlasDot = 12;                    // UI/Font1 .. UI/Font12
  // The glyph's dots per `height`: the glyph's 7 rows take 42/64 of the asked height (the size
  // the HUD was laid out with).
  static constexpr float DotsPerHeight = 6.0f / 64.0f;
  // Distance from one character to the next, in dots.
  static constexpr float AdvanceDots = 6.24f;

  // How a line of a given asked height is drawn.
  struct Pixels {
    int dot = 1;        // screen pixels per dot
    int atlasDot = 1;   // the atlas used (UI/Font<atlasDot>)
    int scale = 1;      // dot = atlasDot × scale
    int advance = 6;    // pixels from one character's cell to the next
    int cellWidth = 7, cellHeight = 9;
  };
  static Pixels PixelsFor(float height);

  // Editor-set fields.
  std::string font = "UI/Font";            // atlas name without its dot size
  std::string text;
  float height = 32;                       // pixels asked for one cell (the drawn size is the nearest whole dot)
  platform::Color color = platform::Color::White();
  platform::Vector2 anchor{0.5f, 0.5f};
  platform::Vector2 position{0, 0};        // pixels from the anchor
  float alignment = 0.5f;                  // 0: the line starts at the point, 0.5: centred, 1: ends there
  void VisitFields(platform::FieldVisitor& v) override;

  // Shows `value` (lays the line out again only when something changed).
  void SetText(std::string_view value);
  void SetVisible(bool visible);
  bool Visible() const { return _visible; }
  // Width of the line in pixels, as drawn.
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
  int _shownScreenWidth = -1, _shownScreenHeight = -1;
  platform::Vector2 _shownAnchor{-1, -1}, _shownPosition{0, 0};
  platform::Color _shownColor{-1, -1, -1, -1};
};
