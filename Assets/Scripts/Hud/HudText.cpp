#include "Hud/HudText.h"

#include <cctype>

#include "Hud/HudScale.h"
#include "platform/assets/FieldVisitor.h"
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

float HudText::Width() const {
  if (text.empty()) return 0;
  const float cell = height * CellAspect;
  return cell * (Advance * static_cast<float>(text.size() - 1) + 1);
}

void HudText::OnLateFrame() {
  // Fields may be changed from outside (an owner restyling the line); follow them.
  if (text != _shownText || height != _shownHeight || alignment != _shownAlignment || !(anchor == _shownAnchor) ||
      !(position == _shownPosition) || !(color == _shownColor))
    Layout();
}

void HudText::Layout() {
  const float cell = height * CellAspect;
  const float left = position.x - alignment * Width();
  for (size_t i = 0; i < text.size(); ++i) {
    if (i == _glyphs.size()) {
      platform::SceneObject& o = scene().CreateObject("Glyph", &transform());
      auto& image = o.AddComponent<platform::ui::Image>();
      image.raycastTarget = false;
      image.pivot = {0, 0.5f};
      image.sortingOrder = HudSortingOrder;
      _glyphs.emplace_back(&image);
    }
    platform::ui::Image* g = _glyphs[i].Get();
    if (!g) continue;
    const int at = CellOf(text[i]);
    g->sprite = font;
    g->color = color;
    g->anchor = anchor;
    g->position = {left + cell * Advance * static_cast<float>(i), position.y};
    g->size = {cell, height};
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
}
