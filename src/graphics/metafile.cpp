#include "graphics/metafile.h"

#include <algorithm>
#include <cmath>

#include "graphics/canvas.h"
#include "graphics/emf_reader.h"
#include "graphics/image_error.h"
#include "graphics/messages.h"
#include "platform/stream.h"

namespace bevaro {

void Metafile::SetSize(int width, int height) {
  m_width = width;
  m_height = height;
}

void Metafile::Clear() {
  // Assigning an empty string would keep the old buffer: a prepared page whose
  // drawing went to a file must give its memory back.
  std::string().swap(m_bytes);
  *this = Metafile();
}

void Metafile::SetBytes(std::string bytes) {
  readEmfRecords(bytes);  // refuses anything that is not a whole metafile
  const EmfHeader h = readEmfHeader(bytes);
  bytes.resize(h.Bytes);  // whatever follows the declared length is not ours
  double left, top, right, bottom;
  h.FrameInDevicePixels(left, top, right, bottom);
  // Reference devices differ; the size is given in layout pixels (96 per
  // inch), by the same device pixel size that placed the frame.
  double pixelX = 25.4 / 96, pixelY = 25.4 / 96;
  h.DevicePixelMillimeters(pixelX, pixelY);
  const double deviceToLayoutX = pixelX * 96 / 25.4, deviceToLayoutY = pixelY * 96 / 25.4;
  // A lying frame or reference device can ask for any size; it stays an int
  // here, and whoever makes a raster of it checks it against the raster limit.
  const auto layoutPixels = [](double v) {
    return static_cast<int>(std::clamp(std::round(v), double(INT32_MIN), double(INT32_MAX)));
  };
  m_width = layoutPixels((right - left) * deviceToLayoutX);
  m_height = layoutPixels((bottom - top) * deviceToLayoutY);
  m_bytes = std::move(bytes);
}

void Metafile::LoadFromStream(Stream& s) {
  Clear();
  if (s.Remaining() <= 0) return;
  const std::int64_t start = s.Position();
  std::string head = s.ReadBytes(static_cast<std::size_t>(std::min<std::int64_t>(s.Remaining(), 56)));
  if (head.size() < 56) throw ImageError(msg::badMetafile("intestazione troncata"));
  const std::uint32_t total = le32(head, 48);
  if (total < 88 || total % 4 != 0) throw ImageError(msg::badMetafile("lunghezza dichiarata errata"));
  if (total - head.size() > static_cast<std::uint64_t>(s.Remaining())) {
    s.Seek(start);
    throw ImageError(msg::badMetafile("file troncato"));
  }
  head += s.ReadBytes(total - head.size());
  SetBytes(std::move(head));
}

void Metafile::SaveToStream(Stream& s) const { s.WriteBytes(m_bytes); }

void Metafile::LoadFromFile(const std::string& path) { SetBytes(readFile(path)); }

void Metafile::SaveToFile(const std::string& path) const { writeFileAtomically(path, m_bytes); }

void Metafile::Draw(Canvas& c, const Rect& r) const { c.StretchDraw(r, *this); }

}  // namespace bevaro
