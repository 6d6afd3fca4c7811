#pragma once
// The rules of the enhanced-metafile format that the reader, the recorder and
// the player must apply alike: how far damaged input may make them grow, what
// RESTOREDC returns to, and what the stock objects are.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "graphics/emf_format.h"

namespace bevaro::emf {

// Object tables and SAVEDC nesting larger than these come only from damaged
// or hostile files; beyond them records are ignored.
constexpr std::uint32_t kMaxObjects = 65536;
constexpr std::size_t kMaxSaveDepth = 4096;
// GDI accepts no more dash entries in a user-styled pen.
constexpr std::uint32_t kMaxStyleEntries = 16;

/// Whether a CREATE, SELECT or DELETE record may address this table index
/// (0 stands for the metafile itself).
constexpr bool isObjectIndex(std::uint32_t index) { return index != 0 && index < kMaxObjects; }

/// The number of saved states left after RESTOREDC n with depth states saved:
/// a negative n counts back from the last save, a positive n names the level
/// the n-th SAVEDC made. nullopt when n names no saved state (the record then
/// changes nothing).
std::optional<std::size_t> restoredDepth(std::int32_t n, std::size_t depth);

constexpr std::uint32_t stockHandle(Stock s) { return kStockFlag | s; }

enum class StockKind { Pen, Brush, Font, Palette };

/// What a stock handle selects: its kind and, for pens and brushes, the style
/// (PS_ or BS_ value) and colour (0x00BBGGRR).
struct StockObject {
  StockKind Kind;
  std::uint32_t Style = 0;
  std::uint32_t Color = 0;
};

/// The stock object a SELECTOBJECT handle names; nullopt for a table index or
/// a stock number that names nothing.
std::optional<StockObject> stockObject(std::uint32_t handle);

}  // namespace bevaro::emf
