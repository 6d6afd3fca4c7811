#pragma once
// The device context of a playback: the objects of the metafile's table and
// the state SAVEDC pushes, as plain values.

#include <QBrush>
#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QSizeF>
#include <QTransform>
#include <optional>
#include <variant>
#include <vector>

#include "graphics/emf_format.h"
#include "graphics/emf_reader.h"

namespace bevaro {

struct PenObject {
  std::uint32_t Style = emf::PsSolid;  // PS_ bits
  double Width = 0;                    // logical units; 0 = one device pixel
  QColor Color = Qt::black;
  std::vector<double> StyleEntries;    // dash and gap lengths of a PS_USERSTYLE pen
};

struct BrushObject {
  std::uint32_t Style = emf::BsSolid;  // BS_ value
  QColor Color = Qt::white;
  std::uint32_t Hatch = 0;
  QImage Pattern;
};

using GdiObject = std::variant<std::monostate, PenObject, BrushObject, EmfLogFont>;

struct DcState {
  QTransform World;
  std::uint32_t MapMode = emf::MmText;
  QPointF WindowOrg, ViewportOrg;
  QSizeF WindowExt{1, 1}, ViewportExt{1, 1};
  PenObject Pen;
  BrushObject Brush;
  std::optional<EmfLogFont> Font;  // none: the stock font
  QColor TextColor = Qt::black, BkColor = Qt::white;
  std::uint32_t BkMode = emf::Opaque;
  std::uint32_t TextAlign = 0;
  std::uint32_t StretchMode = emf::BlackOnWhite;
  std::uint32_t PolyFillMode = emf::Alternate;
  std::uint32_t Rop2 = emf::R2CopyPen;
  bool Clockwise = false;          // arc direction
  QPointF Position;
  std::optional<QPainterPath> Clip;  // device pixels of the painter; none = no clip
};

}  // namespace bevaro
