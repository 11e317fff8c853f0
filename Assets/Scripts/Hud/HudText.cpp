#include "Assets/Scripts/Hud/HudText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "Assets/Scripts/Hud/HudScale.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/core/Screen.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

void HudText::VisitFields(platform::FieldVisitor& v) {
  v("font", font);
  v("text", text);
  v("height", height);
  v("color", color);
  v("anchor", anchor);
  v("position", position);
  v("alignment", alignment);
}

int HudText::CellOf(char c) {
  const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const size_t at = FontChars.find(upper);
  return static_cast<int>(at == std::string_view::npos ? FontChars.find('?') : at);
}

void HudText::SetText(std::string_view value) {
  if (text == value) return;
  text.assign(value);
  Layout();
}

void HudText::SetVisible(bool visible) {
  if (_visible == visible) return;
  _visible = visible;
  Layout();
}

HudText::Pixels HudText::PixelsFor(float height) {
  Pixels p;
  const float wanted = std::isfinite(height) ? height * DotsPerHeight : 1.0f;
  // Rounded towards the bigger dot: the outline takes a whole pixel however small the dot is, so
  // a one-pixel dot is kept for text asked below about 1.25.
  p.dot = static_cast<int>(std::clamp(std::lround(wanted + 0.25f), 1L, 1000L));
  p.scale = (p.dot + MaxAtlasDot - 1) / MaxAtlasDot;
  p.atlasDot = (p.dot + p.scale / 2) / p.scale;  // nearest atlas for that magnification
  p.dot = p.atlasDot * p.scale;
  p.advance = static_cast<int>(std::lround(AdvanceDots * static_cast<float>(p.dot)));
  p.cellWidth = CellDotsWide * p.dot;
  p.cellHeight = CellDotsHigh * p.dot;
  return p;
}

float HudText::Width() const {
  if (text.empty()) return 0;
  const Pixels p = PixelsFor(height);
  return static_cast<float>(p.advance * static_cast<int>(text.size() - 1) + p.cellWidth);
}

void HudText::OnLateFrame() {
  // Fields may be changed from outside (an owner restyling the line); follow them, and the screen.
  if (text != _shownText || height != _shownHeight || alignment != _shownAlignment || !(anchor == _shownAnchor) ||
      !(position == _shownPosition) || !(color == _shownColor) || platform::Screen::width() != _shownScreenWidth ||
      platform::Screen::height() != _shownScreenHeight)
    Layout();
}

void HudText::Layout() {
  const Pixels p = PixelsFor(height);
  const std::string sprite = font + std::to_string(p.atlasDot);
  // Whole pixels from the screen's corner: the line's alignment point, then each cell from there.
  const float screenW = static_cast<float>(platform::Screen::width());
  const float screenH = static_cast<float>(platform::Screen::height());
  const float left = std::round(anchor.x * screenW + position.x - alignment * Width());
  const float bottom = std::round(anchor.y * screenH + position.y - 0.5f * static_cast<float>(p.cellHeight));
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == _glyphs.size()) {
      platform::SceneObject& o = scene().CreateObject("Glyph", &transform());
      auto& image = o.AddComponent<platform::ui::Image>();
      image.raycastTarget = false;
      image.sortingOrder = HudSortingOrder;
      _glyphs.emplace_back(&image);
    }
    platform::ui::Image* g = _glyphs[i].Get();
    if (!g) continue;
    const int at = CellOf(text[i]);
    g->sprite = sprite;
    g->color = color;
    g->anchor = {0, 0};
    g->pivot = {0, 0};
    g->position = {left + static_cast<float>(p.advance * static_cast<int>(i)), bottom};
    g->size = {static_cast<float>(p.cellWidth), static_cast<float>(p.cellHeight)};
    // Cells run left to right and top to bottom in the picture; uv starts at its bottom-left.
    g->uvSize = {1.0f / FontColumns, 1.0f / FontRows};
    g->uvMin = {static_cast<float>(at % FontColumns) / FontColumns,
                1.0f - static_cast<float>(at / FontColumns + 1) / FontRows};
    g->SetEnabled(_visible && text[i] != ' ');
  }
  for (size_t i = text.size(); i < _glyphs.size(); ++i)
    if (_glyphs[i]) _glyphs[i]->SetEnabled(false);
  _shownText = text;
  _shownHeight = height;
  _shownAlignment = alignment;
  _shownAnchor = anchor;
  _shownPosition = position;
  _shownColor = color;
  _shownScreenWidth = platform::Screen::width();
  _shownScreenHeight = platform::Screen::height();
}
